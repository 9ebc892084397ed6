/*
 * Tests the command bridge. appelerCommande looks a name up in a Commande table, checks the JSON
 * arguments with lireArguments, then runs the handler on the caller's thread for Fil::Principal or
 * on another thread for Fil::Tache, reporting through a callback. Unknown names and missing or
 * mistyped arguments are refused before any handler runs, with fixed French messages. Outside
 * Windows, the okavix-cmd tool is run through popen with a temporary HOME. The tests check that it
 * answers one JSON line per input line and that its --table output matches the table.
 */
#include "main/commandes.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <map>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <sstream>
#include <string>

#include "wifi/wifi_runtime.hpp"

using nlohmann::json;
using namespace okavix;

namespace {

// The command tool's tests run it through a POSIX shell; on Windows okavix-cmd.exe is checked
// from Linux by scripts/essai-okavix-cmd-windows.py.
#ifndef _WIN32
struct SortieProgramme {
  std::string sortie;
  // Stays -1 when popen fails or the child did not exit normally, for example when killed by a
  // signal.
  int code = -1;
};

/** Runs a shell command line and gives its standard output and exit status. */
SortieProgramme executer(const std::string& ligneDeCommande) {
  SortieProgramme resultat;
  // Mode "r" captures only the child's standard output; its standard error goes to the test's own.
  FILE* tube = popen(ligneDeCommande.c_str(), "r");
  if (tube == nullptr) return resultat;
  std::array<char, 4096> tampon{};
  while (std::fgets(tampon.data(), static_cast<int>(tampon.size()), tube)) resultat.sortie += tampon.data();
  // pclose waits for the child and gives a wait status, which WIFEXITED and WEXITSTATUS unpack
  // into the exit code.
  const int statut = pclose(tube);
  resultat.code = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  return resultat;
}
#endif

// Runs a command from the real table against one context built on the first call and shared by
// every later call. The answer is read as soon as appelerCommande returns, so if the callback has
// not fired by then, the placeholder error is what comes back.
Reponse appeler(const std::string& nom, const json& args) {
  // The context keeps the WifiRuntime it is given, so both are static and live equally long.
  static WifiRuntime wifi;
  static ContexteCommande contexte{wifi};
  Reponse obtenue = erreur("aucune réponse");
  appelerCommande(nom, args, contexte, [&](Reponse r) { obtenue = std::move(r); });
  return obtenue;
}

}  // namespace

// Each case fails in argument checking with its exact message. Names are case-sensitive, and a
// JSON array counts as having no arguments. null is not a text, "true" is not a boolean and 12 is
// not a text.
TEST(PontDeCommandes, RejetsAvantExecution) {
  struct Cas {
    const char* nom;
    json args;
    const char* message;
  };
  // A valid set for enregistrer_fichier_local; each variant below changes one field, so only that
  // field's error can appear.
  const json fichier = {{"dossierApp", "X"}, {"nomFichier", "a.txt"}, {"contenuBase64", "QUJD"}, {"ouvrirApres", false}};
  json texteAuLieuDeBooleen = fichier;
  texteAuLieuDeBooleen["ouvrirApres"] = "true";
  json nombreAuLieuDeTexte = fichier;
  nombreAuLieuDeTexte["nomFichier"] = 12;
  json sansContenu = fichier;
  sansContenu.erase("contenuBase64");
  const Cas cas[] = {
      {"Ouvrir_url_externe", {{"url", "https://wa.me/1"}}, "Commande inconnue « Ouvrir_url_externe »."},
      {"", json::object(), "Commande inconnue «  »."},
      {"ouvrir_url_externe", json::object(), "Argument manquant « url » pour la commande « ouvrir_url_externe »."},
      {"ouvrir_url_externe", json::array(), "Argument manquant « url » pour la commande « ouvrir_url_externe »."},
      {"ouvrir_url_externe", {{"url", nullptr}},
       "Argument « url » invalide pour la commande « ouvrir_url_externe » : un texte est attendu."},
      {"enregistrer_fichier_local", texteAuLieuDeBooleen,
       "Argument « ouvrirApres » invalide pour la commande « enregistrer_fichier_local » : un booléen est attendu."},
      {"enregistrer_fichier_local", nombreAuLieuDeTexte,
       "Argument « nomFichier » invalide pour la commande « enregistrer_fichier_local » : un texte est attendu."},
      {"enregistrer_fichier_local", sansContenu,
       "Argument manquant « contenuBase64 » pour la commande « enregistrer_fichier_local »."},
  };
  for (const auto& c : cas) {
    const Reponse r = appeler(c.nom, c.args);
    ASSERT_FALSE(r.ok()) << c.nom;
    EXPECT_EQ(r.erreur(), c.message) << c.nom;
  }
}

TEST(PontDeCommandes, ImpressionPdf) {
  // Without a window (the command tool) there is nothing to print with.
  const Reponse sansFenetre = appeler("imprimer_pdf", {{"titre", "État"}, {"contenuBase64", "JVBERi0="}});
  ASSERT_FALSE(sansFenetre.ok());
  EXPECT_EQ(sansFenetre.erreur(), "Impression indisponible sans la fenêtre de l'application.");

  // With one, the decoded file bytes reach it; bad base64 never does.
  WifiRuntime wifi;
  std::string recu;
  // The second context argument is the print function. It receives the title and the decoded file
  // bytes, and its text result becomes the answer.
  ContexteCommande contexte{wifi, [&](std::string_view titre, std::string_view octets) -> Resultat<std::string> {
                              recu = std::string(titre) + "|" + std::string(octets);
                              return std::string("envoyee");
                            }};
  Reponse r = erreur("aucune réponse");
  appelerCommande("imprimer_pdf", {{"titre", "État"}, {"contenuBase64", "JVBERi0="}}, contexte,
                  [&](Reponse x) { r = std::move(x); });
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.valeur(), std::optional<std::string>("envoyee"));
  // "JVBERi0=" reached the function as "%PDF-", so it gets decoded bytes, not the base64 text.
  EXPECT_EQ(recu, "État|%PDF-");
  recu.clear();
  // Bad base64 fails before the print function is called, so recu stays empty.
  appelerCommande("imprimer_pdf", {{"titre", "État"}, {"contenuBase64", "%%%"}}, contexte,
                  [&](Reponse x) { r = std::move(x); });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(recu, "");
}

// Entier16 accepts whole numbers from 0 to 65535, including 8080.0 written as a float. It refuses
// 65536, -1, 1.5, the text "80" and true.
TEST(PontDeCommandes, EntierSeizeBits) {
  // The handler can be nullptr because only lireArguments is called on this command.
  const Commande commande{"essai", {{"port", TypeArgument::Entier16}}, Fil::Principal, nullptr};
  struct Cas {
    json valeur;
    bool accepte;
  };
  const Cas cas[] = {{0, true},     {47820, true}, {65535, true}, {65536, false}, {70000, false},
                     {-1, false},   {1.5, false},  {"80", false}, {true, false},  {8080.0, true}};
  for (const auto& c : cas) {
    auto lus = lireArguments(commande, {{"port", c.valeur}});
    EXPECT_EQ(lus.ok(), c.accepte) << c.valeur.dump();
  }
}

// The extra key "autre" causes no argument error: the command runs and fails only on its URL rule.
TEST(PontDeCommandes, ArgumentsEnTropIgnores) {
  const Reponse r = appeler("ouvrir_url_externe", {{"url", "https://exemple.com/"}, {"autre", 1}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.erreur(), "Seule l'ouverture volontaire de WhatsApp ou des pages officielles OKAVIX est autorisée.");
}

// Task handlers answer from another thread, and an exception from one becomes a "Tâche interrompue
// : " error. A Principal handler runs on the caller's thread. An argument error is refused on the
// caller's thread even for a task.
TEST(PontDeCommandes, TachesHorsDuFilAppelant) {
  WifiRuntime wifi;
  ContexteCommande contexte{wifi};
  const std::vector<Commande> table{
      {"reussit", {{"x", TypeArgument::Texte}}, Fil::Tache,
       [](const Arguments& a, ContexteCommande&) { return Reponse("reçu " + a.texte("x")); }},
      {"echoue", {}, Fil::Tache,
       [](const Arguments&, ContexteCommande&) -> Reponse { throw std::runtime_error("disque plein"); }},
      {"principal", {}, Fil::Principal,
       [](const Arguments&, ContexteCommande&) -> Reponse { throw std::runtime_error("bogue"); }},
  };
  const auto appelant = std::this_thread::get_id();
  // Blocks until the callback fires on whichever thread, returning the reply and the id of the
  // thread that delivered it.
  auto attendre = [&](const char* nom, const json& args) {
    std::promise<std::pair<Reponse, std::thread::id>> promesse;
    auto futur = promesse.get_future();
    appelerCommande(table, nom, args, contexte,
                    [&](Reponse r) { promesse.set_value({std::move(r), std::this_thread::get_id()}); });
    return futur.get();
  };
  auto [reussite, filReussite] = attendre("reussit", {{"x", "a"}});
  ASSERT_TRUE(reussite.ok());
  EXPECT_EQ(reussite.valeur(), "reçu a");
  EXPECT_NE(filReussite, appelant);
  auto [echec, filEchec] = attendre("echoue", json::object());
  ASSERT_FALSE(echec.ok());
  EXPECT_EQ(echec.erreur(), "Tâche interrompue : disque plein");
  // A throwing Principal handler still produces an error answer rather than escaping; its message
  // is not checked.
  auto [principal, filPrincipal] = attendre("principal", json::object());
  EXPECT_EQ(filPrincipal, appelant);
  EXPECT_FALSE(principal.ok());
  // A task whose argument is wrong is rejected at once, on the caller's thread.
  auto [rejet, filRejet] = attendre("reussit", json::object());
  EXPECT_FALSE(rejet.ok());
  EXPECT_EQ(filRejet, appelant);
}

// Compares every pair of names, so one repeated name fails once per extra copy.
TEST(PontDeCommandes, TableSansDoublon) {
  const auto& table = tableDesCommandes();
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t j = i + 1; j < table.size(); ++j) EXPECT_NE(table[i].nom, table[j].nom);
  }
}

// okavix-cmd end to end: one JSON line per call, with a temporary HOME.
#ifndef _WIN32
TEST(OutilDeCommande, RepondUneLigneParAppel) {
  namespace fs = std::filesystem;
  // A per-process folder keeps concurrent runs apart, and remove_all clears any leftover from an
  // earlier run.
  const fs::path home = fs::temp_directory_path() / ("okavix-cmd-test-" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  const fs::path entree = home / "entree.jsonl";
  // Four input lines: a name climbing out with "../", a bad base64 with an empty dossierApp, a
  // line that is not JSON, and an unknown command.
  std::ofstream(entree)
      << R"({"cmd":"enregistrer_fichier_local","args":{"dossierApp":"OKAVIX Jurivex Pro","nomFichier":"../../secret.txt","contenuBase64":"QUJD","ouvrirApres":false}})"
      << "\n"
      << R"({"cmd":"enregistrer_fichier_local","args":{"dossierApp":"","nomFichier":"b.pdf","contenuBase64":"QU JD","ouvrirApres":false}})"
      << "\n"
      << "pas du json\n"
      << R"({"cmd":"inconnue","args":{}})" << "\n";
  // HOME is set only for the child; single quotes keep paths with spaces whole.
  const auto [sortie, code] =
      executer("HOME='" + home.string() + "' '" + OKAVIX_CMD_PATH + "' < '" + entree.string() + "'");
  EXPECT_EQ(code, 0);
  std::istringstream lignes(sortie);
  std::string ligne;
  std::vector<json> reponses;
  while (std::getline(lignes, ligne)) reponses.push_back(json::parse(ligne));
  ASSERT_EQ(reponses.size(), 4u) << sortie;
  // The climbing name is not used: the file lands in Documents/OKAVIX Jurivex Pro under the name
  // document-okavix.pdf.
  EXPECT_EQ(reponses[0]["ok"], (home / "Documents" / "OKAVIX Jurivex Pro" / "document-okavix.pdf").string());
  EXPECT_EQ(reponses[1]["err"], "Caractère base64 invalide");
  // The refused second save left no Documents/OKAVIX folder behind.
  EXPECT_FALSE(fs::exists(home / "Documents" / "OKAVIX"));
  // Even a non-JSON line gets an err reply, keeping replies aligned one-to-one with input lines.
  EXPECT_TRUE(reponses[2].contains("err"));
  EXPECT_EQ(reponses[3]["err"], "Commande inconnue « inconnue ».");
  fs::remove_all(home);
}
#endif

// decrireTable gives each command's nom, its typed arguments in declared order and its fil as
// "principal" or "tache". Comparing as ordered_json makes key order part of the check.
TEST(PontDeCommandes, DescriptionDeLaTable) {
  const std::vector<Commande> table{
      {"tout_type", {{"t", TypeArgument::Texte}, {"b", TypeArgument::Booleen}, {"n", TypeArgument::Entier16}},
       Fil::Principal, nullptr},
      {"sans_argument", {}, Fil::Tache, nullptr},
  };
  // Keys in this order, as the front end's readers expect to see them.
  const auto attendu = nlohmann::ordered_json::parse(R"([
    {"nom":"tout_type","arguments":[{"nom":"t","type":"texte"},{"nom":"b","type":"booleen"},
                                    {"nom":"n","type":"entier16"}],"fil":"principal"},
    {"nom":"sans_argument","arguments":[],"fil":"tache"}
  ])");
  EXPECT_EQ(decrireTable(table), attendu);
}

// okavix-cmd --table: the front end's typed calls are checked against this output.
#ifndef _WIN32
TEST(OutilDeCommande, TableEnJson) {
  // Standard input from /dev/null keeps the tool from waiting for commands after printing the
  // table.
  const auto [sortie, code] = executer(std::string("'") + OKAVIX_CMD_PATH + "' --table < /dev/null");
  ASSERT_EQ(code, 0);
  // With exceptions off, output that is not JSON becomes a discarded value that fails is_array,
  // and the message shows what was printed.
  const json decrite = json::parse(sortie, nullptr, false);
  ASSERT_TRUE(decrite.is_array()) << sortie;
  const auto& table = tableDesCommandes();
  ASSERT_EQ(decrite.size(), table.size());
  const std::map<TypeArgument, std::string> nomsDeType{
      {TypeArgument::Texte, "texte"}, {TypeArgument::Booleen, "booleen"}, {TypeArgument::Entier16, "entier16"}};
  // Entries must follow the table's own order, not just contain the same commands.
  for (std::size_t i = 0; i < table.size(); ++i) {
    const json& entree = decrite[i];
    ASSERT_EQ(entree.at("nom"), table[i].nom);
    EXPECT_EQ(entree.at("fil"), table[i].fil == Fil::Tache ? "tache" : "principal") << table[i].nom;
    ASSERT_EQ(entree.at("arguments").size(), table[i].arguments.size()) << table[i].nom;
    for (std::size_t k = 0; k < table[i].arguments.size(); ++k) {
      EXPECT_EQ(entree["arguments"][k].at("nom"), table[i].arguments[k].nom) << table[i].nom;
      EXPECT_EQ(entree["arguments"][k].at("type"), nomsDeType.at(table[i].arguments[k].type)) << table[i].nom;
    }
  }
  // The front end relies on these two by name.
  EXPECT_EQ(decrite[0].at("nom"), "enregistrer_fichier_local");
  // ouvrirApres must be the fourth argument of enregistrer_fichier_local, at index 3.
  EXPECT_EQ(decrite[0].at("arguments")[3], (json{{"nom", "ouvrirApres"}, {"type", "booleen"}}));

  // An unknown option exits with status 2; its message on standard error is discarded.
  EXPECT_EQ(executer(std::string("'") + OKAVIX_CMD_PATH + "' --autre < /dev/null 2>/dev/null").code, 2);
}
#endif
