/*
 * Decides whether a Host header value names this machine. It lowercases the value, splits off a
 * bracketed IPv6 address or a trailing port, and drops one final dot. It then accepts address
 * literals, localhost names, or the machine's own name. The helpers check syntax only.
 */
#include "wifi/http/hote_autorise.hpp"

#include <string>

#include "wifi/http/texte_wifi.hpp"

namespace okavix::wifi {

namespace {

bool estChiffre(char c) { return c >= '0' && c <= '9'; }

// One to five digits; the value itself is not bounded, so "99999" passes.
bool portValide(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  for (char c : port) {
    if (!estChiffre(c)) return false;
  }
  return true;
}

// Four parts of one to three digits, each at most 255, joined by single dots; leading zeros pass.
// "1.2.3" and "1.2.3.4.5" fail, and "1234.0.0.1" fails at its fourth digit.
bool estIpv4(std::string_view nom) {
  for (int partie = 0; partie < 4; ++partie) {
    if (partie > 0) {
      if (nom.empty() || nom.front() != '.') return false;
      nom.remove_prefix(1);
    }
    std::size_t chiffres = 0;
    unsigned valeur = 0;
    while (chiffres < nom.size() && estChiffre(nom[chiffres]) && chiffres < 3) {
      valeur = valeur * 10 + static_cast<unsigned>(nom[chiffres] - '0');
      ++chiffres;
    }
    if (chiffres == 0 || valeur > 255) return false;
    nom.remove_prefix(chiffres);
  }
  return nom.empty();
}

// Checks characters only: any text with a colon made of hex digits, colons and dots passes, such
// as "::1".
bool estIpv6(std::string_view nom) {
  if (nom.find(':') == std::string_view::npos) return false;
  for (char c : nom) {
    const bool hex = estChiffre(c) || (c >= 'a' && c <= 'f');
    if (!hex && c != ':' && c != '.') return false;
  }
  return true;
}

}  // namespace

bool hoteAutorise(std::string_view hote, std::string_view nomMachine) {
  const std::string valeur = minusculesAscii(hote);
  std::string_view nom = valeur;
  if (nom.starts_with('[')) {
    const std::size_t fin = nom.find(']');
    if (fin == std::string_view::npos) return false;
    const std::string_view reste = nom.substr(fin + 1);
    // After the closing bracket, only nothing or ":port" is allowed.
    if (!reste.empty() && !(reste.front() == ':' && portValide(reste.substr(1)))) return false;
    return estIpv6(nom.substr(1, fin - 1));
  }
  // The first colon splits off the port, so an unbracketed IPv6 such as "::1" is refused because
  // ":1" is not a valid port.
  if (const std::size_t deuxPoints = nom.find(':'); deuxPoints != std::string_view::npos) {
    if (!portValide(nom.substr(deuxPoints + 1))) return false;
    nom = nom.substr(0, deuxPoints);
  }
  // One final dot is dropped, so "localhost." is accepted.
  if (nom.ends_with('.')) nom.remove_suffix(1);
  if (nom.empty()) return false;
  if (estIpv4(nom)) return true;
  if (nom == "localhost" || nom.ends_with(".localhost")) return true;
  // A host name given with its domain also answers to its first label (its mDNS name is that label
  // followed by ".local").
  std::string machine = minusculesAscii(nomMachine);
  if (machine.ends_with('.')) machine.pop_back();
  if (machine.empty()) return false;
  // For example, the machine name "Poste.Bureau.lan." gives "poste.bureau.lan" and the first label
  // "poste". Each of them is accepted alone or followed by ".local".
  const std::string court = machine.substr(0, machine.find('.'));
  return nom == machine || nom == machine + ".local" || nom == court || nom == court + ".local";
}

}  // namespace okavix::wifi
