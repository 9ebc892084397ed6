// libFuzzer target: arbitrary bytes through the request reader, then through the router and the API
// on a small office state. The first input byte sets how many bytes each read returns, so requests
// split at every possible place are tried.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "wifi/etat/etat_collaboration.hpp"
#include "wifi/http/reponse_http.hpp"
#include "wifi/http/requete_http.hpp"
#include "wifi/api/routeur_wifi.hpp"
#include "wifi/http/texte_wifi.hpp"
#include "wifi/wifi_runtime.hpp"

using namespace okavix;
using namespace okavix::wifi;

namespace {

constexpr std::uint64_t kMaintenant = 1'767'225'600'000;

EtatCollaboration etatDeDepart() {
  EtatCollaboration etat;
  appliquerSnapshot(etat, Json::parse(R"({
    "structure": {"nomOrganisme": "ONG"},
    "comptes": [
      {"id": "c1", "identifiant": "awa", "role": "gestionnaire", "actif": true, "pin_hash_hex": "p",
       "mot_de_passe_hash_hex": "m", "sel_hex": "s"},
      {"id": "c2", "identifiant": "neuf", "actif": true, "premier_acces": true, "pin_hash_hex": "p"}],
    "invitations": [{"code": "123456", "collaborateur_id": "c2", "statut": "active", "expire_le_ms": 1}],
    "tables": {"permanences_ecoute_juridique": [{"id": "e1", "version_enregistrement": 2}],
               "fonds_aide_juridique": 5},
    "tombstones": []})"));
  // A known token so that fuzzed requests can get past the session check.
  etat.sessions.push_back({"t", "c1", "awa", "", "gestionnaire", "", kMaintenant, kMaintenant, kMaintenant + 1000, false});
  return etat;
}

WifiRuntime& runtime() {
  static WifiRuntime* r = [] {
    // The program's file lookup, reduced to an entry page: page requests go through the marker.
    auto* nouveau = new WifiRuntime([](std::string_view) -> std::optional<FichierFront> {
      return FichierFront{"<html><head><title>x</title></head><body></body></html>", "text/html"};
    });
    nouveau->horloge = [] { return kMaintenant; };
    nouveau->dossierDonnees = [] { return std::optional<std::filesystem::path>(); };  // no file writes
    nouveau->cleEtat = wifi::CleEtat{};  // handed over, as at a usual start: changes reach their handlers
    return nouveau;
  }();
  return *r;
}

void verifier(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  if (taille == 0) return 0;
  const std::size_t morceau = static_cast<std::size_t>(donnees[0]) * 16 + 1;
  const std::string_view flux(reinterpret_cast<const char*>(donnees + 1), taille - 1);
  std::size_t position = 0;
  const SourceOctets source = [&](char* tampon, std::size_t capacite) -> std::ptrdiff_t {
    const std::size_t n = std::min({capacite, morceau, flux.size() - position});
    std::copy_n(flux.data() + position, n, tampon);
    position += n;
    return static_cast<std::ptrdiff_t>(n);
  };
  const auto requete = lireRequete(source);
  if (!requete) return 0;

  verifier(requete->corps.size() <= kCorpsMax);
  verifier(!requete->methode.empty());
  verifier(utf8Valide(requete->chemin) == requete->chemin);
  verifier(requete->methode.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos);

  WifiRuntime& r = runtime();
  {
    std::lock_guard verrou(r.verrou);
    r.etat = etatDeDepart();
  }
  const ReponseHttp reponse = traiterRequete(*requete, r);
  const std::string entete = enTeteReponse(reponse);
  if (reponse.code == 304) {
    // Not modified: no body, so no content headers, and only for a request that named a tag.
    verifier(reponse.tailleCorps() == 0 && entete.find("Content-Length") == std::string::npos);
    verifier(!requete->siAucuneCorrespondance.empty() && entete.find("\r\nETag: W/\"") != std::string::npos);
  } else {
    verifier(entete.find("Content-Length: " + std::to_string(reponse.tailleCorps()) + "\r\n") != std::string::npos);
  }
  verifier(raison(reponse.code) != "Internal Server Error");
  if (reponse.typeContenu.starts_with("application/json")) {
    verifier(!Json::parse(reponse.corpsComplet(), nullptr, false).is_discarded());
  }
  return 0;
}
