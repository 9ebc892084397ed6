// AES-256-GCM of the platform layer and the base64 text it travels in: published vectors, so that
// the libcrypto and BCrypt builds are held to the same bytes, and every kind of tampering refused.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fichiers/encodage_base64.hpp"
#include "fichiers/nom_fichier.hpp"
#include "platform/chiffrement_aes_gcm.hpp"

using namespace okavix;
using plateforme::CleAes256;
using plateforme::NonceGcm;

namespace {

// Reads the text two digits at a time, so "0a1f" gives the bytes 10 and 31; a lone last digit is
// dropped.
std::string depuisHex(std::string_view hex) {
  std::string octets;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) octets += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return octets;
}

// High half first, in lower case, so the output can be compared as text with the expected strings
// below: the byte 0xa5 gives "a5".
std::string versHex(std::string_view octets) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char o : octets) {
    hex += kHex[o >> 4];
    hex += kHex[o & 0x0f];
  }
  return hex;
}

// Counts up from `debut`, wrapping past 255 through the cast, so cleSuite(0) is 0, 1, 2… and a
// different start gives a different key.
CleAes256 cleSuite(unsigned char debut) {
  CleAes256 cle{};
  for (std::size_t i = 0; i < cle.size(); ++i) cle[i] = static_cast<unsigned char>(debut + i);
  return cle;
}

// The same counting pattern as cleSuite, sized to the nonce.
NonceGcm nonceSuite(unsigned char debut) {
  NonceGcm nonce{};
  for (std::size_t i = 0; i < nonce.size(); ++i) nonce[i] = static_cast<unsigned char>(debut + i);
  return nonce;
}

}  // namespace

// With no plaintext the expected text is only the 16-byte tag (32 hex digits); otherwise the
// ciphertext is as long as the plaintext and the tag follows it.
TEST(ChiffrementAesGcm, VecteursConnus) {
  struct Cas {
    const char* nom;
    CleAes256 cle;
    NonceGcm nonce;
    std::string clair;
    std::string associees;
    const char* attenduHex;  // ciphertext then tag
  };
  const Cas cas[] = {
      // The published GCM test cases 13 and 14 (zero key and nonce).
      {"vide", CleAes256{}, NonceGcm{}, "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
      {"un bloc nul", CleAes256{}, NonceGcm{}, std::string(16, '\0'), "",
       "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
      // UTF-8 text with associated data, checked against an independent implementation.
      {"texte et donnees associees", cleSuite(0), nonceSuite(100), "Dossier de Aïssatou Ndiaye-Kéré", "en-tete",
       "0c74ad15108c24be5a077fa919ca198e23b6697fab22971bc6a8c965b0600c3a574082e90960a48cccc99d913e45047961e5"},
  };
  // Each case is checked both ways: sealing gives these exact bytes, and opening these bytes gives
  // back the plaintext.
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const auto scelle = plateforme::chiffrerAesGcm(c.cle, c.nonce, c.clair, c.associees);
    ASSERT_TRUE(scelle.has_value());
    EXPECT_EQ(versHex(*scelle), c.attenduHex);
    EXPECT_EQ(plateforme::dechiffrerAesGcm(c.cle, c.nonce, depuisHex(c.attenduHex), c.associees), c.clair);
  }
}

TEST(ChiffrementAesGcm, AllerRetourEtToutChangementRefuse) {
  const CleAes256 cle = cleSuite(1);
  const NonceGcm nonce = nonceSuite(9);
  // Sizes around one 16-byte block (none, part of one, exactly one, one byte over) and a long
  // length that is not a whole number of blocks.
  for (std::size_t taille : {0u, 1u, 15u, 16u, 17u, 4099u}) {
    SCOPED_TRACE(taille);
    std::string clair(taille, '\0');
    // A varying byte pattern, so a result that drops or reorders bytes cannot still compare equal.
    for (std::size_t i = 0; i < taille; ++i) clair[i] = static_cast<char>(i * 7 + 3);
    const auto scelle = plateforme::chiffrerAesGcm(cle, nonce, clair, "ad");
    ASSERT_TRUE(scelle.has_value());
    // The sealed text carries no nonce, only the ciphertext and the tag after it.
    ASSERT_EQ(scelle->size(), taille + plateforme::kOctetsEtiquetteGcm);
    EXPECT_EQ(plateforme::dechiffrerAesGcm(cle, nonce, *scelle, "ad"), clair);

    // With an empty plaintext this first byte already lies in the tag.
    std::string premierOctetChange = *scelle;
    premierOctetChange[0] = static_cast<char>(premierOctetChange[0] ^ 0x01);
    std::string dernierOctetChange = *scelle;
    dernierOctetChange.back() = static_cast<char>(dernierOctetChange.back() ^ 0x80);
    const struct {
      const char* nom;
      CleAes256 cle;
      NonceGcm nonce;
      std::string scelle;
      std::string associees;
    } refus[] = {
        {"autre cle", cleSuite(2), nonce, *scelle, "ad"},
        {"autre nonce", cle, nonceSuite(10), *scelle, "ad"},
        {"autres donnees associees", cle, nonce, *scelle, "aD"},
        {"premier octet change", cle, nonce, premierOctetChange, "ad"},
        {"etiquette changee", cle, nonce, dernierOctetChange, "ad"},
        {"tronque", cle, nonce, scelle->substr(0, scelle->size() - 1), "ad"},
        {"plus court qu'une etiquette", cle, nonce, scelle->substr(0, 15), "ad"},
    };
    // A refusal must give no value at all, never a wrong plaintext.
    for (const auto& r : refus) {
      SCOPED_TRACE(r.nom);
      EXPECT_FALSE(plateforme::dechiffrerAesGcm(r.cle, r.nonce, r.scelle, r.associees).has_value());
    }
  }
}

TEST(EncodageBase64, VecteursEtAllerRetour) {
  // The reference vectors of the base64 standard.
  const std::pair<const char*, const char*> vecteurs[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                          {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                          {"foobar", "Zm9vYmFy"}};
  for (const auto& [octets, texte] : vecteurs) {
    EXPECT_EQ(fichiers::encoderBase64(octets), texte) << octets;
  }
  std::string tous;
  for (int i = 0; i < 256; ++i) tous += static_cast<char>(i);
  // Lengths 0, 37, 74, 111, 148, 185 and 222 leave remainders 0, 1 and 2 when divided by 3, so
  // every padding case is met.
  for (std::size_t taille = 0; taille <= tous.size(); taille += 37) {
    const auto relu = fichiers::decoderBase64Strict(fichiers::encoderBase64(tous.substr(0, taille)));
    ASSERT_TRUE(relu.ok());
    EXPECT_EQ(relu.valeur(), tous.substr(0, taille));
  }
  EXPECT_EQ(fichiers::encoderBase64("\xfb\xff"), "+/8=");  // both characters beyond the letters and digits
}
