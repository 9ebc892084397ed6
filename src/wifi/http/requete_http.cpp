/*
 * Parses one HTTP/1.1 request pulled through a SourceOctets callback: lireRequete buffers blocks
 * until the CR LF CR LF that ends the header section, hands that section to analyserEnTete, then
 * reads the body up to the announced Content-Length. analyserEnTete splits the section into lines,
 * takes method and target from the first, and keeps only the bearer token, Content-Length, Host,
 * Content-Type and If-None-Match values, skipping every other header. The helpers trim, split and
 * case-fold ASCII on string_views into the caller's buffer, so nothing is copied until a value is
 * stored in EnTete.
 */
#include "wifi/http/requete_http.hpp"

#include <limits>

#include "wifi/http/texte_wifi.hpp"

namespace okavix::wifi {

namespace {

constexpr std::string_view kFinEnTete = "\r\n\r\n";

// Narrows the view past ASCII blanks (as estBlancAscii defines them) at both ends; an all-blank
// input becomes empty.
std::string_view rognerAscii(std::string_view s) {
  while (!s.empty() && estBlancAscii(s.front())) s.remove_prefix(1);
  while (!s.empty() && estBlancAscii(s.back())) s.remove_suffix(1);
  return s;
}

// Takes the next blank-separated word off the front of `ligne` and advances `ligne` past it, so
// successive calls walk the request line: for "GET /a HTTP/1.1" the first call gives "GET" and
// leaves " /a HTTP/1.1". Empty when only blanks remain.
std::string_view motSuivant(std::string_view& ligne) {
  while (!ligne.empty() && estBlancAscii(ligne.front())) ligne.remove_prefix(1);
  std::size_t fin = 0;
  while (fin < ligne.size() && !estBlancAscii(ligne[fin])) ++fin;
  const std::string_view mot = ligne.substr(0, fin);
  ligne.remove_prefix(fin);
  return mot;
}

// Only 'a'..'z' change, by subtracting 32; every other byte, including UTF-8 sequences, passes
// through.
std::string majusculesAscii(std::string_view s) {
  std::string sortie(s);
  for (char& c : sortie) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return sortie;
}

}  // namespace

std::uint64_t lireLongueurContenu(std::string_view valeur) {
  if (!valeur.empty() && valeur.front() == '+') valeur.remove_prefix(1);
  // A lone "+" or an empty value gives 0, the same as any value with a non-digit.
  if (valeur.empty()) return 0;
  std::uint64_t nombre = 0;
  for (char c : valeur) {
    if (c < '0' || c > '9') return 0;
    const auto chiffre = static_cast<std::uint64_t>(c - '0');
    // The overflow test runs before the multiply: nombre * 10 + chiffre passes the maximum exactly
    // when nombre > (max - chiffre) / 10, so the result saturates instead of wrapping and the
    // caller sees a length over kCorpsMax.
    if (nombre > (std::numeric_limits<std::uint64_t>::max() - chiffre) / 10) return std::numeric_limits<std::uint64_t>::max();
    nombre = nombre * 10 + chiffre;
  }
  return nombre;
}

bool estTypeJson(std::string_view typeContenu) {
  // Only the media type before the first ';' is compared: " Application/JSON ; charset=utf-8"
  // trims and lower-cases to "application/json". With no ';', find gives npos and substr keeps the
  // whole value.
  return minusculesAscii(rognerAscii(typeContenu.substr(0, typeContenu.find(';')))) == "application/json";
}

std::optional<std::string> lireJetonBearer(std::string_view valeur) {
  // Seven is the length of "Bearer " with its space; only those two spellings match, so "BEARER x"
  // gives nothing.
  if (valeur.size() < 7) return std::nullopt;
  const std::string_view debut = valeur.substr(0, 7);
  if (debut != "Bearer " && debut != "bearer ") return std::nullopt;
  // The token is trimmed but may be empty: "Bearer   " yields an empty string, not nothing.
  return std::string(rognerAscii(valeur.substr(7)));
}

std::optional<EnTete> analyserEnTete(std::string_view section) {
  EnTete entete;
  bool premiere = true;
  while (!section.empty()) {
    const std::size_t fin = section.find('\n');
    std::string_view ligne = section.substr(0, fin);
    // A last line without LF is kept whole and the section emptied, which ends the loop.
    section = fin == std::string_view::npos ? std::string_view() : section.substr(fin + 1);
    // Dropping a trailing CR lets both CR LF and bare LF line ends work.
    if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
    if (premiere) {
      premiere = false;
      const std::string_view methode = motSuivant(ligne);
      const std::string_view cible = motSuivant(ligne);
      // The protocol version after the target is never read; only method and target are required.
      if (methode.empty() || cible.empty()) return std::nullopt;
      entete.methode = majusculesAscii(methode);
      entete.cible = std::string(cible);
      continue;
    }
    const std::size_t deuxPoints = ligne.find(':');
    // A line without a colon is skipped, not refused.
    if (deuxPoints == std::string_view::npos) continue;
    // Names match in any case; a repeated header overwrites the earlier value (for Authorization
    // only when it parses as a bearer token), except If-None-Match, which accumulates.
    const std::string nom = minusculesAscii(rognerAscii(ligne.substr(0, deuxPoints)));
    const std::string_view valeur = rognerAscii(ligne.substr(deuxPoints + 1));
    if (nom == "authorization") {
      if (auto jeton = lireJetonBearer(valeur)) entete.jeton = std::move(*jeton);
    } else if (nom == "content-length") {
      entete.longueurContenu = lireLongueurContenu(valeur);
    } else if (nom == "host") {
      entete.hote = std::string(valeur);
    } else if (nom == "content-type") {
      entete.typeContenu = std::string(valeur);
    } else if (nom == "if-none-match") {
      // Several lines of a list header make one list.
      if (!entete.siAucuneCorrespondance.empty()) entete.siAucuneCorrespondance += ", ";
      entete.siAucuneCorrespondance += valeur;
    }
  }
  // A section with no line at all has no request line and is refused.
  if (premiere) return std::nullopt;
  return entete;
}

std::optional<Requete> lireRequete(const SourceOctets& source) {
  std::string tampon;
  char bloc[kTailleBloc];
  std::size_t finEnTete = std::string::npos;
  std::size_t dejaCherche = 0;
  while (true) {
    // Only the newly read bytes (and the three before them) can complete the terminator.
    finEnTete = tampon.find(kFinEnTete, dejaCherche);
    if (finEnTete != std::string::npos) break;
    // Next search starts three bytes before the current end: a terminator split across reads, such
    // as "\r\n\r" then "\n", is still found without rescanning the whole buffer.
    dejaCherche = tampon.size() >= 3 ? tampon.size() - 3 : 0;
    // Checked after the search, so a buffer that already holds the terminator is used; otherwise
    // it may grow one block past kEnTeteMax before the request is refused.
    if (tampon.size() > kEnTeteMax) return std::nullopt;
    const std::ptrdiff_t lus = source(bloc, sizeof bloc);
    if (lus <= 0) return std::nullopt;
    tampon.append(bloc, static_cast<std::size_t>(lus));
  }
  // Adding 2 keeps the CR LF of the last header line and leaves out the blank line.
  auto entete = analyserEnTete(std::string_view(tampon).substr(0, finEnTete + 2));
  if (!entete) return std::nullopt;

  Requete requete;
  requete.methode = std::move(entete->methode);
  const std::string_view cible = entete->cible;
  const std::size_t interrogation = cible.find('?');
  // Only the path is percent-decoded; the query stays raw. Without '?', substr(0, npos) takes the
  // whole target.
  requete.chemin = decoderComposant(cible.substr(0, interrogation));
  if (interrogation != std::string_view::npos) requete.requete = std::string(cible.substr(interrogation + 1));
  requete.jeton = std::move(entete->jeton);
  requete.hote = std::move(entete->hote);
  requete.typeContenu = std::move(entete->typeContenu);
  requete.siAucuneCorrespondance = std::move(entete->siAucuneCorrespondance);

  if (entete->longueurContenu > kCorpsMax) {
    requete.corpsTropGrand = true;  // answered at once, the body left unread
    return requete;
  }
  const auto longueur = static_cast<std::size_t>(entete->longueurContenu);
  // Bytes read past the terminator already begin the body; the header buffer is released before
  // any further read.
  requete.corps = tampon.substr(finEnTete + kFinEnTete.size());
  tampon = std::string();
  while (requete.corps.size() < longueur) {
    const std::ptrdiff_t lus = source(bloc, sizeof bloc);
    if (lus <= 0) return std::nullopt;  // cut short: no answer
    requete.corps.append(bloc, static_cast<std::size_t>(lus));
  }
  // A last block may bring bytes beyond the announced length; they are cut off and lost.
  if (requete.corps.size() > longueur) requete.corps.resize(longueur);
  return requete;
}

}  // namespace okavix::wifi
