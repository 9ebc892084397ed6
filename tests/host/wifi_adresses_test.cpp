// Guessing and lock-outs from many addresses on the office network: every limit of the sign-in, the
// salt look-up and the join also holds when each attempt comes from another loopback address.
#include <gtest/gtest.h>

#include <string>

#include "wifi_outils.hpp"

using namespace okavix::wifi::test;

namespace {

class WifiAdresses : public ::testing::Test {
 protected:
  void SetUp() override { port = serveur.demarrer(snapshotBureau()); }

  ReponseTest seConnecter(const std::string& qui, const std::string& pin, const std::string& mdp, const std::string& source,
                          const std::string& jetonAppareil = {}) {
    Json corps{{"identifiant", qui}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", mdp}};
    if (!jetonAppareil.empty()) corps["jeton_appareil"] = jetonAppareil;
    return requete(port, "POST", "/api/wifi/login", corps, {}, 5000, source.c_str());
  }

  ReponseTest joindre(const std::string& code, const std::string& source) {
    return requete(port, "POST", "/api/wifi/rejoindre", Json{{"code", code}}, {}, 5000, source.c_str());
  }

  ReponseTest sel(const std::string& identifiant, const std::string& source) {
    return requete(port, "GET", "/api/wifi/salt?identifiant=" + identifiant, std::nullopt, {}, 5000, source.c_str());
  }

  Json invitation(const std::string& code) {
    std::lock_guard verrou(serveur.runtime.verrou);
    for (const Json& i : serveur.runtime.etat.invitations) {
      if (i.value("code", "") == code) return i;
    }
    return nullptr;
  }

  RuntimeTest serveur;
  std::uint16_t port = 0;
};

}  // namespace

TEST_F(WifiAdresses, CodesDInvitationDevinesDepuisDesAdressesTournantes) {
  // Each wrong code from a new address: no address ever reaches its own limit.
  int juges = 0;
  int adresse = 0;
  for (int i = 0; i < 40; ++i) {
    const auto r = joindre("90" + std::to_string(1000 + i), adresseAppareil(adresse++));
    if (r.code == 404) ++juges;
  }
  EXPECT_EQ(juges, 10);  // a handful judged, then every address waits
  // The right code from a fresh address waits too: the count is the office's.
  const auto attente = joindre("111111", adresseAppareil(adresse++));
  EXPECT_EQ(attente.code, 429);
  EXPECT_EQ(attente.json().value("erreur", ""), "Trop de tentatives. Réessayez dans 1 seconde.");
  EXPECT_EQ(invitation("111111")["statut"], "active");

  // Guessing goes on as fast as the waits allow: past 30 wrong codes the live invitations are cancelled.
  for (int i = 0; i < 200 && juges < 30; ++i) {
    serveur.maintenant += 60'000;
    if (joindre("80" + std::to_string(1000 + i), adresseAppareil(adresse++)).code == 404) ++juges;
  }
  EXPECT_EQ(juges, 30);
  EXPECT_EQ(invitation("111111")["statut"], "annulee");
  EXPECT_EQ(invitation("111111")["motif_annulation"], "codes_errones");
  EXPECT_EQ(invitation("777777")["statut"], "annulee");
  EXPECT_EQ(invitation("222222")["statut"], "consommee");  // a used invitation stays as it was
  serveur.maintenant += 60'000;
  EXPECT_EQ(joindre("111111", adresseAppareil(adresse++)).json().value("erreur", ""), "Cette invitation a été annulée.");
  // The owner device learns it, with the reason, at its next pull.
  const Json tire = serveur.tirer();
  ASSERT_TRUE(tire["invitations_maj"].is_array());
  bool vue = false;
  for (const Json& i : tire["invitations_maj"]) {
    vue = vue || (i["code"] == "111111" && i["statut"] == "annulee" && i["motif_annulation"] == "codes_errones");
  }
  EXPECT_TRUE(vue);
}

TEST_F(WifiAdresses, LesEchecsDUnCompteNeSontPasChassesParDAutresAdresses) {
  // Five wrong PINs against the owner's PIN-only account, then thousands of failures from new
  // addresses: the account's count must survive them.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(seConnecter("proprio", "000000", "", adresseAppareil(i)).code, 401);
  EXPECT_EQ(seConnecter("proprio", "000000", "", adresseAppareil(5)).code, 429);
  for (int i = 0; i < 4'100; ++i) {
    serveur.maintenant += 1;  // each failure later than the account's
    const std::string source = "127.1." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250);
    ASSERT_EQ(seConnecter("inconnu" + std::to_string(i), "0", "", source).code, 401) << i;
  }
  // The first wait is over by now: one more guess, then waiting again.
  EXPECT_EQ(seConnecter("proprio", "000001", "", adresseAppareil(6)).code, 401);
  EXPECT_EQ(seConnecter("proprio", "000002", "", adresseAppareil(7)).code, 429);
}

TEST_F(WifiAdresses, SelLimiteCommeLaConnexion) {
  // Unknown names count as failed sign-ins of the address: after five, the address waits for the
  // salt of a real account and for a sign-in alike.
  const std::string source = "127.0.40.1";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sel("inconnu" + std::to_string(i), source).code, 404) << i;
  EXPECT_EQ(sel("proprio", source).code, 429);
  EXPECT_EQ(seConnecter("awa", "pin-awa", "mdp-awa", source).code, 429);
  // Failed sign-ins close the look-up in the same way.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(seConnecter("awa", "faux", "mdp-awa", "127.0.40.2").code, 401);
  EXPECT_EQ(sel("awa", "127.0.40.2").code, 429);
  // Other addresses are served, and a known name costs nothing.
  for (int i = 0; i < 8; ++i) {
    const auto r = sel("proprio", "127.0.40.3");
    EXPECT_EQ(r.code, 200);
    EXPECT_EQ(r.json().value("sel_hex", ""), "sel-c-prop");
  }
}

TEST_F(WifiAdresses, UnAppareilConnuNEstPasBloqueParLesEchecsDesAutres) {
  // Awa signs in from her phone and keeps the device token.
  const std::string telephone = "127.0.50.1";
  const auto premiere = seConnecter("awa", "pin-awa", "mdp-awa", telephone);
  ASSERT_EQ(premiere.code, 200);
  const std::string jeton = premiere.json().value("jeton_appareil", "");
  ASSERT_EQ(jeton.size(), 64u);

  // Anyone on the network types wrong PINs for her account from twenty addresses.
  for (int i = 0; i < 20; ++i) seConnecter("awa", "faux", "faux", adresseAppareil(i));
  EXPECT_EQ(seConnecter("awa", "faux", "faux", adresseAppareil(30)).code, 429);
  // Guessing stays slowed: without the token even the right PIN waits.
  EXPECT_EQ(seConnecter("awa", "pin-awa", "mdp-awa", "127.0.50.2").code, 429);
  EXPECT_EQ(seConnecter("awa", "pin-awa", "mdp-awa", "127.0.50.2", std::string(64, '0')).code, 429);
  // Another account's token does not open this one.
  const std::string jetonGerant = seConnecter("gerant", "pin-gest", "mdp-gest", "127.0.50.3").json().value("jeton_appareil", "");
  EXPECT_EQ(seConnecter("awa", "pin-awa", "mdp-awa", "127.0.50.3", jetonGerant).code, 429);

  // Her phone signs in at once, and keeps its token.
  const auto retour = seConnecter("awa", "pin-awa", "mdp-awa", telephone, jeton);
  EXPECT_EQ(retour.code, 200) << retour.corps;
  EXPECT_EQ(retour.json().value("jeton_appareil", ""), jeton);
  // A wrong PIN from the phone is still refused, and its own address limit still holds.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(seConnecter("awa", "faux", "mdp-awa", telephone, jeton).code, 401) << i;
  EXPECT_EQ(seConnecter("awa", "pin-awa", "mdp-awa", telephone, jeton).code, 429);
}

TEST_F(WifiAdresses, UnRoleInconnuNAAucunePermission) {
  {
    std::lock_guard verrou(serveur.runtime.verrou);
    Json& comptes = serveur.runtime.etat.comptes;
    comptes.push_back({{"id", "c-maj"}, {"identifiant", "majuscule"}, {"role", "Lecteur"}, {"actif", true}, {"pin_hash_hex", "p1"}});
    comptes.push_back({{"id", "c-vide"}, {"identifiant", "vide"}, {"role", ""}, {"actif", true}, {"pin_hash_hex", "p2"}});
    comptes.push_back({{"id", "c-gest-maj"}, {"identifiant", "gest2"}, {"role", "Gestionnaire"}, {"actif", true}, {"pin_hash_hex", "p3"}});
  }
  const std::pair<const char*, const char*> comptes[] = {{"majuscule", "p1"}, {"vide", "p2"}, {"gest2", "p3"}};
  int appareil = 60;
  for (const auto& [qui, pin] : comptes) {
    const std::string source = adresseAppareil(appareil++);
    const std::string jeton = seConnecter(qui, pin, "", source).json().value("token", "");
    ASSERT_FALSE(jeton.empty()) << qui;
    const Json creer{{"op_uuid", std::string("op-") + qui}, {"type", "upsert"}, {"table", kEcoutes}, {"record", {{"id", "n1"}}}};
    const Json supprimer{{"op_uuid", std::string("op-s-") + qui}, {"type", "delete"}, {"table", kEcoutes}, {"id", "e1"}};
    for (const Json& m : {creer, supprimer}) {
      const auto r = requete(port, "POST", "/api/wifi/mutate", m, jeton, 5000, source.c_str());
      EXPECT_EQ(r.code, 403) << qui << " " << m["type"];
      EXPECT_EQ(r.json().value("erreur", ""), "Rôle Lecteur : accès strictement en lecture seule.") << qui;
    }
  }
  EXPECT_TRUE(serveur.tirer()["mutations"].empty());
}
