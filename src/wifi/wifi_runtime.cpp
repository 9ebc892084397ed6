#include "wifi/wifi_runtime.hpp"

#include <chrono>
#include <utility>

#include "platform/plateforme.hpp"
#include "platform/sockets.hpp"
#include "wifi/reseau/adresse_reseau.hpp"
#include "wifi/etat/fichier_etat.hpp"
#include "wifi/etat/regles_session.hpp"

namespace okavix {

WifiRuntime::WifiRuntime(wifi::ChercherFichierFront chercherFichier)
    : chercherFichierFront(std::move(chercherFichier)),
      horloge(wifi::maintenantSystemeMs),
      nomMachine(wifi::nomMachineSysteme()),
      dossierDonnees(plateforme::dossierDonneesLocales) {}

WifiRuntime::~WifiRuntime() {
  enCours = false;
  if (filAccept.joinable()) filAccept.join();
  // Connection threads hold a reference to this object: wake them all (their reads and writes fail at
  // once) and wait until the last one is gone.
  {
    std::lock_guard garde(verrouSockets);
    for (const auto& [s, connexion] : socketsOuverts) plateforme::interrompre(s);
  }
  while (connexionsOuvertes.load() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

namespace wifi {

void sauvegarderEtat(WifiRuntime& runtime) {
  if (const auto sauvegarde = preparerSauvegarde(runtime)) ecrireSauvegarde(runtime, *sauvegarde);
}

std::optional<SauvegardePreparee> preparerSauvegarde(WifiRuntime& runtime) {
  // The file may hold changes not yet stored by the owner: it is read before anything replaces it.
  assurerEtatCharge(runtime);
  const auto dossier = runtime.dossierDonnees();
  if (!dossier) return std::nullopt;
  std::optional<Json> scellees;
  if (runtime.cleEtat) {
    scellees = scellerMutations(runtime.etat.mutationsEnAttente, *runtime.cleEtat);
    if (!scellees) return std::nullopt;  // never in clear: the file keeps its last content
  }
  return SauvegardePreparee{cheminFichierEtatApplication(*dossier), contenuFichierEtat(runtime.etat, scellees),
                            ++runtime.sauvegardesPreparees};
}

void ecrireSauvegarde(WifiRuntime& runtime, const SauvegardePreparee& sauvegarde) {
  std::lock_guard verrou(runtime.verrouFichierEtat);
  // A later content holds everything this one does: writing this one would go back in time.
  if (sauvegarde.numero <= runtime.sauvegardeEcrite) return;
  ecrireFichierEtat(sauvegarde.chemin, sauvegarde.contenu);
  runtime.sauvegardeEcrite = sauvegarde.numero;
}

void compterHistorique(WifiRuntime& runtime) {
  const std::size_t octets = runtime.etat.octetsHistorique();
  if (octets >= runtime.octetsHistoriqueComptes) {
    runtime.octetsEnMemoire += octets - runtime.octetsHistoriqueComptes;
  } else {
    runtime.octetsEnMemoire -= runtime.octetsHistoriqueComptes - octets;
  }
  runtime.octetsHistoriqueComptes = octets;
}

void chargerEtat(WifiRuntime& runtime) {
  const auto dossier = runtime.dossierDonnees();
  if (!dossier) return;
  if (auto fichier = lireFichierEtat(cheminFichierEtatApplication(*dossier))) {
    fusionnerFichierEtat(runtime.etat, *fichier, runtime.horloge());
  }
  runtime.etat.fichierDejaCharge = true;  // a file written later is a copy of memory
  if (runtime.cleEtat) ouvrirAvecLaCle(runtime);
}

std::size_t ouvrirAvecLaCle(WifiRuntime& runtime) {
  const std::size_t illisibles = ouvrirMutationsConservees(runtime.etat, *runtime.cleEtat);
  runtime.etat.mutationsLuesEnClair.clear();  // sealed with the rest at the next write
  return illisibles;
}

void assurerEtatCharge(WifiRuntime& runtime) {
  if (!runtime.etat.fichierDejaCharge) chargerEtat(runtime);
}

Json statutServeur(WifiRuntime& runtime) {
  const bool actif = runtime.enCours.load();
  const EtatCollaboration& etat = runtime.etat;
  return Json{{"actif", actif},
              {"ip", etat.ip},
              {"port", etat.port},
              {"url_base", actif ? "http://" + etat.ip + ":" + std::to_string(etat.port) : std::string()},
              {"sessions", sessionsActives(etat, runtime.horloge())},
              {"revision", etat.revision}};
}

}  // namespace wifi

}  // namespace okavix
