// The complete list of native commands the page can invoke. Adding a command is one entry.
#include <utility>

#include "main/commandes_cle.hpp"
#include "fichiers/ecriture_par_morceaux.hpp"
#include "fichiers/export_fichier.hpp"
#include "fichiers/nom_fichier.hpp"
#include "main/commandes.hpp"
#include "mises_a_jour/commandes_maj.hpp"
#include "platform/cle_systeme.hpp"
#include "platform/plateforme.hpp"
#include "wifi/commandes_wifi.hpp"

namespace okavix {

namespace {

using enum TypeArgument;

// Builds the save request from the four arguments read under the same names the table entry
// declares. On success it answers the saved path converted to UTF-8 text; on failure it answers
// the error text from the result.
Reponse enregistrerFichierLocal(const Arguments& a, ContexteCommande&) {
  auto resultat = fichiers::enregistrerFichierLocal(
      {a.texte("dossierApp"), a.texte("nomFichier"), a.texte("contenuBase64"), a.booleen("ouvrirApres")});
  if (!resultat) return erreur(resultat.erreur());
  return plateforme::cheminEnUtf8(resultat.valeur());
}

// Starts a chunked write and answers its identifier. The page must pass that identifier back as
// "ecriture" to the add, finish or abandon commands, which all use the same shared registry
// returned by fichiers::ecrituresEnCours().
Reponse ouvrirEcritureFichierLocal(const Arguments& a, ContexteCommande&) {
  auto identifiant = fichiers::ecrituresEnCours().ouvrir({a.texte("dossierApp"), a.texte("nomFichier")});
  if (!identifiant) return erreur(identifiant.erreur());
  return identifiant.valeur();
}

// Appends one base64 chunk to the write named by "ecriture". It answers nothing on success, so the
// page may send the next chunk; calls must come after the open and before the finish or abandon.
Reponse ajouterEcritureFichierLocal(const Arguments& a, ContexteCommande&) {
  if (auto ajout = fichiers::ecrituresEnCours().ajouter(a.texte("ecriture"), a.texte("contenuBase64")); !ajout) {
    return erreur(ajout.erreur());
  }
  return std::nullopt;
}

// Closes the write named by "ecriture" and answers its final path as UTF-8, in the same way the
// one-shot save does.
Reponse terminerEcritureFichierLocal(const Arguments& a, ContexteCommande&) {
  auto chemin = fichiers::ecrituresEnCours().terminer(a.texte("ecriture"), a.booleen("ouvrirApres"));
  if (!chemin) return erreur(chemin.erreur());
  return plateforme::cheminEnUtf8(chemin.valeur());
}

// The result of abandonner is not used, so the page always gets an empty answer, whether or not
// the identifier was known.
Reponse abandonnerEcritureFichierLocal(const Arguments& a, ContexteCommande&) {
  fichiers::ecrituresEnCours().abandonner(a.texte("ecriture"));
  return std::nullopt;
}

Reponse ouvrirUrlExterne(const Arguments& a, ContexteCommande&) {
  if (auto ouverture = fichiers::ouvrirUrlExterne(a.texte("url")); !ouverture) return erreur(ouverture.erreur());
  return std::nullopt;
}

// Every Wi-Fi command works on c.wifi, the state held by the command context, so all of them act
// on one server across calls. Here the port is read as a 16-bit integer argument.
Reponse demarrerServeurWifi(const Arguments& a, ContexteCommande& c) {
  return wifi::demarrerServeurWifi(c.wifi, a.entier16("port"), a.texte("snapshotJson"));
}

Reponse etatServeurWifi(const Arguments&, ContexteCommande& c) {
  return wifi::etatServeurWifi(c.wifi);
}

Reponse arreterServeurWifi(const Arguments&, ContexteCommande& c) {
  wifi::arreterServeurWifi(c.wifi);
  return std::nullopt;
}

Reponse majSnapshotWifi(const Arguments& a, ContexteCommande& c) {
  return wifi::majSnapshotWifi(c.wifi, a.texte("snapshotJson"));
}

Reponse majDifferenceWifi(const Arguments& a, ContexteCommande& c) {
  return wifi::majDifferenceWifi(c.wifi, a.texte("base"), a.texte("differenceJson"));
}

Reponse tirerMutationsWifi(const Arguments&, ContexteCommande& c) {
  return wifi::tirerMutationsWifi(c.wifi);
}

Reponse confirmerMutationsWifi(const Arguments& a, ContexteCommande& c) {
  return wifi::confirmerMutationsWifi(c.wifi, a.texte("lot"));
}

Reponse revoquerSessionWifi(const Arguments& a, ContexteCommande& c) {
  wifi::revoquerSessionWifi(c.wifi, a.texte("token"));
  return std::nullopt;
}

Reponse definirCleEtatWifi(const Arguments& a, ContexteCommande& c) {
  return wifi::definirCleEtatWifi(c.wifi, a.texte("cleBase64"));
}

// c.imprimerPdf is tested first because the context can lack it when there is no application
// window, and it must never be called empty. The PDF is then decoded strictly from base64, so a
// bad payload is refused before anything is printed.
Reponse imprimerPdf(const Arguments& a, ContexteCommande& c) {
  if (!c.imprimerPdf) return erreur("Impression indisponible sans la fenêtre de l'application.");
  auto octets = fichiers::decoderBase64Strict(a.texte("contenuBase64"));
  if (!octets) return erreur(octets.erreur());
  return c.imprimerPdf(a.texte("titre"), octets.valeur());
}

// Copies the platform's compile-time name into an owned string so it can be sent as the answer.
Reponse plateformeHote(const Arguments&, ContexteCommande&) { return std::string(plateforme::kNomPlateforme); }

Reponse verifierManifesteMajHttp(const Arguments& a, ContexteCommande&) {
  return mises_a_jour::verifierManifesteMajHttp(a.texte("url"));
}

// The three texts fill DemandeInstalleur in its field order: url, nomFichier, sha256Attendu.
Reponse telechargerEtLancerMajExe(const Arguments& a, ContexteCommande&) {
  return mises_a_jour::telechargerEtLancerMaj({a.texte("url"), a.texte("nomFichier"), a.texte("sha256Attendu")});
}

// Both key commands go through the system key protector that plateforme provides. This one seals a
// base64 key, and deprotegerCle opens a base64 blob.
Reponse protegerCle(const Arguments& a, ContexteCommande&) {
  return cle::protegerCle(plateforme::protecteurCleSysteme(), a.texte("cleBase64"));
}

Reponse deprotegerCle(const Arguments& a, ContexteCommande&) {
  return cle::deprotegerCle(plateforme::protecteurCleSysteme(), a.texte("blobBase64"));
}

}  // namespace

// The table is built once, on the first call, as a function-local static whose initialisation is
// thread-safe. It is returned by reference, so its entries live for the whole program. Each entry
// holds the command name the page sends, the argument names with their types, the thread it runs
// on, and the handler. Handlers read their arguments by these same names, so renaming an argument
// means changing both places. Only the update and key commands are Fil::Tache; all the others run
// on Fil::Principal.
const std::vector<Commande>& tableDesCommandes() {
  static const std::vector<Commande> table{
      {"enregistrer_fichier_local",
       {{"dossierApp", Texte}, {"nomFichier", Texte}, {"contenuBase64", Texte}, {"ouvrirApres", Booleen}},
       Fil::Principal,
       enregistrerFichierLocal},
      {"ouvrir_ecriture_fichier_local", {{"dossierApp", Texte}, {"nomFichier", Texte}}, Fil::Principal, ouvrirEcritureFichierLocal},
      {"ajouter_ecriture_fichier_local", {{"ecriture", Texte}, {"contenuBase64", Texte}}, Fil::Principal, ajouterEcritureFichierLocal},
      {"terminer_ecriture_fichier_local", {{"ecriture", Texte}, {"ouvrirApres", Booleen}}, Fil::Principal, terminerEcritureFichierLocal},
      {"abandonner_ecriture_fichier_local", {{"ecriture", Texte}}, Fil::Principal, abandonnerEcritureFichierLocal},
      {"ouvrir_url_externe", {{"url", Texte}}, Fil::Principal, ouvrirUrlExterne},
      {"demarrer_serveur_wifi", {{"port", Entier16}, {"snapshotJson", Texte}}, Fil::Principal, demarrerServeurWifi},
      {"etat_serveur_wifi", {}, Fil::Principal, etatServeurWifi},
      {"arreter_serveur_wifi", {}, Fil::Principal, arreterServeurWifi},
      {"maj_snapshot_wifi", {{"snapshotJson", Texte}}, Fil::Principal, majSnapshotWifi},
      {"maj_difference_wifi", {{"base", Texte}, {"differenceJson", Texte}}, Fil::Principal, majDifferenceWifi},
      {"tirer_mutations_wifi", {}, Fil::Principal, tirerMutationsWifi},
      {"confirmer_mutations_wifi", {{"lot", Texte}}, Fil::Principal, confirmerMutationsWifi},
      {"revoquer_session_wifi", {{"token", Texte}}, Fil::Principal, revoquerSessionWifi},
      {"definir_cle_etat_wifi", {{"cleBase64", Texte}}, Fil::Principal, definirCleEtatWifi},
      {"plateforme_hote", {}, Fil::Principal, plateformeHote},
      {"imprimer_pdf", {{"titre", Texte}, {"contenuBase64", Texte}}, Fil::Principal, imprimerPdf},
      {"verifier_manifeste_maj_http", {{"url", Texte}}, Fil::Tache, verifierManifesteMajHttp},
      {"telecharger_et_lancer_maj_exe",
       {{"url", Texte}, {"nomFichier", Texte}, {"sha256Attendu", Texte}},
       Fil::Tache,
       telechargerEtLancerMajExe},
      // Tasks: a keyring that is slow to answer never holds the window.
      {"proteger_cle", {{"cleBase64", Texte}}, Fil::Tache, protegerCle},
      {"deproteger_cle", {{"blobBase64", Texte}}, Fil::Tache, deprotegerCle},
  };
  return table;
}

}  // namespace okavix
