// On Windows the data key is wrapped by DPAPI for the current user (CryptProtectData, no prompt).
//
// Wine's DPAPI derives its key from nothing that belongs to the user or the prefix, so a blob made in
// one prefix unwraps in any other. A random secret of this installation, kept in the user's registry
// and given to DPAPI as its optional entropy, makes such a blob fail there as it does on Windows
// from another user or computer; on Windows it is a second lock that a copied profile folder lacks.
// The blob is one version byte followed by DPAPI's own blob.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <wincrypt.h>

#include <array>
#include <mutex>
#include <optional>

#include "platform/cle_systeme.hpp"
#include "platform/plateforme.hpp"
#include "platform/texte_windows.hpp"

namespace okavix::plateforme {

namespace {

constexpr unsigned char kVersionBlob = 1;
constexpr std::size_t kTailleEntropie = 32;
constexpr wchar_t kCleRegistre[] = L"Software\\OKAVIX\\Jurivex";
constexpr wchar_t kValeurEntropie[] = L"EntropieCleDonnees";

using Entropie = std::array<BYTE, kTailleEntropie>;

EchecCle indisponible(std::string cause) {
  return {RaisonEchecCle::Indisponible, "Protection du système indisponible : " + cause};
}
EchecCle refus(std::string message) { return {RaisonEchecCle::Refuse, std::move(message)}; }

/** The installation's entropy: absent (nullopt inside), or the registry could not be read (EchecCle). */
std::variant<std::optional<Entropie>, EchecCle> lireEntropie() {
  Entropie entropie{};
  DWORD type = 0;
  DWORD taille = static_cast<DWORD>(entropie.size());
  const LSTATUS etat = RegGetValueW(HKEY_CURRENT_USER, kCleRegistre, kValeurEntropie, RRF_RT_REG_BINARY, &type,
                                    entropie.data(), &taille);
  if (etat == ERROR_FILE_NOT_FOUND) return std::optional<Entropie>{};
  if (etat == ERROR_MORE_DATA || (etat == ERROR_SUCCESS && taille != entropie.size())) {
    return std::optional<Entropie>{};  // not ours: treated as absent
  }
  if (etat != ERROR_SUCCESS) return indisponible(texteErreurWindows(static_cast<DWORD>(etat)));
  return std::optional<Entropie>{entropie};
}

std::optional<EchecCle> ecrireEntropie(const Entropie& entropie) {
  HKEY cle = nullptr;
  LSTATUS etat = RegCreateKeyExW(HKEY_CURRENT_USER, kCleRegistre, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                 nullptr, &cle, nullptr);
  if (etat == ERROR_SUCCESS) {
    etat = RegSetValueExW(cle, kValeurEntropie, 0, REG_BINARY, entropie.data(), static_cast<DWORD>(entropie.size()));
    RegCloseKey(cle);
  }
  if (etat != ERROR_SUCCESS) return indisponible(texteErreurWindows(static_cast<DWORD>(etat)));
  return std::nullopt;
}

class ProtecteurDpapi final : public ProtecteurCle {
 public:
  ResultatCle proteger(std::string_view cle) override {
    if (cle.size() != kTailleCleDonnees) return refus("Clé de données invalide : 32 octets sont attendus.");
    auto entropie = entropieCreee();
    if (auto* echec = std::get_if<EchecCle>(&entropie)) return *echec;
    auto& octetsEntropie = std::get<Entropie>(entropie);
    DATA_BLOB entree{static_cast<DWORD>(cle.size()), reinterpret_cast<BYTE*>(const_cast<char*>(cle.data()))};
    DATA_BLOB sel{static_cast<DWORD>(octetsEntropie.size()), octetsEntropie.data()};
    DATA_BLOB sortie{};
    if (!CryptProtectData(&entree, L"", &sel, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &sortie)) {
      return indisponible(texteErreurWindows(GetLastError()));
    }
    std::string blob(1, static_cast<char>(kVersionBlob));
    blob.append(reinterpret_cast<const char*>(sortie.pbData), sortie.cbData);
    LocalFree(sortie.pbData);
    return blob;
  }

  ResultatCle deproteger(std::string_view blob) override {
    if (blob.size() < 2 || static_cast<unsigned char>(blob[0]) != kVersionBlob) {
      return refus("Clé protégée illisible : elle est endommagée ou d'un autre format.");
    }
    auto lue = lireEntropie();
    if (auto* echec = std::get_if<EchecCle>(&lue)) return *echec;
    auto& entropie = std::get<std::optional<Entropie>>(lue);
    if (!entropie) {
      return refus("Clé protégée inconnue de ce compte Windows : elle vient d'un autre compte ou d'un autre ordinateur.");
    }
    DATA_BLOB entree{static_cast<DWORD>(blob.size() - 1), reinterpret_cast<BYTE*>(const_cast<char*>(blob.data() + 1))};
    DATA_BLOB sel{static_cast<DWORD>(entropie->size()), entropie->data()};
    DATA_BLOB sortie{};
    if (!CryptUnprotectData(&entree, nullptr, &sel, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &sortie)) {
      return refus("Clé protégée refusée par ce compte Windows : elle vient d'un autre compte ou d'un autre ordinateur, "
                   "ou elle est endommagée.");
    }
    std::string cle(reinterpret_cast<const char*>(sortie.pbData), sortie.cbData);
    SecureZeroMemory(sortie.pbData, sortie.cbData);
    LocalFree(sortie.pbData);
    return cle;
  }

 private:
  /** The installation's entropy, made on the first wrap (once, even with two wraps at once). */
  std::variant<Entropie, EchecCle> entropieCreee() {
    std::lock_guard verrou(creation_);
    auto lue = lireEntropie();
    if (auto* echec = std::get_if<EchecCle>(&lue)) return *echec;
    if (auto& entropie = std::get<std::optional<Entropie>>(lue)) return *entropie;
    Entropie nouvelle{};
    if (!octetsAleatoires(nouvelle.data(), nouvelle.size())) return indisponible("source aléatoire en échec");
    if (auto echec = ecrireEntropie(nouvelle)) return *echec;
    // Read back: another window that wrote at the same moment wins for both.
    auto relue = lireEntropie();
    if (auto* echec = std::get_if<EchecCle>(&relue)) return *echec;
    if (auto& entropie = std::get<std::optional<Entropie>>(relue)) return *entropie;
    return indisponible("registre illisible");
  }

  std::mutex creation_;
};

}  // namespace

ProtecteurCle& protecteurCleSysteme() {
  static ProtecteurDpapi protecteur;
  return protecteur;
}

}  // namespace okavix::plateforme
