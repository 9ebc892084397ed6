/*
 * Computes FNV-1a digests, formats them as weak entity tags and tests an If-None-Match value
 * against such a tag. The two meet through the text between the quotes: the list parser drops an
 * optional W/ from each listed tag and compares its quoted part with partieOpaque of ours, so weak
 * and strong forms of the same tag match.
 */
#include "wifi/http/validateurs_http.hpp"

#include <cstddef>
#include <optional>

#include "wifi/http/texte_wifi.hpp"

namespace okavix::wifi {

namespace {

// The 64-bit FNV prime; each byte is XOR-ed in before the multiply, which is the 1a order.
constexpr std::uint64_t kPremierFnv = 0x100000001b3ULL;

/** The part between the quotes of an entity tag, W/ dropped; nothing when it is not a quoted tag. */
std::optional<std::string_view> partieOpaque(std::string_view etiquette) {
  if (etiquette.starts_with("W/")) etiquette.remove_prefix(2);
  if (etiquette.size() < 2 || etiquette.front() != '"' || etiquette.back() != '"') return std::nullopt;
  return etiquette.substr(1, etiquette.size() - 2);
}

void passerSeparateurs(std::string_view& liste) {
  while (!liste.empty() && (estBlancAscii(liste.front()) || liste.front() == ',')) liste.remove_prefix(1);
}

}  // namespace

std::uint64_t empreinteRapide(std::string_view octets, std::uint64_t graine) {
  std::uint64_t h = graine;
  for (const char c : octets) {
    h ^= static_cast<unsigned char>(c);
    h *= kPremierFnv;
  }
  return h;
}

std::string etiquetteFaible(std::uint64_t empreinte) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string etiquette = "W/\"0000000000000000\"";
  // Writes the digest's nibbles, most significant first, into the 16 zeros that start at offset 3
  // after W/": a digest of 0x1 ends in ...0001".
  for (std::size_t i = 0; i < 16; ++i) etiquette[3 + i] = kHex[(empreinte >> (60 - 4 * i)) & 0xF];
  return etiquette;
}

bool etiquetteDemandee(std::string_view siAucuneCorrespondance, std::string_view etiquette) {
  const auto notre = partieOpaque(etiquette);
  if (!notre) return false;
  std::string_view liste = siAucuneCorrespondance;
  passerSeparateurs(liste);
  while (!liste.empty() && estBlancAscii(liste.back())) liste.remove_suffix(1);
  // After the leading separators and trailing blanks are cut, only a value that is exactly "*"
  // matches any tag.
  if (liste == "*") return true;
  while (!liste.empty()) {
    if (liste.starts_with("W/")) liste.remove_prefix(2);
    if (liste.empty() || liste.front() != '"') return false;
    // An entity tag's characters exclude only the quote itself: a comma may stand inside one.
    const std::size_t fin = liste.find('"', 1);
    if (fin == std::string_view::npos) return false;
    if (liste.substr(1, fin - 1) == *notre) return true;
    liste.remove_prefix(fin + 1);
    // After a closing quote only a blank, a comma or the end may follow; in "\"a\"x" the whole
    // value is unreadable and matches nothing.
    if (!liste.empty() && !estBlancAscii(liste.front()) && liste.front() != ',') return false;
    passerSeparateurs(liste);
  }
  return false;
}

}  // namespace okavix::wifi
