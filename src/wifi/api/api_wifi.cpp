#include "wifi/api/api_wifi.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "wifi/etat/differences.hpp"
#include "wifi/etat/horloge.hpp"
#include "wifi/etat/regles_session.hpp"
#include "wifi/etat/tables_modules.hpp"
#include "wifi/http/borne_analyse_json.hpp"
#include "wifi/http/texte_wifi.hpp"
#include "wifi/http/validateurs_http.hpp"

namespace okavix::wifi {

namespace {

std::string identifiantNormalise(const Json& objet) { return minusculesUnicode(champTexte(objet, "identifiant")); }

Json* compteParIdentifiant(EtatCollaboration& etat, const std::string& identifiant) {
  for (Json& compte : etat.comptes) {
    if (compte.is_object() && identifiantNormalise(compte) == identifiant) return &compte;
  }
  return nullptr;
}

bool aMotDePasse(const Json& compte) { return !champTexte(compte, "mot_de_passe_hash_hex").empty(); }

std::string texteOu(const Json& objet, std::string_view cle, std::string_view parDefaut) {
  if (objet.is_object()) {
    const auto it = objet.find(cle);
    if (it != objet.end() && it->is_string()) return it->get<std::string>();
  }
  return std::string(parDefaut);
}

ReponseHttp refus(const Resultat<Json>& verification) { return reponseErreur(401, verification.erreur()); }

/**
 * `base_version` as a client may send it: a non-negative whole number, also written as 3.0 or "3".
 * Anything else, or a value past what a browser counts exactly (2^53), does not count.
 */
std::optional<std::uint64_t> versionDeBase(const Json& corps) {
  constexpr std::uint64_t kEntierExactMax = std::uint64_t{1} << 53;
  const auto it = corps.is_object() ? corps.find("base_version") : corps.end();
  if (!corps.is_object() || it == corps.end()) return std::nullopt;
  std::optional<std::uint64_t> valeur;
  if (it->is_number_unsigned() || it->is_number_integer()) {
    valeur = champEntier(corps, "base_version");
  } else if (it->is_number_float()) {
    const double d = it->get<double>();
    if (d >= 0 && d <= static_cast<double>(kEntierExactMax) && d == std::floor(d)) valeur = static_cast<std::uint64_t>(d);
  } else if (it->is_string()) {
    const std::string texte = rogner(it->get<std::string>());
    std::uint64_t n = 0;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), n);
    if (!texte.empty() && erreur == std::errc() && fin == texte.data() + texte.size()) valeur = n;
  }
  if (valeur && *valeur > kEntierExactMax) return std::nullopt;
  return valeur;
}

/** The list of `table` in the map, created when missing; null when the entry is not a list. */
Json* listeDeTable(EtatCollaboration& etat, const std::string& table, bool creer) {
  auto it = etat.tables.find(table);
  if (it == etat.tables.end()) {
    if (!creer) return nullptr;
    it = etat.tables.emplace(table, Json::array()).first;
  }
  return it->is_array() ? &*it : nullptr;
}

bool memeId(const Json& element, const std::string& id) {
  return element.is_object() && element.contains("id") && element["id"].is_string() && element["id"] == id;
}

/** True when one was there. */
bool retirerTombstones(EtatCollaboration& etat, const std::string& table, const std::string& id) {
  if (!etat.tombstones.is_array()) etat.tombstones = Json::array();
  return std::erase_if(etat.tombstones.get_ref<Json::array_t&>(), [&](const Json& t) {
           return champTexte(t, "table") == table && t.is_object() && t.contains("id") && t["id"] == id;
         }) > 0;
}

ReponseHttp conflitVersion(const EtatCollaboration& etat, const Json& courant) {
  return reponseJson(409, {{"ok", false},
                           {"conflict", true},
                           {"erreur", "Conflit de version : cette fiche a été modifiée ailleurs."},
                           {"current", courant},
                           {"revision", etat.revision}});
}

ReponseHttp supprimer(ContexteApi& c, const Json& corps, const std::string& table, const std::string& opUuid,
                      const std::string& utilisateur, const std::string& instant) {
  EtatCollaboration& etat = c.etat;
  const std::string id = champTexte(corps, "id");
  if (id.empty()) return reponseErreur(400, "Identifiant à supprimer manquant.");
  // A deletion made from an older version (offline, or while someone edited) must not wipe the
  // later edit: as for an upsert, the collaborator gets the current record and chooses.
  const auto versionBase = versionDeBase(corps);
  if (Json* liste = listeDeTable(etat, table, false)) {
    auto& elements = liste->get_ref<Json::array_t&>();
    const auto trouve = std::find_if(elements.begin(), elements.end(), [&](const Json& r) { return memeId(r, id); });
    if (trouve != elements.end() && versionBase && !champVrai(corps, "force") &&
        *versionBase < champEntier(*trouve, "version_enregistrement").value_or(1)) {
      return conflitVersion(etat, *trouve);
    }
    std::erase_if(elements, [&](const Json& r) { return memeId(r, id); });
  }
  etat.tablesModifiees();
  retirerTombstones(etat, table, id);
  etat.tombstones.push_back({{"table", table}, {"id", id}, {"deleted_at", instant}, {"deleted_by", utilisateur}});
  retenirOperation(etat, opUuid, c.maintenantMs);
  MutationEnAttente mutation{opUuid, MutationEnAttente::Type::Delete, table, Json(), id, utilisateur};
  mutation.versionBase = versionBase;
  mettreEnAttente(etat, std::move(mutation));
  ++etat.revision;
  noterFicheRetiree(etat, table, id);
  noterTombstoneEcrit(etat, table, id);
  c.sauvegarder();
  return reponseJson(200, {{"ok", true}, {"revision", etat.revision}});
}

ReponseHttp enregistrer(ContexteApi& c, const Json& corps, const std::string& table, const std::string& opUuid,
                        const std::string& utilisateur, const std::string& instant) {
  EtatCollaboration& etat = c.etat;
  if (!corps.contains("record") || !corps["record"].is_object()) return reponseErreur(400, "Enregistrement manquant.");
  Json record = corps["record"];
  const std::string id = champTexte(record, "id");
  if (id.empty()) return reponseErreur(400, "Identifiant d'enregistrement manquant.");
  const auto versionBase = versionDeBase(corps);
  const bool force = champVrai(corps, "force");

  Json* liste = listeDeTable(etat, table, true);
  if (liste == nullptr) return reponseErreur(400, "Table « " + table + " » illisible sur l'appareil maître.");
  auto& elements = liste->get_ref<Json::array_t&>();
  const auto trouve = std::find_if(elements.begin(), elements.end(), [&](const Json& r) { return memeId(r, id); });

  std::uint64_t nouvelleVersion = 1;
  std::string creeLe = instant;
  if (trouve != elements.end()) {
    const std::uint64_t actuelle = champEntier(*trouve, "version_enregistrement").value_or(1);
    if (versionBase && !force && *versionBase < actuelle) return conflitVersion(etat, *trouve);
    nouvelleVersion = std::max(actuelle, versionBase.value_or(0)) + 1;
    if (trouve->contains("cree_le") && (*trouve)["cree_le"].is_string()) creeLe = (*trouve)["cree_le"];
  }
  record["version_enregistrement"] = nouvelleVersion;
  record["op_uuid"] = opUuid;
  record["cree_le"] = creeLe;
  record["modifie_le"] = instant;
  record["est_formation"] = false;
  if (trouve != elements.end()) {
    *trouve = record;
  } else {
    elements.push_back(record);
  }
  etat.tablesModifiees();
  const bool tombstoneRetire = retirerTombstones(etat, table, id);
  retenirOperation(etat, opUuid, c.maintenantMs);
  mettreEnAttente(etat, {opUuid, MutationEnAttente::Type::Upsert, table, record, "", utilisateur});
  ++etat.revision;
  noterFicheEcrite(etat, table, id);
  if (tombstoneRetire) noterTombstoneRetire(etat, table, id);
  c.sauvegarder();
  return reponseJson(200, {{"ok", true}, {"record", std::move(record)}, {"revision", etat.revision}});
}

}  // namespace

bool imbricationDepasse(std::string_view json, std::size_t profondeurMax) {
  std::size_t profondeur = 0;
  bool dansTexte = false;
  bool echappement = false;
  for (const char c : json) {
    if (dansTexte) {
      if (echappement) {
        echappement = false;
      } else if (c == '\\') {
        echappement = true;
      } else if (c == '"') {
        dansTexte = false;
      }
      continue;
    }
    if (c == '"') {
      dansTexte = true;
    } else if (c == '{' || c == '[') {
      if (++profondeur > profondeurMax) return true;
    } else if ((c == '}' || c == ']') && profondeur > 0) {
      --profondeur;
    }
  }
  return false;
}

namespace {
bool corpsAnalysable(std::string_view corps) {
  return !imbricationDepasse(corps, kProfondeurCorpsMax) && corps.find('\0') == std::string_view::npos;
}
}  // namespace

std::size_t borneCorpsJson(std::string_view corps) { return corpsAnalysable(corps) ? borneAnalyseJson(corps) : 0; }

Json corpsJson(std::string_view corps) {
  // Parsing itself does not recurse, but copying, comparing and serialising a value do: a body nested
  // deeper than any real request could overflow a thread's stack later, so it counts as no JSON at all.
  // The depth is checked by one pass over the bytes before parsing; a parser callback would do it too,
  // but makes the parser's work grow with the square of the number of values.
  // JSON text never holds a raw NUL byte either; the parser would take one for the end of the text
  // and read what comes before it as the whole body.
  if (!corpsAnalysable(corps)) return Json::object();
  Json json = Json::parse(corps, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return Json::object();
  return json;
}

std::string valeurRequete(std::string_view chaineRequete, std::string_view cle) {
  while (true) {
    const std::size_t et = chaineRequete.find('&');
    const std::string_view morceau = chaineRequete.substr(0, et);
    const std::size_t egal = morceau.find('=');
    if (morceau.substr(0, egal) == cle) {
      return egal == std::string_view::npos ? std::string() : decoderComposant(morceau.substr(egal + 1));
    }
    if (et == std::string_view::npos) return {};
    chaineRequete.remove_prefix(et + 1);
  }
}

std::optional<ReponseHttp> refusAvantAnalyse(ContexteApi& c, bool connexion) {
  const GardeAcces& garde = c.etat.garde;
  std::uint64_t attente =
      garde.parAdresse.attente(std::string(connexion ? kPrefixeConnexion : kPrefixeRejoindre) + c.adressePair, c.maintenantMs);
  if (!connexion) attente = std::max(attente, garde.bureau.attente(kCleBureau, c.maintenantMs));
  if (attente == 0) return std::nullopt;
  return reponseErreur(429, messageTropDeTentatives(attente));
}

ReponseHttp apiInfo(ContexteApi& c) {
  const EtatCollaboration& etat = c.etat;
  return reponseJson(200, {{"mode_principal", true},
                           {"app_nom", etat.appNom},
                           {"app_version", etat.appVersion},
                           {"structure_nom", texteOu(etat.structure, "nomOrganisme", "Mon Entreprise")},
                           {"revision", etat.revision}});
}

ReponseHttp apiSalt(ContexteApi& c, std::string_view chaineRequete) {
  // Under the sign-in's address limit: an unknown name counts as a failed sign-in, so that accounts
  // (and which of them signs in with a PIN alone) cannot be listed at thousands of names a second.
  const std::string clePair = std::string(kPrefixeConnexion) + c.adressePair;
  if (const std::uint64_t attente = c.etat.garde.parAdresse.attente(clePair, c.maintenantMs)) {
    return reponseErreur(429, messageTropDeTentatives(attente));
  }
  const std::string identifiant = minusculesUnicode(rogner(valeurRequete(chaineRequete, "identifiant")));
  const Json* compte = compteParIdentifiant(c.etat, identifiant);
  if (compte == nullptr) {
    c.etat.garde.parAdresse.echec(clePair, c.maintenantMs);
    return reponseErreur(404, "Identifiant collaborateur introuvable sur l'appareil maître.");
  }
  if (!champVrai(*compte, "actif")) return reponseErreur(403, "Ce compte a été révoqué par le Propriétaire.");
  return reponseJson(200, {{"ok", true},
                           {"sel_hex", champTexte(*compte, "sel_hex")},
                           {"a_mot_de_passe", aMotDePasse(*compte)},
                           {"premier_acces", champVrai(*compte, "premier_acces")}});
}

namespace {

void changerStatutInvitation(EtatCollaboration& etat, Json& invitation, const std::string& statut) {
  invitation["statut"] = statut;
  etat.invitationsModifiees = true;
  const std::string code = champTexte(invitation, "code");
  if (!code.empty()) etat.statutsInvitationsModifies[code] = statut;
}

ReponseHttp rejoindre(ContexteApi& c, const Json& corps) {
  EtatCollaboration& etat = c.etat;
  const std::string code = rogner(champTexte(corps, "code"));
  Json* invitation = nullptr;
  for (Json& i : etat.invitations) {
    if (i.is_object() && i.contains("code") && i["code"].is_string() && i["code"] == code) {
      invitation = &i;
      break;
    }
  }
  if (invitation == nullptr) return reponseErreur(404, "Code d'invitation introuvable sur l'appareil maître.");
  const std::string statut = champTexte(*invitation, "statut");
  if (statut == "consommee") return reponseErreur(400, "Cette invitation a déjà été utilisée.");
  if (statut == "annulee") return reponseErreur(400, "Cette invitation a été annulée.");
  const auto expire = champEntier(*invitation, "expire_le_ms");
  if (expire && *expire > 0 && *expire < c.maintenantMs) {
    changerStatutInvitation(etat, *invitation, "expiree");
    c.sauvegarder();
    return reponseErreur(400, "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.");
  }
  // An empty reference on the invitation matches nothing (an account without id is not "the" account).
  const std::string collaborateurId = champTexte(*invitation, "collaborateur_id");
  const std::string identifiant = identifiantNormalise(*invitation);
  const Json* compte = nullptr;
  for (const Json& candidat : etat.comptes) {
    if (!candidat.is_object()) continue;
    if ((!collaborateurId.empty() && champTexte(candidat, "id") == collaborateurId) ||
        (!identifiant.empty() && identifiantNormalise(candidat) == identifiant)) {
      compte = &candidat;
      break;
    }
  }
  if (compte == nullptr) return reponseErreur(404, "Compte collaborateur associé introuvable.");
  if (!champVrai(*compte, "actif")) return reponseErreur(403, "Ce compte collaborateur a été révoqué.");
  changerStatutInvitation(etat, *invitation, "reservee");
  c.sauvegarder();
  return reponseJson(200, {{"ok", true},
                           {"identifiant", champTexte(*compte, "identifiant")},
                           {"nom_complet", champTexte(*compte, "nom_complet")},
                           {"role", texteOu(*compte, "role", "operateur")},
                           {"premier_acces", champVrai(*compte, "premier_acces")},
                           {"a_mot_de_passe", aMotDePasse(*compte)},
                           {"sel_hex", champTexte(*compte, "sel_hex")}});
}

/**
 * Too many wrong codes: every invitation a colleague could still join with is cancelled, with the
 * reason, which the owner's team screen shows once the owner device has pulled it.
 */
void annulerInvitationsVivantes(ContexteApi& c) {
  bool annulee = false;
  for (Json& invitation : c.etat.invitations) {
    if (!invitation.is_object()) continue;
    const std::string statut = champTexte(invitation, "statut");
    if (statut == "consommee" || statut == "annulee" || statut == "expiree") continue;
    invitation["motif_annulation"] = kMotifCodesErrones;
    changerStatutInvitation(c.etat, invitation, "annulee");
    annulee = true;
  }
  if (annulee) c.sauvegarder();
}

}  // namespace

ReponseHttp apiRejoindre(ContexteApi& c, const Json& corps) {
  // Six-digit codes: every refused join from a peer makes its next ones wait, so the million codes
  // cannot be tried within an invitation's 15 minutes. Successes do not reset the count (a peer
  // holding one valid code could otherwise keep guessing others). Wrong codes also count for the
  // whole office, whatever address they come from: past a handful every address waits, and past
  // more the live invitations are cancelled.
  GardeAcces& garde = c.etat.garde;
  const std::string clePair = std::string(kPrefixeRejoindre) + c.adressePair;
  const std::uint64_t attente =
      std::max(garde.parAdresse.attente(clePair, c.maintenantMs), garde.bureau.attente(kCleBureau, c.maintenantMs));
  if (attente > 0) return reponseErreur(429, messageTropDeTentatives(attente));
  ReponseHttp reponse = rejoindre(c, corps);
  if (reponse.code != 200) garde.parAdresse.echec(clePair, c.maintenantMs);
  if (reponse.code == 404 && !c.etat.invitations.empty()) {
    garde.bureau.echec(kCleBureau, c.maintenantMs);
    if (garde.bureau.echecs(kCleBureau, c.maintenantMs) % kCodesErronesAvantAnnulation == 0) annulerInvitationsVivantes(c);
  }
  return reponse;
}

ReponseHttp apiLogin(ContexteApi& c, const Json& corps) {
  EtatCollaboration& etat = c.etat;
  // Failures count per peer address and per account: a PIN cannot be guessed from one device, nor
  // from many devices against one account. Checked before any credential is compared.
  // A device that signed in to the account before (it shows the token it then received) skips the
  // account's wait: failures from other devices cannot lock the colleague out of his own phone. The
  // address limit holds for every device.
  GardeAcces& garde = etat.garde;
  const std::string clePair = std::string(kPrefixeConnexion) + c.adressePair;
  if (const std::uint64_t attente = garde.parAdresse.attente(clePair, c.maintenantMs)) {
    return reponseErreur(429, messageTropDeTentatives(attente));
  }
  const std::string identifiant = minusculesUnicode(rogner(champTexte(corps, "identifiant")));
  const std::string codeInvite = rogner(champTexte(corps, "code_invite"));
  const std::string appareil = corps.contains("device_label") && corps["device_label"].is_string()
                                   ? premiersCaracteres(corps["device_label"].get<std::string>(), 80)
                                   : std::string("Appareil collaborateur");
  Json* compte = compteParIdentifiant(etat, identifiant);
  if (compte == nullptr) {
    garde.parAdresse.echec(clePair, c.maintenantMs);
    return reponseErreur(401, "Identifiant introuvable sur l'appareil maître.");
  }
  const std::string jetonAppareil = champTexte(corps, "jeton_appareil");
  const bool appareilConnu = garde.appareils.connu(*compte, jetonAppareil);
  const std::string cleCompte = identifiant;
  if (!appareilConnu) {
    if (const std::uint64_t attente = garde.parCompte.attente(cleCompte, c.maintenantMs)) {
      return reponseErreur(429, messageTropDeTentatives(attente));
    }
  }
  const auto echec = [&](int code, std::string_view message) {
    garde.parAdresse.echec(clePair, c.maintenantMs);
    if (!appareilConnu) garde.parCompte.echec(cleCompte, c.maintenantMs);
    return reponseErreur(code, message);
  };
  if (!champVrai(*compte, "actif")) return echec(403, "Ce compte collaborateur a été révoqué par le Propriétaire.");
  if (!egauxTempsConstant(champTexte(corps, "pin_hash_hex"), champTexte(*compte, "pin_hash_hex"))) {
    return echec(401, "Code PIN incorrect.");
  }
  if (aMotDePasse(*compte) &&
      !egauxTempsConstant(champTexte(corps, "mot_de_passe_hash_hex"), champTexte(*compte, "mot_de_passe_hash_hex"))) {
    return echec(401, "Mot de passe incorrect.");
  }
  garde.parAdresse.reussite(clePair);
  // A known device's success leaves the account's count alone: it proves nothing about the guesses
  // made from elsewhere.
  if (!appareilConnu) garde.parCompte.reussite(cleCompte);
  if (champVrai(*compte, "premier_acces")) {
    // The client sends a 32-digit salt and 64-digit digests; anything else would be stored as the
    // account's credentials and lock its owner out.
    const IdentifiantsModifies nouveaux{champTexte(corps, "nouveau_sel_hex"), champTexte(corps, "nouveau_pin_hash_hex"),
                                        champTexte(corps, "nouveau_mdp_hash_hex")};
    if (!estHexMinuscule(nouveaux.selHex, 32) || !estHexMinuscule(nouveaux.pinHashHex, 64) ||
        !estHexMinuscule(nouveaux.motDePasseHashHex, 64)) {
      return reponseErreur(400,
                           "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) "
                           "et votre nouveau PIN à 6 chiffres.");
    }
    (*compte)["sel_hex"] = nouveaux.selHex;
    (*compte)["pin_hash_hex"] = nouveaux.pinHashHex;
    (*compte)["mot_de_passe_hash_hex"] = nouveaux.motDePasseHashHex;
    (*compte)["premier_acces"] = false;
    etat.comptesModifies = true;
    if (const std::string id = champTexte(*compte, "id"); !id.empty()) etat.identifiantsModifies[id] = nouveaux;
  }
  if (!codeInvite.empty()) {
    for (Json& invitation : etat.invitations) {
      if (invitation.is_object() && invitation.contains("code") && invitation["code"] == codeInvite) {
        changerStatutInvitation(etat, invitation, "consommee");
      }
    }
  }
  const std::string jeton = nouveauJeton();
  ouvrirSession(etat,
                {jeton, champTexte(*compte, "id"), champTexte(*compte, "identifiant"), champTexte(*compte, "nom_complet"),
                 texteOu(*compte, "role", "operateur"), appareil, c.maintenantMs, c.maintenantMs,
                 c.maintenantMs + kDureeSessionMs, false},
                c.maintenantMs);
  c.sauvegarder();
  const std::string jetonAppareilRetenu = garde.appareils.retenir(*compte, jetonAppareil, c.maintenantMs);
  return reponseJson(200, {{"ok", true},
                           {"token", jeton},
                           {"jeton_appareil", jetonAppareilRetenu},
                           {"compte", vueCompte(*compte)},
                           {"structure", etat.structure},
                           {"revision", etat.revision}});
}

ReponseHttp apiLogout(ContexteApi& c, const std::string& jeton) {
  revoquerJeton(c.etat, jeton);
  c.sauvegarder();
  return reponseJson(200, {{"ok", true}});
}

namespace {

/** The revision and history a phone says it holds (`depuis`, `lignee`), when it says both. */
std::optional<std::pair<std::string, std::uint64_t>> revisionTenue(std::string_view chaineRequete) {
  const std::string depuis = valeurRequete(chaineRequete, "depuis");
  const std::string lignee = valeurRequete(chaineRequete, "lignee");
  std::uint64_t revision = 0;
  const auto [fin, erreur] = std::from_chars(depuis.data(), depuis.data() + depuis.size(), revision);
  if (depuis.empty() || lignee.empty() || erreur != std::errc() || fin != depuis.data() + depuis.size()) return std::nullopt;
  return std::pair{lignee, revision};
}

}  // namespace

ReponseHttp apiSnapshot(ContexteApi& c, const std::string& jeton, std::string_view siAucuneCorrespondance,
                        std::string_view chaineRequete) {
  const auto verification = verifierSession(c.etat, jeton, c.maintenantMs);
  if (!verification) return refus(verification);
  EtatCollaboration& etat = c.etat;
  const Json compte = vueCompte(verification.valeur());
  // What this session would read, but the registers (named by their generation in this history) and
  // the revision. The account view belongs in it: it may change while the registers do not.
  const std::string contenu =
      jsonCompact(Json{{"compte", compte}, {"structure", etat.structure}, {"tombstones", etat.tombstones}});
  const std::string versionTables = etat.lignee + ":" + std::to_string(etat.generationTables);
  std::string etiquette = etiquetteFaible(empreinteRapide(contenu, empreinteRapide(versionTables)));
  if (etiquetteDemandee(siAucuneCorrespondance, etiquette)) return reponseNonModifiee(std::move(etiquette));
  // A phone that holds an earlier revision of this history gets what changed since; the tag stays
  // that of the whole registers, which the phone holds once it applied the difference.
  if (const auto tenue = revisionTenue(chaineRequete); tenue && differencesConnues(etat, tenue->first, tenue->second)) {
    Json difference = differencesDepuis(etat, tenue->second);
    difference["ok"] = true;
    difference["nature"] = "difference";
    difference["revision"] = etat.revision;
    difference["lignee"] = etat.lignee;
    if (etat.revisionComptes > tenue->second) difference["compte"] = compte;
    ReponseHttp reponse = reponseJson(200, difference);
    reponse.etiquette = std::move(etiquette);
    return reponse;
  }
  // The registers go in already serialised and shared (key order inside the answer is free).
  std::string debut = R"({"ok":true,"nature":"complet","lignee":)" + jsonCompact(etat.lignee) + R"(,"revision":)" +
                      std::to_string(etat.revision) + ",";
  debut.append(contenu, 1, contenu.size() - 2);  // its members, without the braces
  debut.append(R"(,"tables":)");
  ReponseHttp reponse{200, std::string(kTypeJson), std::move(debut)};
  reponse.corpsPartage = etat.tablesEnJson();
  reponse.fin = "}";
  reponse.etiquette = std::move(etiquette);
  return reponse;
}

ReponseHttp apiMutate(ContexteApi& c, const std::string& jeton, const Json& corps) {
  const auto verification = verifierSession(c.etat, jeton, c.maintenantMs);
  if (!verification) return refus(verification);
  const Json& compte = verification.valeur();
  const std::string role = texteOu(compte, "role", "lecteur");
  const std::string utilisateur = texteOu(compte, "identifiant", "collab");
  const std::string type = champTexte(corps, "type");
  const std::string table = champTexte(corps, "table");
  const std::string opUuid = champTexte(corps, "op_uuid");
  // Only the roles that may write are named; any other value, "Lecteur" or "" included, is a reader.
  const bool peutEcrire = role == "proprietaire" || role == "gestionnaire" || role == "operateur";
  if (!peutEcrire) return reponseErreur(403, "Rôle Lecteur : accès strictement en lecture seule.");
  if (role == "operateur" && type == "delete") {
    return reponseErreur(403, "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");
  }
  if (table.empty() || opUuid.empty()) return reponseErreur(400, "Paramètres de mutation incomplets (table/op_uuid).");
  // Only the module registers: a change naming the accounts, or any other name, would be queued for
  // the owner device as if it were a record.
  if (!estTableModule(table)) {
    return reponseErreur(400, "Table « " + premiersCaracteres(table, 80) + " » inconnue de l'appareil maître.");
  }
  if (operationDejaAppliquee(c.etat, opUuid)) {
    return reponseJson(200, {{"ok", true}, {"idempotent", true}, {"revision", c.etat.revision}});
  }
  // Checked after the repeat above: a change already held (sealed in the file, or pulled) is answered
  // as delivered, key or not; a new one waits on the phone until the host can keep it on disk.
  if (!c.cleEtatConnue) return reponseErreur(kCodeCleEtatAttendue, kMessageCleEtatAttendue);
  const std::string instant = instantIso(c.maintenantMs);
  if (type == "delete") return supprimer(c, corps, table, opUuid, utilisateur, instant);
  if (type == "upsert") return enregistrer(c, corps, table, opUuid, utilisateur, instant);
  return reponseErreur(400, "Type de mutation inconnu.");
}

Json tirerMutations(EtatCollaboration& etat, std::uint64_t maintenantMs) {
  // Nothing leaves the state here: the owner may fail to store the batch (a failed write, the window
  // closed, a full disk). Everything is offered again until confirmerMutations says it is stored.
  Json mutations = Json::array();
  for (const MutationEnAttente& mutation : etat.mutationsEnAttente) mutations.push_back(versJson(mutation));
  Json resultat{{"mutations", std::move(mutations)},
                {"comptes_maj", nullptr},
                {"invitations_maj", nullptr},
                {"sessions", sessionsActives(etat, maintenantMs)},
                {"revision", etat.revision},
                {"lot", etat.dernierNumero}};
  etat.dernierLotOffert = etat.dernierNumero;
  if (etat.comptesModifies) {
    etat.identifiantsOfferts = etat.identifiantsModifies;
    resultat["comptes_maj"] = etat.comptes;
  }
  if (etat.invitationsModifiees) {
    etat.statutsInvitationsOfferts = etat.statutsInvitationsModifies;
    resultat["invitations_maj"] = etat.invitations;
  }
  return resultat;
}

namespace {
/** Forgets the entries that are still what the last pull offered (a later change stays held). */
template <typename Valeur>
void oublierOfferts(std::map<std::string, Valeur>& modifies, std::map<std::string, Valeur>& offerts) {
  for (const auto& [cle, valeur] : offerts) {
    const auto it = modifies.find(cle);
    if (it != modifies.end() && it->second == valeur) modifies.erase(it);
  }
  offerts.clear();
}
}  // namespace

bool confirmerMutations(EtatCollaboration& etat, std::uint64_t lot) {
  const std::size_t avant = etat.mutationsEnAttente.size();
  std::erase_if(etat.mutationsEnAttente, [&](const MutationEnAttente& m) { return m.numero <= lot; });
  bool change = etat.mutationsEnAttente.size() != avant;
  if (etat.comptesModifies && !etat.identifiantsOfferts.empty()) {
    oublierOfferts(etat.identifiantsModifies, etat.identifiantsOfferts);
    change = true;
  }
  if (etat.comptesModifies && etat.identifiantsModifies.empty()) {
    etat.comptesModifies = false;
    change = true;
  }
  if (etat.invitationsModifiees && !etat.statutsInvitationsOfferts.empty()) {
    oublierOfferts(etat.statutsInvitationsModifies, etat.statutsInvitationsOfferts);
    change = true;
  }
  if (etat.invitationsModifiees && etat.statutsInvitationsModifies.empty()) {
    etat.invitationsModifiees = false;
    change = true;
  }
  return change;
}

}  // namespace okavix::wifi
