// Colleagues' pending changes in the state file: sealed under the key the owner's window hands over,
// never written in clear, never lost (no key yet, an older clear file, a key that does not open them).
// Until the key comes a new change is refused, so that the phone keeps it rather than memory alone.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>

#include "fichiers/encodage_base64.hpp"
#include "fichiers/nom_fichier.hpp"
#include "wifi/api/api_wifi.hpp"
#include "wifi/etat/fichier_etat.hpp"
#include "wifi/etat/mutations_chiffrees.hpp"
#include "wifi_outils.hpp"

using namespace okavix::wifi;
using namespace okavix::wifi::test;

namespace {

// A beneficiary's name in UTF-8: what a copied disk must not show.
const std::string kNomA = "Aïssatou Ndiaye-Kéré";
const std::string kNomB = "Ousmane Traoré-Bâ";
const std::string kCleAutre = "ICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pj8=";

Json ajout(const std::string& op, const std::string& id, const std::string& nom) {
  return {{"op_uuid", op}, {"type", "upsert"}, {"table", kEcoutes}, {"record", {{"id", id}, {"beneficiaire_nom", nom}}}};
}

std::string octetsDe(const std::filesystem::path& chemin) {
  std::ifstream entree(chemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(entree), {}};
}

struct Installation {
  DossierTemporaire dossier;
  std::filesystem::path chemin() const { return cheminFichierEtatApplication(dossier.chemin); }
  std::string octets() const { return octetsDe(chemin()); }
  Json fichier() const { return Json::parse(octets()); }
  void ecrire(const Json& contenu) const {
    std::filesystem::create_directories(chemin().parent_path());
    std::ofstream(chemin(), std::ios::binary) << contenu.dump();
  }
  /** The program started again on this folder (the key not yet handed over). */
  std::unique_ptr<RuntimeTest> relancer() const {
    auto t = std::make_unique<RuntimeTest>(CleEtatAuDepart::Attendue);
    t->utiliserDossier(dossier.chemin);
    return t;
  }
};

std::vector<std::string> opsTirees(const Json& tire) {
  std::vector<std::string> ops;
  for (const Json& m : tire["mutations"]) ops.push_back(m["op_uuid"]);
  return ops;
}

const Json kRetrait{{"op_uuid", "op-r"}, {"type", "delete"}, {"table", kEcoutes}, {"id", "e1"}};

/** A new change sent before the key: refused with the answer that makes the phone keep it and send it again. */
void attendreRenvoi(std::uint16_t port, const std::string& jeton, const Json& changement) {
  const ReponseTest reponse = requete(port, "POST", "/api/wifi/mutate", changement, jeton);
  EXPECT_EQ(reponse.code, 503) << reponse.corps;
  EXPECT_TRUE(reponse.entete.starts_with("HTTP/1.1 503 Service Unavailable\r\n")) << reponse.entete;
  EXPECT_EQ(reponse.json(), (Json{{"ok", false},
                                  {"erreur", "Le poste principal n'est pas encore ouvert : la modification reste sur "
                                             "cet appareil et sera renvoyée."}}));
}

void attendreSansTexteClair(const std::string& octets) {
  for (const std::string& texte : {kNomA, kNomB, std::string("Ndiaye"), std::string("Traor"), std::string("beneficiaire_nom")}) {
    EXPECT_EQ(octets.find(texte), std::string::npos) << "« " << texte << " » en clair dans : " << octets;
  }
}

okavix::plateforme::CleAes256 cleDe(const std::string& base64) {
  const std::string octets = okavix::fichiers::decoderBase64Strict(base64).valeur();
  okavix::plateforme::CleAes256 cle{};
  std::copy(octets.begin(), octets.end(), cle.begin());
  return cle;
}

}  // namespace

TEST(WifiEtatChiffre, CleRefuseeSiCeNEstPas32OctetsEnBase64) {
  RuntimeTest t{CleEtatAuDepart::Attendue};
  const std::string trenteEtUn = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHg==";
  const std::string trenteTrois = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8g";
  for (const std::string& mauvaise : {std::string(), std::string("pas de la base64 !"), trenteEtUn, trenteTrois,
                                      kCleEtatEssai.substr(0, 43), kCleEtatEssai + "AAAA", kCleEtatEssai + "\n"}) {
    SCOPED_TRACE(mauvaise);
    const auto r = t.commande("definir_cle_etat_wifi", {{"cleBase64", mauvaise}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.erreur(), "Clé de chiffrement de l'état Wi-Fi invalide : 32 octets en base64 attendus.");
  }
  {
    std::lock_guard verrou(t.runtime.verrou);
    EXPECT_FALSE(t.runtime.cleEtat.has_value());
  }
  EXPECT_FALSE(t.commande("definir_cle_etat_wifi", Json::object()).ok());  // the argument is required
  EXPECT_EQ(t.definirCle(), (Json{{"ok", true}, {"en_attente", 0}}));
}

TEST(WifiEtatChiffre, AllerRetourAuTraversDUnRedemarrageSansRienEnClair) {
  Installation poste;
  std::string jeton;
  {
    auto t = poste.relancer();
    t->definirCle();
    const std::uint16_t port = t->demarrer(snapshotBureau());
    jeton = connexion(port, "gerant", "pin-gest", "mdp-gest");
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", ajout("op-a", "n1", kNomA), jeton).code, 200);
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate",
                      Json{{"op_uuid", "op-r"}, {"type", "delete"}, {"table", kEcoutes}, {"id", "e1"}}, jeton)
                  .code,
              200);
    const std::string octets = poste.octets();
    attendreSansTexteClair(octets);
    const Json fichier = Json::parse(octets);
    EXPECT_FALSE(fichier.contains("mutations_en_attente"));
    EXPECT_FALSE(fichier.contains("mutations_illisibles"));
    const Json& bloc = fichier["mutations_chiffrees"];
    EXPECT_EQ(bloc["v"], 1);
    EXPECT_EQ(okavix::fichiers::decoderBase64Strict(bloc["nonce"].get<std::string>()).valeur().size(), 12u);
    EXPECT_EQ(fichier["sessions"][0]["token"], jeton);  // the other members as they were
    EXPECT_EQ(fichier["dernier_numero"], 2);
    // A fresh nonce on every write, even of the same changes.
    ASSERT_TRUE(t->commande("revoquer_session_wifi", {{"token", "inconnu"}}).ok());
    const Json apres = poste.fichier()["mutations_chiffrees"];
    EXPECT_NE(apres["nonce"], bloc["nonce"]);
    EXPECT_NE(apres["donnees"], bloc["donnees"]);
  }
  {
    auto t = poste.relancer();
    EXPECT_EQ(t->definirCle(), (Json{{"ok", true}, {"en_attente", 2}}));
    const std::uint16_t port = t->demarrer(snapshotBureau());
    // Colleagues see the answered change again, and the owner is offered both, numbers kept.
    const Json lu = requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jeton).json();
    ASSERT_EQ(lu["tables"][kEcoutes].size(), 1u);
    EXPECT_EQ(lu["tables"][kEcoutes][0]["beneficiaire_nom"], kNomA);
    const Json tire = t->tirer();
    ASSERT_EQ(opsTirees(tire), (std::vector<std::string>{"op-a", "op-r"}));
    EXPECT_EQ(tire["mutations"][0]["record"]["beneficiaire_nom"], kNomA);
    EXPECT_EQ(tire["mutations"][0]["numero"], 1);
    EXPECT_EQ(tire["mutations"][1]["numero"], 2);
    attendreSansTexteClair(poste.octets());
  }
  auto t = poste.relancer();
  EXPECT_EQ(t->definirCle(), (Json{{"ok", true}, {"en_attente", 0}}));  // confirmed: gone for good
  EXPECT_TRUE(t->tirerSansConfirmer()["mutations"].empty());
}

TEST(WifiEtatChiffre, AvantLaCleUnNouveauChangementResteSurLeTelephone) {
  Installation poste;
  std::string jeton;
  {
    auto t = poste.relancer();
    t->definirCle();
    const std::uint16_t port = t->demarrer(snapshotBureau());
    jeton = connexion(port, "gerant", "pin-gest", "mdp-gest");
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", ajout("op-a", "n1", kNomA), jeton).code, 200);
  }
  const Json blocLu = poste.fichier()["mutations_chiffrees"];
  {
    // Started again; the owner's window has not handed the key over yet.
    auto t = poste.relancer();
    const std::uint16_t port = t->demarrer(snapshotBureau());
    attendreRenvoi(port, jeton, ajout("op-b", "n2", kNomB));
    attendreRenvoi(port, jeton, kRetrait);
    // A change the file already holds is answered as delivered: the phone may drop it.
    const Json repete = requete(port, "POST", "/api/wifi/mutate", ajout("op-a", "n1", kNomA), jeton).json();
    EXPECT_EQ(repete.value("idempotent", false), true) << repete;
    // The rest of the server works as ever: reads, sign-ins (which write the file).
    const Json lu = requete(port, "GET", "/api/wifi/snapshot", std::nullopt, jeton).json();
    ASSERT_EQ(lu["tables"][kEcoutes].size(), 1u);
    EXPECT_EQ(lu["tables"][kEcoutes][0]["id"], "e1");  // the refused deletion left it
    EXPECT_EQ(connexion(port, "awa", "pin-awa", "mdp-awa").size(), 64u);
    const std::string octets = poste.octets();
    attendreSansTexteClair(octets);
    const Json fichier = Json::parse(octets);
    EXPECT_EQ(fichier["mutations_chiffrees"], blocLu);  // written back as it was read
    EXPECT_EQ(fichier["applied_op_uuids"], Json::array({"op-a"}));  // refused ones are not known as delivered
    EXPECT_TRUE(t->tirerSansConfirmer()["mutations"].empty());  // nothing held in memory alone
  }
  Json blocScelle;
  {
    // Once more without the key (the program ended before it came): nothing lost. Then the key, and
    // the same changes sent again are taken, and sealed.
    auto t = poste.relancer();
    const std::uint16_t port = t->demarrer(snapshotBureau());
    attendreRenvoi(port, jeton, ajout("op-b", "n2", kNomB));
    EXPECT_EQ(poste.fichier()["mutations_chiffrees"], blocLu);
    EXPECT_EQ(t->definirCle(), (Json{{"ok", true}, {"en_attente", 1}}));
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", ajout("op-b", "n2", kNomB), jeton).code, 200);
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", kRetrait, jeton).code, 200);
    const std::string octets = poste.octets();
    attendreSansTexteClair(octets);
    const Json fichier = Json::parse(octets);
    EXPECT_FALSE(fichier.contains("mutations_en_attente"));
    blocScelle = fichier["mutations_chiffrees"];
    EXPECT_NE(blocScelle, blocLu);
    const auto ouvertes = ouvrirMutations(blocScelle, cleDe(kCleEtatEssai));
    ASSERT_TRUE(ouvertes.has_value());
    std::vector<std::string> ops;
    for (const MutationEnAttente& m : *ouvertes) ops.push_back(m.opUuid);
    EXPECT_EQ(ops, (std::vector<std::string>{"op-a", "op-b", "op-r"}));
    EXPECT_EQ((*ouvertes)[1].record["beneficiaire_nom"], kNomB);
  }
  {
    // Ended again before the owner pulled, and started without the key: the file keeps all three.
    auto t = poste.relancer();
    const std::uint16_t port = t->demarrer(snapshotBureau());
    attendreRenvoi(port, jeton, ajout("op-c", "n3", kNomA));
    EXPECT_EQ(poste.fichier()["mutations_chiffrees"], blocScelle);
  }
  auto t = poste.relancer();
  EXPECT_EQ(t->definirCle(), (Json{{"ok", true}, {"en_attente", 3}}));
  const Json tire = t->tirerSansConfirmer();
  EXPECT_EQ(opsTirees(tire), (std::vector<std::string>{"op-a", "op-b", "op-r"}));
  EXPECT_EQ(tire["mutations"][1]["record"]["beneficiaire_nom"], kNomB);
}

TEST(WifiEtatChiffre, UnTirageAvantLaCleNeFaitRienPerdre) {
  Installation poste;
  std::string jeton;
  {
    auto t = poste.relancer();
    t->definirCle();
    const std::uint16_t port = t->demarrer(snapshotBureau());
    jeton = connexion(port, "gerant", "pin-gest", "mdp-gest");
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", ajout("op-a", "n1", kNomA), jeton).code, 200);
  }
  auto t = poste.relancer();
  t->demarrer(snapshotBureau());
  // The owner pulls before handing the key over: nothing is open yet; its confirmation comes after the
  // key and must not take the change the key opened.
  const Json avant = t->tirerSansConfirmer();
  ASSERT_TRUE(avant["mutations"].empty());
  EXPECT_EQ(t->definirCle()["en_attente"], 1);
  const auto confirme = t->commande("confirmer_mutations_wifi", {{"lot", std::to_string(avant["lot"].get<std::uint64_t>())}});
  ASSERT_TRUE(confirme.ok());
  EXPECT_EQ(Json::parse(*confirme.valeur())["en_attente"], 1);
  const Json reste = t->tirer();
  ASSERT_EQ(opsTirees(reste), std::vector<std::string>{"op-a"});
  EXPECT_EQ(reste["mutations"][0]["record"]["beneficiaire_nom"], kNomA);
  EXPECT_GT(reste["mutations"][0]["numero"].get<std::uint64_t>(), avant["lot"].get<std::uint64_t>());
}

TEST(WifiEtatChiffre, AncienFichierEnClairReprisPuisRecritScelle) {
  Installation poste;
  const Json ancienne{{"op_uuid", "op-ancien"}, {"type", "upsert"}, {"table", kEcoutes},
                      {"record", {{"id", "v1"}, {"beneficiaire_nom", kNomA}}}, {"utilisateur", "awa"}, {"numero", 1}};
  poste.ecrire({{"applied_op_uuids", {"op-ancien"}}, {"revision", 7}, {"sessions", Json::array()},
                {"mutations_en_attente", {ancienne}}, {"dernier_numero", 1}});
  std::string jeton;
  {
    auto t = poste.relancer();
    const std::uint16_t port = t->demarrer(snapshotBureau());
    EXPECT_EQ(opsTirees(t->tirerSansConfirmer()), std::vector<std::string>{"op-ancien"});
    jeton = connexion(port, "gerant", "pin-gest", "mdp-gest");
    // Without a key: the older change stays where it was, a new one stays on the phone.
    attendreRenvoi(port, jeton, ajout("op-neuf", "n2", kNomB));
    const std::string octets = poste.octets();
    EXPECT_EQ(octets.find(kNomB), std::string::npos) << octets;
    EXPECT_EQ(Json::parse(octets)["mutations_en_attente"], Json::array({ancienne}));
    EXPECT_FALSE(Json::parse(octets).contains("mutations_chiffrees"));

    EXPECT_EQ(t->definirCle(), (Json{{"ok", true}, {"en_attente", 1}}));
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", ajout("op-neuf", "n2", kNomB), jeton).code, 200);
    attendreSansTexteClair(poste.octets());
    EXPECT_FALSE(poste.fichier().contains("mutations_en_attente"));
    EXPECT_GE(poste.fichier()["revision"].get<std::uint64_t>(), 7u);  // the rest of the file as ever
  }
  auto t = poste.relancer();
  t->definirCle();
  EXPECT_EQ(opsTirees(t->tirerSansConfirmer()), (std::vector<std::string>{"op-ancien", "op-neuf"}));
}

TEST(WifiEtatChiffre, UneAutreCleGardeLeBlocEtLeSignale) {
  Installation poste;
  std::string jeton;
  {
    auto t = poste.relancer();
    t->definirCle();
    const std::uint16_t port = t->demarrer(snapshotBureau());
    jeton = connexion(port, "gerant", "pin-gest", "mdp-gest");
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", ajout("op-a", "n1", kNomA), jeton).code, 200);
  }
  const Json blocA = poste.fichier()["mutations_chiffrees"];
  Json blocB;
  {
    // Another installation's key (or the data key lost): the block does not open, and stays.
    auto t = poste.relancer();
    EXPECT_EQ(t->definirCle(kCleAutre),
              (Json{{"ok", false}, {"code", "cle_etat_refusee"}, {"illisibles", 1}, {"en_attente", 0}}));
    EXPECT_EQ(poste.fichier()["mutations_illisibles"], Json::array({blocA}));
    const std::uint16_t port = t->demarrer(snapshotBureau());
    ASSERT_EQ(requete(port, "POST", "/api/wifi/mutate", ajout("op-b", "n2", kNomB), jeton).code, 200);
    EXPECT_EQ(opsTirees(t->tirerSansConfirmer()), std::vector<std::string>{"op-b"});  // what the host holds
    attendreSansTexteClair(poste.octets());
    EXPECT_EQ(poste.fichier()["mutations_illisibles"], Json::array({blocA}));
    blocB = poste.fichier()["mutations_chiffrees"];
  }
  // The first key again: its change comes back; the other key's block is the one kept aside now.
  auto t = poste.relancer();
  EXPECT_EQ(t->definirCle(), (Json{{"ok", false}, {"code", "cle_etat_refusee"}, {"illisibles", 1}, {"en_attente", 1}}));
  EXPECT_EQ(opsTirees(t->tirerSansConfirmer()), std::vector<std::string>{"op-a"});
  EXPECT_EQ(poste.fichier()["mutations_illisibles"], Json::array({blocB}));
}

TEST(WifiEtatChiffre, MembreAbimeGardeTelQuelSansArret) {
  // A valid block to damage, sealed under the tests' key.
  const auto cle = cleDe(kCleEtatEssai);
  MutationEnAttente m{"op-x", MutationEnAttente::Type::Upsert, kEcoutes, {{"id", "x"}}, "", "awa"};
  m.numero = 4;
  const Json valide = *scellerMutations({m}, cle);
  const auto avec = [&](const char* membre, Json valeur) {
    Json bloc = valide;
    bloc[membre] = std::move(valeur);
    return bloc;
  };
  std::string donneesChangees = okavix::fichiers::decoderBase64Strict(valide["donnees"].get<std::string>()).valeur();
  donneesChangees[3] = static_cast<char>(donneesChangees[3] ^ 0x20);
  const std::string nonce = valide["nonce"];
  const struct {
    const char* nom;
    Json bloc;
  } cas[] = {
      {"texte", "pas un bloc"},
      {"liste", Json::array({1, 2})},
      {"version suivante", avec("v", 2)},
      {"version en texte", avec("v", "1")},
      {"sans version", [&] { Json b = valide; b.erase("v"); return b; }()},
      {"nonce pas en base64", avec("nonce", "***")},
      {"nonce de 11 octets", avec("nonce", "AAAAAAAAAAAAAAA=")},
      {"nonce de 16 octets", avec("nonce", "AAAAAAAAAAAAAAAAAAAAAA==")},
      {"nonce suivi d'autre chose", avec("nonce", nonce + "=AAAA")},
      {"donnees en nombre", avec("donnees", 12)},
      {"donnees pas en base64", avec("donnees", "é")},
      {"donnees plus courtes qu'une etiquette", avec("donnees", "AAAA")},
      {"donnees changees", avec("donnees", okavix::fichiers::encoderBase64(donneesChangees))},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_FALSE(ouvrirMutations(c.bloc, cle).has_value());
    Installation poste;
    poste.ecrire({{"applied_op_uuids", {"op-x"}}, {"revision", 9}, {"sessions", Json::array()},
                  {"mutations_chiffrees", c.bloc}, {"dernier_numero", 4}});
    auto t = poste.relancer();
    EXPECT_EQ(t->definirCle(), (Json{{"ok", false}, {"code", "cle_etat_refusee"}, {"illisibles", 1}, {"en_attente", 0}}));
    const Json fichier = poste.fichier();
    EXPECT_EQ(fichier["mutations_illisibles"], Json::array({c.bloc}));
    EXPECT_EQ(fichier["revision"], 9);  // the rest of the file is taken as ever
    EXPECT_TRUE(t->tirerSansConfirmer()["mutations"].empty());
  }
  // The bound on the member's size: a block just over it is not opened.
  const std::size_t taille = valide["donnees"].get<std::string>().size();
  EXPECT_TRUE(ouvrirMutations(valide, cle, taille).has_value());
  EXPECT_FALSE(ouvrirMutations(valide, cle, taille - 1).has_value());
}

TEST(WifiEtatChiffre, BlocScelleEtOuvert) {
  const auto cle = cleDe(kCleEtatEssai);
  MutationEnAttente ajoutA{"op-a", MutationEnAttente::Type::Upsert, kEcoutes, {{"id", "n1"}, {"beneficiaire_nom", kNomA}}, "", "awa"};
  ajoutA.numero = 1;
  MutationEnAttente retrait{"op-r", MutationEnAttente::Type::Delete, kEcoutes, nullptr, "e1", "awa"};
  retrait.numero = 2;
  retrait.versionBase = 3;
  const Json bloc = *scellerMutations({ajoutA, retrait}, cle);
  EXPECT_EQ(bloc.size(), 3u);
  attendreSansTexteClair(bloc.dump());
  const auto ouvertes = ouvrirMutations(bloc, cle);
  ASSERT_TRUE(ouvertes.has_value());
  ASSERT_EQ(ouvertes->size(), 2u);
  EXPECT_EQ(versJson((*ouvertes)[0]), versJson(ajoutA));
  EXPECT_EQ(versJson((*ouvertes)[1]), versJson(retrait));
  EXPECT_FALSE(ouvrirMutations(bloc, cleDe(kCleAutre)).has_value());
  EXPECT_NE(scellerMutations({ajoutA, retrait}, cle)->at("nonce"), bloc["nonce"]);
  EXPECT_EQ(ouvrirMutations(*scellerMutations({}, cle), cle)->size(), 0u);
}

TEST(WifiEtatChiffre, FichierEcritSousLinuxLuParCeProgramme) {
  // A state file as the Linux build writes it (key: bytes 0 to 31; nonce: twelve 7s), read by this build.
  Installation poste;
  poste.ecrire(Json::parse(R"({"applied_op_uuids":["op-fixe"],"revision":5,"sessions":[],)"
                           R"("mutations_chiffrees":{"v":1,"nonce":"BwcHBwcHBwcHBwcH","donnees":")"
                           "VBGEMhpisoapvymzrHOb6/4p+Brs1bs7kctznG2mVzkLZoMb4i+G9iDE2t+gcrdD3SHQILTIc27Cho6PT4KhsYYKg0HovEW0bJVTKYb6dfeP+/"
                           "tSdQdpGM1TA3xSBWG67PKjj6oqduMqXvIE4KWEPMpf61hOJnEwgtvDt/pX1xUi861rmdH5ygUaH2mhp/KwDmpCqPpM8S3Mdt24Un+"
                           "swvFV4pJtsltAf+EHD2Xv+AXYpwcnL3lJWCIvhO85qdc="
                           R"("},"dernier_numero":3})"));
  auto t = poste.relancer();
  EXPECT_EQ(t->definirCle(), (Json{{"ok", true}, {"en_attente", 1}}));
  const Json tire = t->tirerSansConfirmer();
  ASSERT_EQ(tire["mutations"].size(), 1u);
  EXPECT_EQ(tire["mutations"][0], (Json{{"op_uuid", "op-fixe"}, {"type", "upsert"}, {"table", kEcoutes},
                                        {"record", {{"id", "f1"}, {"beneficiaire_nom", kNomA}}}, {"utilisateur", "awa"},
                                        {"numero", 3}}));
}

TEST(WifiEtatChiffre, ReprisesDansLOrdreDAcceptation) {
  const auto mutation = [](const char* op, const char* id, const char* valeur, std::uint64_t numero) {
    MutationEnAttente m{op, MutationEnAttente::Type::Upsert, "t", {{"id", id}, {"v", valeur}}, "", "awa"};
    m.numero = numero;
    return m;
  };
  struct Cas {
    const char* nom;
    std::vector<MutationEnAttente> tenues;  // accepted in this run, before the file's were opened
    std::uint64_t lotOffert;                // the last lot a pull handed out
    std::vector<MutationEnAttente> reprises;
    std::vector<std::pair<std::string, std::uint64_t>> attendu;  // op and number, in order
    const char* valeurR1;  // record r1 on the registers afterwards
  };
  const Cas cas[] = {
      {"rien d'offert : numeros gardes, le fichier d'abord", {mutation("m", "r1", "neuf", 5)}, 0,
       {mutation("f2", "r2", "x", 4), mutation("f1", "r1", "ancien", 3)}, {{"f1", 3}, {"f2", 4}, {"m", 5}}, "neuf"},
      {"lot offert couvrant le fichier : ce qui est offert garde son numero",
       {mutation("m1", "r1", "offert", 5), mutation("m2", "r3", "y", 6)}, 5, {mutation("f1", "r1", "ancien", 3)},
       {{"m1", 5}, {"f1", 7}, {"m2", 8}}, "ancien"},
      {"ancien fichier sans numeros", {}, 0, {mutation("f1", "r1", "a", 0), mutation("f2", "r1", "b", 0)}, {{"f1", 7}, {"f2", 8}}, "b"},
      {"changement deja tenu pas repris deux fois", {mutation("m", "r1", "neuf", 5)}, 0,
       {mutation("m", "r1", "ancien", 2), mutation("f", "r2", "x", 3)}, {{"f", 3}, {"m", 5}}, "neuf"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EtatCollaboration etat;
    etat.tables = {{"t", Json::array()}};
    for (const MutationEnAttente& m : c.tenues) {
      rejouerMutation(etat.tables, m);
      etat.mutationsEnAttente.push_back(m);
    }
    etat.dernierNumero = std::max<std::uint64_t>(6, c.tenues.empty() ? 0 : c.tenues.back().numero);
    etat.dernierLotOffert = c.lotOffert;
    const std::string lignee = etat.lignee;
    reprendreMutations(etat, c.reprises);
    std::vector<std::pair<std::string, std::uint64_t>> obtenu;
    for (const MutationEnAttente& m : etat.mutationsEnAttente) obtenu.emplace_back(m.opUuid, m.numero);
    EXPECT_EQ(obtenu, c.attendu);
    const Json& r1 = *std::find_if(etat.tables["t"].begin(), etat.tables["t"].end(), [](const Json& f) { return f["id"] == "r1"; });
    EXPECT_EQ(r1["v"], c.valeurR1);
    EXPECT_NE(etat.lignee, lignee);  // phones holding this run's revisions start again
    EXPECT_GE(etat.dernierNumero, obtenu.back().second);
  }
}
