/*
 * Splits addresses into scheme, host and port under narrow rules and builds the navigation guard
 * on top of them. schemaDe checks and lower-cases the scheme. origineDe then requires "//", cuts
 * the authority at the first "/", "?" or "#", separates host from port (a bracketed IPv6 literal,
 * or a host from a small character set) and fills in the scheme's default port. origineAutorisee
 * compares whole origins for equality, and deciderNavigation combines that test with the scheme
 * and the kind of request to load, refuse or open outside.
 */
#include "fenetre/origine_page.hpp"

#include <algorithm>
#include <cctype>

namespace okavix::fenetre {

namespace {

std::string enMinuscules(std::string_view texte) {
  std::string r(texte);
  // Passing unsigned char keeps std::tolower defined for bytes above 127.
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return r;
}

/** "scheme:" per RFC 3986: a letter, then letters, digits, "+", "-", "."; lower-cased. */
std::optional<std::string> schemaDe(std::string_view adresse) {
  const auto deuxPoints = adresse.find(':');
  // No colon at all, or a colon at index 0 as in ":x", means there is no scheme.
  if (deuxPoints == std::string_view::npos || deuxPoints == 0) return std::nullopt;
  const std::string_view schema = adresse.substr(0, deuxPoints);
  if (!std::isalpha(static_cast<unsigned char>(schema.front()))) return std::nullopt;
  for (char c : schema) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  return enMinuscules(schema);
}

int portParDefaut(std::string_view schema) {
  if (schema == "http") return 80;
  if (schema == "https") return 443;
  return -1;
}

bool caractereDHote(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == '~';
}

}  // namespace

std::optional<Origine> origineDe(std::string_view adresse) {
  auto schema = schemaDe(adresse);
  if (!schema) return std::nullopt;
  // Lower-casing keeps the scheme's length, so this skips exactly the scheme and its colon.
  std::string_view reste = adresse.substr(schema->size() + 1);
  if (!reste.starts_with("//")) return std::nullopt;
  reste.remove_prefix(2);
  const std::string_view autorite = reste.substr(0, reste.find_first_of("/?#"));

  std::string_view hote = autorite;
  std::string_view port;
  if (autorite.starts_with('[')) {  // IPv6 literal
    const auto fin = autorite.find(']');
    if (fin == std::string_view::npos) return std::nullopt;
    // The host keeps its brackets, so "[::1]" is compared exactly as written.
    hote = autorite.substr(0, fin + 1);
    const std::string_view apres = autorite.substr(fin + 1);
    if (!apres.empty() && !apres.starts_with(':')) return std::nullopt;
    if (!apres.empty()) port = apres.substr(1);
    // Inside the brackets only hex digits, ":" and "." are allowed, so "%" zones and user
    // information are refused.
    for (char c : hote.substr(1, hote.size() - 2)) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return std::nullopt;
    }
  } else {
    if (const auto deuxPoints = autorite.find(':'); deuxPoints != std::string_view::npos) {
      hote = autorite.substr(0, deuxPoints);
      port = autorite.substr(deuxPoints + 1);
    }
    // Anything else ("@" of user information, "\", "%", spaces) makes the host ambiguous: refuse.
    if (!std::all_of(hote.begin(), hote.end(), caractereDHote)) return std::nullopt;
  }
  if (hote.empty()) return std::nullopt;

  Origine origine{*schema, std::string(hote), portParDefaut(*schema)};
  if (!port.empty()) {
    // Five digits at most keeps std::stoi far from overflow; "65536" passes this test and fails
    // the next one.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    const int valeur = std::stoi(std::string(port));
    if (valeur > 65535) return std::nullopt;
    origine.port = valeur;
  }
  return origine;
}

bool origineAutorisee(std::string_view adresse, const OriginesAutorisees& autorisees) {
  const auto origine = origineDe(adresse);
  if (!origine) return false;
  return *origine == autorisees.application ||
         (autorisees.serveurDeveloppement && *origine == *autorisees.serveurDeveloppement);
}

bool adresseLocaleALaPage(std::string_view adresse) {
  const auto schema = schemaDe(adresse);
  return schema && (*schema == "about" || *schema == "data" || *schema == "blob");
}

DecisionNavigation deciderNavigation(std::string_view adresse, DemandeNavigation demande,
                                     const OriginesAutorisees& autorisees) {
  const auto schema = schemaDe(adresse);
  const bool lienWeb = schema && (*schema == "https" || *schema == "http");
  if (demande == DemandeNavigation::NouvelleFenetre) {
    return lienWeb ? DecisionNavigation::OuvrirAuDehors : DecisionNavigation::Refuser;
  }
  // Tested before the link rule, so a followed link to the application's own pages stays in the
  // view.
  if (origineAutorisee(adresse, autorisees) || adresseLocaleALaPage(adresse)) return DecisionNavigation::Autoriser;
  if (demande == DemandeNavigation::LienSuivi && lienWeb) return DecisionNavigation::OuvrirAuDehors;
  return DecisionNavigation::Refuser;
}

}  // namespace okavix::fenetre
