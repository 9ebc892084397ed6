#include "wifi/http/borne_analyse_json.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "wifi/http/lecture_json.hpp"

namespace okavix::wifi {

namespace {

// What one heap block of n bytes costs: rounded up to 16, plus the heap's header (glibc: 8 bytes
// and 16-byte rounding, 32 at least; the Windows heap: at most 16).
constexpr std::size_t bloc(std::size_t n) { return (n + 15) / 16 * 16 + 16; }

// A string longer than this has a heap block of its own (the short-string buffer of every standard
// library in use holds 15 characters).
constexpr std::size_t kChainesCourtes = 15;
constexpr std::size_t kValeur = sizeof(Json);
constexpr std::size_t kObjet = bloc(sizeof(Json::object_t));
// A member is a tree node: three links and a colour (four words at most), then the key and the value.
constexpr std::size_t kMembre = bloc(4 * sizeof(void*) + sizeof(std::pair<const std::string, Json>));
constexpr std::size_t kTableau = bloc(sizeof(Json::array_t));
constexpr std::size_t kChaine = bloc(sizeof(std::string));
// The parser's stacks (nesting is bounded before parsing) and an error message.
constexpr std::size_t kParseur = 8 * 1024;
constexpr std::size_t kNiveauxSuivis = 1024;

std::size_t chaine(std::size_t longueur) { return kChaine + (longueur > kChainesCourtes ? bloc(longueur + 1) : 0); }

/**
 * The elements of an array, grown one at a time: its storage ends at most twice the count, and its
 * last growth held the old storage and the new one together.
 */
std::size_t elements(std::size_t nombre) { return nombre == 0 ? 0 : bloc(2 * nombre * kValeur) + bloc(nombre * kValeur); }

struct Niveau {
  bool tableau = false;
  bool vide = true;        // nothing seen yet inside
  std::size_t nombre = 0;  // elements (arrays): values seen, counted by commas
};

}  // namespace

std::size_t borneAnalyseJson(std::string_view texte) {
  std::size_t total = kParseur;
  std::size_t jetonLePlusLong = 0;
  std::vector<Niveau> niveaux;
  // Counts a value that starts here: in an array it is one more element (the first one; commas
  // count the others).
  const auto valeurCommence = [&] {
    if (!niveaux.empty() && niveaux.back().vide) {
      niveaux.back().vide = false;
      if (niveaux.back().tableau) niveaux.back().nombre = 1;
    }
  };
  std::size_t i = 0;
  while (i < texte.size()) {
    const char c = texte[i];
    if (c == '"') {
      valeurCommence();
      std::size_t fin = i + 1;
      while (fin < texte.size() && texte[fin] != '"') fin += texte[fin] == '\\' ? 2 : 1;
      const std::size_t longueur = std::min(fin, texte.size()) - (i + 1);
      // A key or a value: either way at most a string object and its buffer.
      total += chaine(longueur);
      jetonLePlusLong = std::max(jetonLePlusLong, longueur);
      i = fin + 1;
      continue;
    }
    if (c == '{' || c == '[') {
      valeurCommence();
      total += c == '{' ? kObjet : kTableau;
      if (niveaux.size() == kNiveauxSuivis) return std::numeric_limits<std::size_t>::max();
      niveaux.push_back({c == '['});
    } else if (c == '}' || c == ']') {
      if (!niveaux.empty()) {
        if (niveaux.back().tableau) total += elements(niveaux.back().nombre);
        niveaux.pop_back();
      }
    } else if (c == ',') {
      if (!niveaux.empty() && niveaux.back().tableau) ++niveaux.back().nombre;
    } else if (c == ':') {
      if (!niveaux.empty() && !niveaux.back().tableau) total += kMembre;
    } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      // A number or a literal: no block of its own, only its place in its container.
      valeurCommence();
      std::size_t fin = i;
      while (fin < texte.size() && std::string_view(",]}: \t\n\r\"{[").find(texte[fin]) == std::string_view::npos) ++fin;
      jetonLePlusLong = std::max(jetonLePlusLong, fin - i);
      i = std::max(fin, i + 1);
      continue;
    }
    ++i;
  }
  // Arrays left open by a text cut short still held their elements when the parser stopped.
  for (const Niveau& n : niveaux) {
    if (n.tableau) total += elements(n.nombre);
  }
  // The lexer's two buffers of the current token (text and raw bytes) grow to twice the longest one.
  total += 2 * bloc(2 * jetonLePlusLong + 1);
  return total;
}

}  // namespace okavix::wifi
