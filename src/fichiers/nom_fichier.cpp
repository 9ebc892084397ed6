/*
 * Holds the pure rules behind local export. Names are reduced to a small ASCII set and checked
 * against Windows device names, base64 is decoded with no tolerance for foreign characters, and
 * the base folder is picked from whichever system folders are known. Nothing here touches the
 * disk.
 */
#include "fichiers/nom_fichier.hpp"

#include <array>
#include <cstdint>

namespace okavix::fichiers {

namespace {

bool estConserve(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
         c == '-' || c == '.';
}

bool estBlanc(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

/** Decodes one UTF-8 sequence starting at i and returns its length (invalid bytes count as one). */
std::size_t longueurCaractere(std::string_view texte, std::size_t i) {
  const auto c = static_cast<unsigned char>(texte[i]);
  std::size_t n = 1;
  if (c >= 0xF0 && c <= 0xF4) n = 4;
  else if (c >= 0xE0) n = 3;
  else if (c >= 0xC2 && c <= 0xDF) n = 2;
  // A sequence cut short by the end of the text, or one whose following bytes are not of the form
  // 10xxxxxx, counts as a single byte, so the caller always moves forward.
  if (n == 1 || i + n > texte.size()) return 1;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(texte[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

/**
 * Windows opens a device for these names, whatever follows the first dot ("NUL.pdf") and with
 * spaces before it: a file saved there is lost while the save reports success.
 */
bool estNomDePeripherique(std::string_view nom) {
  // Only the part before the first dot matters, with trailing spaces dropped: "nul .txt" gives
  // "nul", which is uppercased to "NUL".
  std::string_view radical = nom.substr(0, nom.find('.'));
  while (!radical.empty() && radical.back() == ' ') radical.remove_suffix(1);
  if (radical.size() != 3 && radical.size() != 4) return false;
  std::string majuscules;
  for (char c : radical) majuscules += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (majuscules == "CON" || majuscules == "PRN" || majuscules == "AUX" || majuscules == "NUL") return true;
  // COM and LPT match only with one digit from 1 to 9, so "COM0" is kept and "COM10" fails the
  // length test.
  return majuscules.size() == 4 && (majuscules.starts_with("COM") || majuscules.starts_with("LPT")) &&
         majuscules[3] >= '1' && majuscules[3] <= '9';
}

}  // namespace

std::string assainirNom(std::string_view nom, std::string_view parDefaut) {
  // One "_" per character (not per byte): "é" becomes a single "_".
  std::string r;
  for (std::size_t i = 0; i < nom.size();) {
    const auto c = static_cast<unsigned char>(nom[i]);
    if (c < 0x80) {
      r += estConserve(c) ? static_cast<char>(c) : '_';
      ++i;
    } else {
      r += '_';
      i += longueurCaractere(nom, i);
    }
  }
  // Trimming runs on the mapped text, where space is the only white character left. Dots are
  // trimmed after spaces, so " .pdf" ends as "pdf".
  std::size_t debut = 0, fin = r.size();
  while (debut < fin && estBlanc(r[debut])) ++debut;
  while (fin > debut && estBlanc(r[fin - 1])) --fin;
  while (debut < fin && r[debut] == '.') ++debut;
  while (fin > debut && r[fin - 1] == '.') --fin;
  r = r.substr(debut, fin - debut);
  if (r.empty() || r.find("..") != std::string::npos || estNomDePeripherique(r)) return std::string(parDefaut);
  return r;
}

Resultat<std::string> decoderBase64Strict(std::string_view texte) {
  // Built once: each byte maps to its six-bit value or to -1. Any byte outside the alphabet, white
  // space included, rejects the whole text.
  static const std::array<std::int8_t, 256> kValeurs = [] {
    std::array<std::int8_t, 256> v{};
    v.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return v;
  }();
  std::string octets;
  octets.reserve(texte.size() / 4 * 3 + 3);
  std::uint32_t groupe = 0;
  int n = 0;
  for (char c : texte) {
    // Everything from the first "=" on is ignored, whatever it holds.
    if (c == '=') break;
    const std::int8_t v = kValeurs[static_cast<unsigned char>(c)];
    if (v < 0) return erreur(std::string(kErreurBase64));
    groupe = (groupe << 6) | static_cast<std::uint32_t>(v);
    if (++n == 4) {
      octets += static_cast<char>((groupe >> 16) & 0xFF);
      octets += static_cast<char>((groupe >> 8) & 0xFF);
      octets += static_cast<char>(groupe & 0xFF);
      groupe = 0;
      n = 0;
    }
  }
  // Two leftover characters hold 12 bits, which is one byte plus four zero bits. For example, "/w"
  // gives the group 0xFF0, and shifting it right by 4 gives 0xFF.
  if (n == 2) {
    octets += static_cast<char>((groupe >> 4) & 0xFF);
  } else if (n == 3) {
    octets += static_cast<char>((groupe >> 10) & 0xFF);
    octets += static_cast<char>((groupe >> 2) & 0xFF);
  }
  // A lone trailing character carries fewer than 8 bits: no byte, as in the usual decoders.
  return octets;
}

std::filesystem::path dossierDeBase(const std::optional<std::filesystem::path>& utilisateur,
                                    const std::optional<std::filesystem::path>& donneesLocales,
                                    const std::filesystem::path& temporaire) {
  if (utilisateur) return *utilisateur / "Documents";
  if (donneesLocales) return *donneesLocales;
  return temporaire;
}

}  // namespace okavix::fichiers
