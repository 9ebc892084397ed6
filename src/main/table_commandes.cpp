// The complete list of native commands the page can invoke. Adding a command is one entry.
#include <utility>

#include "fichiers/export_fichier.hpp"
#include "main/commandes.hpp"

namespace okavix {

namespace {

using enum TypeArgument;

Reponse enregistrerFichierLocal(const Arguments& a, ContexteCommande&) {
  auto resultat = fichiers::enregistrerFichierLocal(
      {a.texte("dossierApp"), a.texte("nomFichier"), a.texte("contenuBase64"), a.booleen("ouvrirApres")});
  if (resultat.index() == 1) return Reponse::echec(std::get<1>(resultat));
  return Reponse::succes(std::get<0>(resultat).string());
}

Reponse ouvrirUrlExterne(const Arguments& a, ContexteCommande&) {
  if (auto erreur = fichiers::ouvrirUrlExterne(a.texte("url"))) return Reponse::echec(*erreur);
  return Reponse::vide();
}

}  // namespace

const std::vector<Commande>& tableDesCommandes() {
  static const std::vector<Commande> table{
      {"enregistrer_fichier_local",
       {{"dossierApp", Texte}, {"nomFichier", Texte}, {"contenuBase64", Texte}, {"ouvrirApres", Booleen}},
       Fil::Principal,
       enregistrerFichierLocal},
      {"ouvrir_url_externe", {{"url", Texte}}, Fil::Principal, ouvrirUrlExterne},
  };
  return table;
}

}  // namespace okavix
