/*
 * Builds the exact curl argument vectors for the two update transfers and reads the manifest
 * fetch's output. The "-w" option of the manifest vector writes a line feed and the final HTTP
 * status after the body, and lireSortieManifeste splits at that last line feed. Both vectors
 * restrict the first request and every redirect to https with --proto and --proto-redir.
 */
#include "mises_a_jour/curl_maj.hpp"

#include <charconv>

#include "platform/plateforme.hpp"

namespace okavix::mises_a_jour {

std::vector<std::string> argumentsManifeste(std::string_view url) {
  return {plateforme::programmeDuSysteme(kProgrammeCurl), "--silent", "--show-error", "--location",
          "--proto", "=https", "--proto-redir", "=https", "--max-filesize", std::string(kTailleMaxManifeste),
          "--max-time", std::string(kDelaiManifeste), "--user-agent", std::string(kAgentUtilisateur), "-H",
          "Accept: application/json", "-w", "\n%{http_code}", std::string(url)};
}

std::vector<std::string> argumentsTelechargement(std::string_view fichier, std::string_view url) {
  return {plateforme::programmeDuSysteme(kProgrammeCurl), "--fail", "--silent", "--show-error", "--location",
          "--proto", "=https", "--proto-redir", "=https", "--max-filesize", std::string(kTailleMaxTelechargement),
          "--max-time", std::string(kDelaiTelechargement), "--user-agent", std::string(kAgentUtilisateur), "-o",
          std::string(fichier), std::string(url)};
}

// The result is a view into texte, so the caller must keep texte alive. A text that is empty or
// only blanks gives an empty view.
std::string_view rogner(std::string_view texte) {
  constexpr std::string_view kBlancs = " \t\r\n\f\v";
  const auto debut = texte.find_first_not_of(kBlancs);
  if (debut == std::string_view::npos) return {};
  const auto fin = texte.find_last_not_of(kBlancs);
  return texte.substr(debut, fin - debut + 1);
}

std::uint16_t lireStatut(std::string_view texte) {
  if (!texte.empty() && texte.front() == '+') texte.remove_prefix(1);
  // A leading digit is required before from_chars. "+200" gives 200, while "70000" is out of range
  // for 16 bits and "200x" stops before the end, so both give 0.
  if (texte.empty() || texte.front() < '0' || texte.front() > '9') return 0;
  std::uint16_t valeur = 0;
  const auto [fin, code] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
  if (code != std::errc() || fin != texte.data() + texte.size()) return 0;
  return valeur;
}

SortieManifeste lireSortieManifeste(std::string_view sortie) {
  // The split is at the last line feed because the body itself may contain line feeds. For
  // example, "{...}\n200" gives status 200 and body "{...}".
  const auto saut = sortie.rfind('\n');
  if (saut == std::string_view::npos) return {0, std::string(rogner(sortie))};
  return {lireStatut(rogner(sortie.substr(saut + 1))), std::string(rogner(sortie.substr(0, saut)))};
}

}  // namespace okavix::mises_a_jour
