/*
 * Text helpers built around one decoder: lirePointCode reads one UTF-8 code point at a byte offset
 * and reports how many bytes it used, a single byte for an invalid sequence, and utf8Valide,
 * rogner, minusculesUnicode and premiersCaracteres all step through text with it. decoderComposant
 * percent-decodes a URL component and then passes it through utf8Valide, so invalid byte runs
 * there are replaced. egauxTempsConstant compares two secrets over their full length.
 */
#include "wifi/http/texte_wifi.hpp"

#include "platform/plateforme.hpp"

namespace okavix::wifi {

namespace {

// Appended by utf8Valide once for each byte lirePointCode rejects.
constexpr std::string_view kRemplacement = "\xEF\xBF\xBD";

/** One decoded code point and the bytes it used; `valide` false for a bad sequence (1 byte consumed). */
struct PointCode {
  char32_t valeur = 0;
  std::size_t longueur = 1;
  bool valide = false;
};

// The lead byte picks the length and the smallest value that length may encode, so overlong forms
// fail the minimum check; C0, C1 and F5..FF are rejected outright. Example: C3 A9 gives (0x03 <<
// 6) | 0x29 = 0xE9, at least 0x80, valid in 2 bytes.
PointCode lirePointCode(std::string_view s, std::size_t i) {
  const auto octet = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = octet(i);
  if (c < 0x80) return {c, 1, true};
  std::size_t longueur = 0;
  char32_t valeur = 0;
  char32_t minimum = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    longueur = 2, valeur = c & 0x1F, minimum = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    longueur = 3, valeur = c & 0x0F, minimum = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    longueur = 4, valeur = c & 0x07, minimum = 0x10000;
  } else {
    return {};
  }
  // A sequence cut by the end of the text is invalid; only its first byte is consumed, so the
  // bytes after it are examined anew.
  if (i + longueur > s.size()) return {};
  for (std::size_t k = 1; k < longueur; ++k) {
    const unsigned char suite = octet(i + k);
    if ((suite & 0xC0) != 0x80) return {};
    valeur = (valeur << 6) | (suite & 0x3F);
  }
  // Values above U+10FFFF and UTF-16 surrogates are refused along with overlongs: E0 80 80 decodes
  // to 0, below 0x800, and fails.
  if (valeur < minimum || valeur > 0x10FFFF || (valeur >= 0xD800 && valeur <= 0xDFFF)) return {};
  return {valeur, longueur, true};
}

// The branch follows the value's size: 0xE9 is below 0x800, so it is written as C3 A9.
void ecrirePointCode(std::string& sortie, char32_t v) {
  if (v < 0x80) {
    sortie.push_back(static_cast<char>(v));
  } else if (v < 0x800) {
    sortie.push_back(static_cast<char>(0xC0 | (v >> 6)));
    sortie.push_back(static_cast<char>(0x80 | (v & 0x3F)));
  } else if (v < 0x10000) {
    sortie.push_back(static_cast<char>(0xE0 | (v >> 12)));
    sortie.push_back(static_cast<char>(0x80 | ((v >> 6) & 0x3F)));
    sortie.push_back(static_cast<char>(0x80 | (v & 0x3F)));
  } else {
    sortie.push_back(static_cast<char>(0xF0 | (v >> 18)));
    sortie.push_back(static_cast<char>(0x80 | ((v >> 12) & 0x3F)));
    sortie.push_back(static_cast<char>(0x80 | ((v >> 6) & 0x3F)));
    sortie.push_back(static_cast<char>(0x80 | (v & 0x3F)));
  }
}

// A hex digit's value in either case, or -1 for anything else.
int valeurHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool estEspace(char32_t c) {
  // The white space of Unicode (what a JavaScript or Rust trim removes).
  if (c < 0x80) return estBlancAscii(static_cast<char>(c));
  return c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
         c == 0xFEFF;
}

// ASCII is mapped here; every other code point goes to the platform's Unicode mapping.
char32_t minuscule(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return plateforme::minusculeUnicode(c);
}

}  // namespace

// Tab through carriage return is the range 9..13: tab, LF, VT, FF, CR.
bool estBlancAscii(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Upper-case digits fail, and the length must match exactly.
bool estHexMinuscule(std::string_view texte, std::size_t longueur) {
  if (texte.size() != longueur) return false;
  for (char c : texte) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string utf8Valide(std::string_view octets) {
  std::string sortie;
  sortie.reserve(octets.size());
  for (std::size_t i = 0; i < octets.size();) {
    const PointCode p = lirePointCode(octets, i);
    if (p.valide) {
      // A valid sequence is copied as it stands, not re-encoded.
      sortie.append(octets.substr(i, p.longueur));
    } else {
      sortie.append(kRemplacement);
    }
    i += p.longueur;
  }
  return sortie;
}

std::string decoderComposant(std::string_view brut) {
  std::string octets;
  octets.reserve(brut.size());
  for (std::size_t i = 0; i < brut.size(); ++i) {
    const char c = brut[i];
    if (c == '+') {
      // '+' becomes a space as in form encoding, while an encoded "%2B" stays a literal '+'.
      octets.push_back(' ');
    } else if (c == '%' && i + 2 < brut.size() && valeurHex(brut[i + 1]) >= 0 &&
               valeurHex(brut[i + 2]) >= 0) {
      // Reached only when two hex digits follow: "%4" at the end or "%zz" are copied unchanged by
      // the last branch.
      octets.push_back(static_cast<char>(valeurHex(brut[i + 1]) * 16 + valeurHex(brut[i + 2])));
      i += 2;
    } else {
      octets.push_back(c);
    }
  }
  // Decoded bytes may not be UTF-8 (a "%FF" gives a lone 0xFF), hence the pass through utf8Valide.
  return utf8Valide(octets);
}

std::string rogner(std::string_view texte) {
  std::size_t debut = 0;
  std::size_t fin = texte.size();
  while (debut < fin) {
    const PointCode p = lirePointCode(texte, debut);
    // The leading scan stops at the first invalid byte or non-space code point.
    if (!p.valide || !estEspace(p.valeur)) break;
    debut += p.longueur;
  }
  while (fin > debut) {
    // Step back to the start of the last code point.
    std::size_t precedent = fin - 1;
    while (precedent > debut && (static_cast<unsigned char>(texte[precedent]) & 0xC0) == 0x80) --precedent;
    const PointCode p = lirePointCode(texte, precedent);
    // The stepped-back start must begin one valid sequence ending exactly at `fin`; otherwise
    // trimming stops there, so a stray continuation byte is kept.
    if (!p.valide || precedent + p.longueur != fin || !estEspace(p.valeur)) break;
    fin = precedent;
  }
  return std::string(texte.substr(debut, fin - debut));
}

std::string minusculesUnicode(std::string_view texte) {
  std::string sortie;
  sortie.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size();) {
    const PointCode p = lirePointCode(texte, i);
    if (p.valide) {
      // U+0130 (dotted capital I) lower-cases to "i" + combining dot above in full mapping.
      if (p.valeur == 0x130) {
        sortie.append("i\xCC\x87");
      } else {
        ecrirePointCode(sortie, minuscule(p.valeur));
      }
    } else {
      // Invalid bytes are copied unchanged one at a time, not replaced as utf8Valide does.
      sortie.push_back(texte[i]);
    }
    i += p.longueur;
  }
  return sortie;
}

std::string minusculesAscii(std::string_view texte) {
  std::string sortie(texte);
  for (char& c : sortie) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return sortie;
}

std::string premiersCaracteres(std::string_view texte, std::size_t nombre) {
  std::size_t i = 0;
  // An invalid byte counts as one character; a text shorter than `nombre` comes back whole.
  for (std::size_t compte = 0; compte < nombre && i < texte.size(); ++compte) i += lirePointCode(texte, i).longueur;
  return std::string(texte.substr(0, i));
}

bool egauxTempsConstant(std::string_view a, std::string_view b) {
  // Empty inputs never match, so two empty tokens are unequal. Only a length mismatch returns
  // early, so timing depends on the lengths, not the content.
  if (a.empty() || b.empty() || a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Each byte's difference is OR-ed into one value, so the loop always runs the full length
    // whatever position differs.
    difference = static_cast<unsigned char>(difference | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i])));
  }
  return difference == 0;
}

}  // namespace okavix::wifi
