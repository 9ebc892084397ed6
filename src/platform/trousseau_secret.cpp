/*
 * Reads and stores this installation's wrapping keys in the user's keyring through libsecret, one
 * item per key, tagged with the application and the identifier in hexadecimal, its secret text
 * being "IDHEX:KEYHEX". Each call to lire or enregistrer builds an AnnulationDifferee whose thread
 * cancels the libsecret call once kDelaiAppel passes, unless the call returned first. Any error,
 * cancellation included, goes through indisponible, which frees the GError and gives an
 * Indisponible failure.
 */
#include "platform/trousseau_secret.hpp"

#include <libsecret/secret.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>


namespace okavix::plateforme {

namespace {

// Static so the pointer handed to libsecret stays valid for every call; the attribute list ends
// with a null name.
const SecretSchema* schemaCle() {
  static const SecretSchema schema = {
      "com.okavix.jurivex.cle-donnees",
      SECRET_SCHEMA_NONE,
      {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"identifiant", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

/** The application's identifier, the attribute that names our items in the user's keyring. */
constexpr char kApplication[] = "com.okavix.jurivex";
constexpr char kLibelle[] = "OKAVIX Jurivex Pro — clé de protection des données";

// Each byte becomes two lowercase digits, high half first: bytes 0x0a and 0xff give "0aff".
std::string enHex(std::string_view octets) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char o : octets) {
    hex.push_back(kHex[o >> 4]);
    hex.push_back(kHex[o & 0x0f]);
  }
  return hex;
}

// Accepts only lowercase digits, as enHex writes them: "0aff" gives two bytes, while "0AFF" or an
// odd length gives nullopt.
std::optional<std::string> depuisHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto chiffre = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string octets;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int fort = chiffre(hex[i]);
    const int faible = chiffre(hex[i + 1]);
    if (fort < 0 || faible < 0) return std::nullopt;
    octets.push_back(static_cast<char>(fort * 16 + faible));
  }
  return octets;
}

/**
 * A cancellation that fires by itself after a delay: libsecret's calls take it, so no call waits
 * longer than that on a bus or keyring that does not answer.
 */
class AnnulationDifferee {
 public:
  // The watcher waits on fin_ for at most delai; the predicate keeps a wake-up that comes before
  // the wait, or a spurious one, from being mistaken for the end.
  explicit AnnulationDifferee(std::chrono::milliseconds delai) : annulation_(g_cancellable_new()) {
    veilleur_ = std::thread([this, delai] {
      std::unique_lock verrou(mutex_);
      if (!fin_.wait_for(verrou, delai, [this] { return fini_; })) g_cancellable_cancel(annulation_);
    });
  }
  // fini_ is set under the mutex before notifying, so the watcher cannot miss it; the join comes
  // before the unref, so the thread never uses a freed cancellable.
  ~AnnulationDifferee() {
    {
      std::lock_guard verrou(mutex_);
      fini_ = true;
    }
    fin_.notify_all();
    veilleur_.join();
    g_object_unref(annulation_);
  }
  AnnulationDifferee(const AnnulationDifferee&) = delete;
  AnnulationDifferee& operator=(const AnnulationDifferee&) = delete;

  // Borrowed: valid only while this object lives.
  GCancellable* get() const { return annulation_; }

 private:
  GCancellable* annulation_;
  std::mutex mutex_;
  std::condition_variable fin_;
  bool fini_ = false;
  std::thread veilleur_;
};

// Takes ownership of erreur; a timed-out call shows as a cancellation and is reported as a keyring
// that does not answer.
EchecCle indisponible(GError* erreur) {
  std::string message = "Trousseau du système indisponible";
  if (erreur != nullptr && g_error_matches(erreur, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    message += " : il ne répond pas.";
  } else if (erreur != nullptr && erreur->message != nullptr) {
    message += std::string(" : ") + erreur->message;
  } else {
    message += ".";
  }
  if (erreur != nullptr) g_error_free(erreur);
  return {RaisonEchecCle::Indisponible, std::move(message)};
}

/** The secret text of an item: the identifier and the key in hexadecimal, "ID:KEY". */
std::optional<CleEmballage> lireTexte(std::string_view texte) {
  const auto deuxPoints = texte.find(':');
  if (deuxPoints == std::string_view::npos) return std::nullopt;
  auto identifiant = depuisHex(texte.substr(0, deuxPoints));
  auto octets = depuisHex(texte.substr(deuxPoints + 1));
  if (!identifiant || !octets || identifiant->size() != kTailleIdentifiantEmballage ||
      octets->size() != kTailleCleEmballage) {
    return std::nullopt;
  }
  return CleEmballage{std::move(*identifiant), std::move(*octets)};
}

}  // namespace

Trousseau::Lecture TrousseauSecret::lire(std::string_view identifiant) {
  AnnulationDifferee annulation(kDelaiAppel);
  GError* erreur = nullptr;
  gchar* texte = nullptr;
  // An empty identifier matches any item of the application; otherwise only the item under that
  // identifier's hexadecimal form.
  if (identifiant.empty()) {
    texte = secret_password_lookup_sync(schemaCle(), annulation.get(), &erreur, "application", kApplication,
                                        nullptr);
  } else {
    const std::string hex = enHex(identifiant);
    texte = secret_password_lookup_sync(schemaCle(), annulation.get(), &erreur, "application", kApplication,
                                        "identifiant", hex.c_str(), nullptr);
  }
  if (erreur != nullptr) return indisponible(erreur);
  // No error and no text means no item: an empty result, not a failure.
  if (texte == nullptr) return std::optional<CleEmballage>{};
  auto cle = lireTexte(texte);
  secret_password_free(texte);
  // An item of ours whose text is not a key, or under another identifier, is no key of ours.
  if (cle && !identifiant.empty() && cle->identifiant != identifiant) cle.reset();
  return cle;
}

std::optional<EchecCle> TrousseauSecret::enregistrer(const CleEmballage& cle) {
  AnnulationDifferee annulation(kDelaiAppel);
  const std::string hex = enHex(cle.identifiant);
  std::string texte = hex + ":" + enHex(cle.octets);
  GError* erreur = nullptr;
  const gboolean ok = secret_password_store_sync(schemaCle(), SECRET_COLLECTION_DEFAULT, kLibelle, texte.c_str(),
                                                 annulation.get(), &erreur, "application", kApplication,
                                                 "identifiant", hex.c_str(), nullptr);
  // The key's hexadecimal copy is wiped from memory whether or not the store succeeded.
  std::fill(texte.begin(), texte.end(), '\0');
  // A failed store that sets no GError still reports Indisponible, with a message ending in a full
  // stop.
  if (!ok || erreur != nullptr) return indisponible(erreur);
  return std::nullopt;
}

}  // namespace okavix::plateforme
