// The data key's envelope (AES-256-GCM under a wrapping key) and the rules of the keyring protector,
// over an in-memory keyring.
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "platform/enveloppe_cle.hpp"
#include "platform/protecteur_trousseau.hpp"

namespace okavix::plateforme {
namespace {

// Reads the text two hex digits at a time into one byte each; the `i + 1 < size` bound drops a
// trailing odd digit, so "0a1" gives the single byte 0x0a.
std::string depuisHex(std::string_view hex) {
  std::string s;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) s.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return s;
}

// Makes n bytes counting from depart by pas, each truncated to char; suite(32, 0xff, -1) gives
// 0xff, 0xfe, down to 0xe0.
std::string suite(std::size_t n, int depart, int pas = 1) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(depart + pas * static_cast<int>(i)));
  return s;
}

// The wrapping key has an 8-byte identifier (a0 to a7) and 32 key bytes (00 to 1f); the nonce has
// 12 bytes and the data key 32, the sizes that the tests below shorten to get refusals.
const CleEmballage kEmballage{suite(8, 0xa0), suite(32, 0)};
const std::string kNonce = suite(12, 0x10);
const std::string kCle = suite(32, 0xff, -1);

// With a fixed nonce the output is deterministic, so the whole blob is pinned byte for byte, then
// read back both for its identifier and for the key it opens to.
TEST(EnveloppeCle, VecteurDeReferenceAes256Gcm) {
  // Computed with another AES-GCM implementation (Python's cryptography) over the same inputs.
  const std::string attendu = depuisHex(
      "01a0a1a2a3a4a5a6a7101112131415161718191a1b820065eab233c34b3d83fde9fc8b98a338bea3e2f028be59001f0783bdb6b5"
      "3baeb54289a07be362f5027063244f5fd4");
  const auto blob = envelopper(kEmballage, kCle, kNonce);
  ASSERT_TRUE(blob.has_value());
  EXPECT_EQ(*blob, attendu);
  EXPECT_EQ(identifiantEnveloppe(*blob), kEmballage.identifiant);
  EXPECT_EQ(ouvrirEnveloppe(kEmballage, *blob), kCle);
}

TEST(EnveloppeCle, ToutOctetAltereEstRefuse) {
  const auto blob = envelopper(kEmballage, kCle, kNonce);
  ASSERT_TRUE(blob.has_value());
  // Flips the lowest bit of each byte in turn, so no position in the blob can change without
  // opening failing.
  for (std::size_t i = 0; i < blob->size(); ++i) {
    std::string altere = *blob;
    altere[i] = static_cast<char>(altere[i] ^ 0x01);
    EXPECT_EQ(ouvrirEnveloppe(kEmballage, altere), std::nullopt) << "octet " << i;
  }
}

TEST(EnveloppeCle, MauvaisesTaillesEtMauvaiseCleDEmballage) {
  const auto blob = *envelopper(kEmballage, kCle, kNonce);
  const CleEmballage autreOctets{kEmballage.identifiant, suite(32, 1)};
  EXPECT_EQ(ouvrirEnveloppe(autreOctets, blob), std::nullopt) << "même identifiant, autre clé d'emballage";
  const CleEmballage autreIdentifiant{suite(8, 0xb0), kEmballage.octets};
  EXPECT_EQ(ouvrirEnveloppe(autreIdentifiant, blob), std::nullopt) << "autre identifiant";
  // An empty blob, one a byte short, one a byte long, and one of the right size but all zeros must
  // each be refused.
  const std::vector<std::string> blobsInvalides{"", blob.substr(0, blob.size() - 1), blob + "x", std::string(blob.size(), '\0')};
  for (const auto& b : blobsInvalides) {
    EXPECT_EQ(ouvrirEnveloppe(kEmballage, b), std::nullopt) << b.size();
  }
  // Only the first byte changes, to 2, and the identifier can no longer be read.
  EXPECT_EQ(identifiantEnveloppe(std::string(1, '\x02') + blob.substr(1)), std::nullopt) << "version inconnue";
  // A 31-byte data key, an 11-byte nonce and a 16-byte wrapping key must each stop wrapping.
  EXPECT_EQ(envelopper(kEmballage, kCle.substr(1), kNonce), std::nullopt);
  EXPECT_EQ(envelopper(kEmballage, kCle, kNonce.substr(1)), std::nullopt);
  EXPECT_EQ(envelopper({kEmballage.identifiant, suite(16, 0)}, kCle, kNonce), std::nullopt);
}

/** A keyring in memory, which can be made to stop answering. */
class TrousseauEssai final : public Trousseau {
 public:
  std::map<std::string, CleEmballage> cles;
  bool lectureIndisponible = false;
  bool ecritureIndisponible = false;
  // Guards the map and flags for the concurrent-protection test; the tests read cles directly only
  // after their threads have joined.
  std::mutex mutex;

  // An empty identifier asks for whatever key is stored, here the first in map order, or nothing
  // when the map is empty; the two flags let a test fake a keyring that does not answer.
  Lecture lire(std::string_view identifiant) override {
    std::lock_guard verrou(mutex);
    if (lectureIndisponible) return EchecCle{RaisonEchecCle::Indisponible, "absent"};
    if (identifiant.empty()) return cles.empty() ? std::nullopt : std::optional(cles.begin()->second);
    auto it = cles.find(std::string(identifiant));
    return it == cles.end() ? std::nullopt : std::optional(it->second);
  }
  std::optional<EchecCle> enregistrer(const CleEmballage& cle) override {
    std::lock_guard verrou(mutex);
    if (ecritureIndisponible) return EchecCle{RaisonEchecCle::Indisponible, "verrouillé"};
    cles[cle.identifiant] = cle;
    return std::nullopt;
  }
};

// Records a failed expectation but returns an empty string, so the test goes on and reports later
// mismatches too.
std::string blobDe(const ResultatCle& r) {
  EXPECT_TRUE(std::holds_alternative<std::string>(r));
  return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : std::string();
}

// Falls back to Indisponible when the result is not an error, after the expectation has already
// failed.
RaisonEchecCle raisonDe(const ResultatCle& r) {
  EXPECT_TRUE(std::holds_alternative<EchecCle>(r));
  return std::holds_alternative<EchecCle>(r) ? std::get<EchecCle>(r).raison : RaisonEchecCle::Indisponible;
}

TEST(ProtecteurParTrousseau, UneSeuleCleDEmballageParInstallationEtDesBlobsToujoursNeufs) {
  TrousseauEssai trousseau;
  ProtecteurParTrousseau protecteur(trousseau);
  const std::string a = blobDe(protecteur.proteger(kCle));
  const std::string b = blobDe(protecteur.proteger(kCle));
  EXPECT_EQ(trousseau.cles.size(), 1u);
  EXPECT_NE(a, b) << "chaque protection tire un nonce neuf";
  EXPECT_EQ(a.find(kCle), std::string::npos) << "la clé ne figure pas en clair";
  EXPECT_EQ(identifiantEnveloppe(a), trousseau.cles.begin()->first);
  for (const auto& blob : {a, b}) EXPECT_EQ(blobDe(protecteur.deproteger(blob)), kCle);
}

TEST(ProtecteurParTrousseau, UnBlobDUnAutreTrousseauOuEndommageEstRefuse) {
  TrousseauEssai ici;
  TrousseauEssai ailleurs;
  ProtecteurParTrousseau protecteurIci(ici);
  ProtecteurParTrousseau protecteurAilleurs(ailleurs);
  const std::string blob = blobDe(protecteurIci.proteger(kCle));
  // A keyring with no wrapping key yields Refuse, not Indisponible: the keyring answered, it just
  // cannot open the blob.
  EXPECT_EQ(raisonDe(protecteurAilleurs.deproteger(blob)), RaisonEchecCle::Refuse) << "trousseau sans clé";
  (void)blobDe(protecteurAilleurs.proteger(kCle));
  EXPECT_EQ(raisonDe(protecteurAilleurs.deproteger(blob)), RaisonEchecCle::Refuse) << "trousseau avec une autre clé";

  std::string tagAltere = blob;
  tagAltere.back() = static_cast<char>(tagAltere.back() ^ 0x80);
  // Too short, truncated to 20 bytes, tag altered in its last byte, or first byte changed to 7:
  // each must give Refuse.
  const std::vector<std::string> endommages{"", "x", blob.substr(0, 20), tagAltere, std::string(1, '\x07') + blob.substr(1)};
  for (const auto& b : endommages) EXPECT_EQ(raisonDe(protecteurIci.deproteger(b)), RaisonEchecCle::Refuse) << b.size();
}

TEST(ProtecteurParTrousseau, UnTrousseauQuiNeRepondPasDonneIndisponibleSansRienGarder) {
  TrousseauEssai trousseau;
  ProtecteurParTrousseau protecteur(trousseau);
  trousseau.ecritureIndisponible = true;
  // A failed write must leave the keyring without a key, so nothing is stored half-made.
  EXPECT_EQ(raisonDe(protecteur.proteger(kCle)), RaisonEchecCle::Indisponible);
  EXPECT_TRUE(trousseau.cles.empty());
  trousseau.ecritureIndisponible = false;
  const std::string blob = blobDe(protecteur.proteger(kCle));
  trousseau.lectureIndisponible = true;
  EXPECT_EQ(raisonDe(protecteur.proteger(kCle)), RaisonEchecCle::Indisponible);
  EXPECT_EQ(raisonDe(protecteur.deproteger(blob)), RaisonEchecCle::Indisponible);
  // A 30-byte key is refused even while reading is unavailable, so the size is checked before the
  // keyring is asked.
  EXPECT_EQ(raisonDe(protecteur.proteger(kCle.substr(2))), RaisonEchecCle::Refuse) << "taille vérifiée d'abord";
}

TEST(ProtecteurParTrousseau, DesPremieresProtectionsSimultaneesPartagentUneCle) {
  TrousseauEssai trousseau;
  ProtecteurParTrousseau protecteur(trousseau);
  std::vector<std::string> blobs(4);
  std::vector<std::thread> fils;
  for (std::size_t i = 0; i < blobs.size(); ++i) {
    // Four threads protect at once on an empty keyring; they must end up sharing a single wrapping
    // key, and every blob must open.
    fils.emplace_back([&, i] { blobs[i] = blobDe(protecteur.proteger(kCle)); });
  }
  for (auto& f : fils) f.join();
  EXPECT_EQ(trousseau.cles.size(), 1u);
  for (const auto& blob : blobs) EXPECT_EQ(blobDe(protecteur.deproteger(blob)), kCle);
}

}  // namespace
}  // namespace okavix::plateforme
