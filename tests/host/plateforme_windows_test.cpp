// Windows traps of the platform layer, checked under Wine: what the shell is asked to open (an
// accented path or a link, one argument, no command line), and sockets that no started program
// inherits. Built on Windows only.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "environnement_essai.hpp"
#include "fichiers/export_fichier.hpp"
#include "mises_a_jour/curl_maj.hpp"
#include "platform/plateforme.hpp"
#include "platform/shell_windows.hpp"
#include "platform/sockets.hpp"
#include "platform/texte_windows.hpp"

namespace fs = std::filesystem;
namespace plateforme = okavix::plateforme;
using okavix::essai::definirVariable;
using okavix::essai::kVariableUtilisateur;

namespace {

/** Records every request to the shell's execute call, answering `code`, for one test. */
class ShellEnregistre : public ::testing::Test {
 protected:
  void SetUp() override {
    precedente_ = plateforme::remplacerExecutionShell([this](const plateforme::DemandeShell& d) {
      demandes_.push_back(d);
      return code_;
    });
  }
  void TearDown() override { plateforme::remplacerExecutionShell(precedente_); }

  std::vector<plateforme::DemandeShell> demandes_;
  std::intptr_t code_ = 42;  // above 32: opened
  plateforme::ExecutionShell precedente_;
};

std::string lire(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

}  // namespace

using OuvertureParLeShell = ShellEnregistre;

TEST_F(OuvertureParLeShell, CheminAccentueSousDocumentsEnUnSeulArgument) {
  // The user's folder is "Relevé d'écoute" inside the Wine user's own Documents: its accents must
  // survive UTF-16 → UTF-8 (the export's path) → UTF-16 (the shell's request).
  const char* profil = std::getenv(kVariableUtilisateur);
  ASSERT_NE(profil, nullptr);
  const std::string ancienProfil = profil;
  const fs::path utilisateur = fs::path(ancienProfil) / "Documents" / fs::path(u8"Relevé d'écoute");
  fs::remove_all(utilisateur);
  definirVariable(kVariableUtilisateur, plateforme::cheminEnUtf8(utilisateur));
  auto r = okavix::fichiers::enregistrerFichierLocal({"OKAVIX", "Relevé d'écoute & %PATH%.pdf", "QUJD", true});
  definirVariable(kVariableUtilisateur, ancienProfil);

  ASSERT_TRUE(r.ok()) << r.erreur();
  const std::wstring attendu = utilisateur.wstring() + L"\\Documents\\OKAVIX\\Relev_ d__coute _ _PATH_.pdf";
  ASSERT_EQ(demandes_.size(), 1u);
  EXPECT_EQ(demandes_[0].verbe, L"open");
  EXPECT_EQ(demandes_[0].cible, attendu);
  EXPECT_NE(demandes_[0].cible.find(L"\\Relev\u00e9 d'\u00e9coute\\"), std::wstring::npos);
  EXPECT_FALSE(demandes_[0].parametres.has_value());
  // The shell is asked for the very file that was written.
  EXPECT_EQ(GetFileAttributesW(demandes_[0].cible.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(lire(fs::path(demandes_[0].cible)), "ABC");
  fs::remove_all(utilisateur);
}

TEST_F(OuvertureParLeShell, LiensTelsQuelsEtEchecsRapportes) {
  struct Cas {
    const char* lien;
    std::intptr_t code;  // the execute call's answer
    bool ouvert;
  };
  const Cas cas[] = {
      {"https://wa.me/?text=a&calc.exe|b^^c%PATH%\"d\"", 42, true},
      {"https://www.okavix.app/aide?r\xc3\xa9sum\xc3\xa9=1 2", 33, true},
      {"https://wa.me/?text=x", SE_ERR_NOASSOC, false},
      {"https://wa.me/?text=y", 0, false},  // out of memory or resources
  };
  for (const auto& c : cas) {
    demandes_.clear();
    code_ = c.code;
    const auto r = okavix::fichiers::ouvrirUrlExterne(c.lien);
    EXPECT_EQ(r.ok(), c.ouvert) << c.lien;
    if (!c.ouvert) {
      EXPECT_TRUE(r.erreur().starts_with("Ouverture externe impossible : ")) << r.erreur();
    }
    ASSERT_EQ(demandes_.size(), 1u) << c.lien;
    EXPECT_EQ(demandes_[0].verbe, L"open");
    EXPECT_EQ(plateforme::cheminEnUtf8(fs::path(demandes_[0].cible)), c.lien);
    EXPECT_FALSE(demandes_[0].parametres.has_value());
  }
  // A refused link never reaches the shell.
  demandes_.clear();
  EXPECT_FALSE(okavix::fichiers::ouvrirUrlExterne("file:///C:/Windows/System32/cmd.exe").ok());
  EXPECT_TRUE(demandes_.empty());
}

namespace {

/** The stand-in program's exit code: bit i set when its i-th handle value was inherited. */
DWORD socketsHerites(const std::vector<SOCKET>& sockets) {
  std::wstring ligne = L"\"" + fs::path(OKAVIX_HERITAGE_ESSAI).wstring() + L"\"";
  for (SOCKET s : sockets) ligne += L" " + std::to_wstring(static_cast<unsigned long long>(s));
  STARTUPINFOW demarrage{};
  demarrage.cb = sizeof demarrage;
  PROCESS_INFORMATION processus{};
  // Every inheritable handle of ours goes to this child: only the sockets' own flags keep them back.
  if (!CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &demarrage,
                      &processus)) {
    return 0xFFFF;
  }
  WaitForSingleObject(processus.hProcess, 60000);
  DWORD code = 0xFFFF;
  GetExitCodeProcess(processus.hProcess, &code);
  CloseHandle(processus.hThread);
  CloseHandle(processus.hProcess);
  return code;
}

}  // namespace

TEST(HeritageDesSockets, AucunProgrammeLanceNeRecoitLesSocketsDuServeur) {
  const auto ecoute = plateforme::ecouterTcp("127.0.0.1", 0);
  ASSERT_NE(ecoute.socket, plateforme::kSocketInvalide) << ecoute.erreur;
  std::string erreur;
  const auto port = plateforme::portLocal(ecoute.socket, erreur);
  ASSERT_TRUE(port) << erreur;

  // A client connects; the server accepts.
  const SOCKET client = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(*port);
  inet_pton(AF_INET, "127.0.0.1", &adresse.sin_addr);
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ASSERT_EQ(plateforme::attendreLecture(ecoute.socket, 10000), plateforme::Attente::Prete);
  plateforme::Socket connexion = plateforme::kSocketInvalide;
  std::uint32_t pair = 0;
  ASSERT_EQ(plateforme::accepter(ecoute.socket, connexion, pair), plateforme::Acceptation::Acceptee);

  // A socket made inheritable on purpose: shows the stand-in program sees an inherited one.
  const SOCKET heritable = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_TRUE(SetHandleInformation(reinterpret_cast<HANDLE>(heritable), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT));

  const SOCKET ecouteur = static_cast<SOCKET>(ecoute.socket);
  const SOCKET acceptee = static_cast<SOCKET>(connexion);
  for (SOCKET s : {ecouteur, acceptee}) {
    DWORD drapeaux = 0;
    ASSERT_TRUE(GetHandleInformation(reinterpret_cast<HANDLE>(s), &drapeaux));
    EXPECT_EQ(drapeaux & HANDLE_FLAG_INHERIT, 0u) << s;
  }
  // Started with every inheritable handle: the listening and accepted sockets stay behind.
  EXPECT_EQ(socketsHerites({ecouteur, acceptee, heritable}), 0b100u);

  // Started by the platform layer: not even an inheritable socket passes (only its standard handles).
  const auto r = plateforme::executerEtCapturer(
      {OKAVIX_HERITAGE_ESSAI, std::to_string(ecouteur), std::to_string(acceptee), std::to_string(heritable)});
  ASSERT_FALSE(r.erreurLancement) << *r.erreurLancement;
  std::string sortie = r.sortie;
  std::erase(sortie, '\r');
  EXPECT_EQ(sortie, "absente\nabsente\nabsente\n");
  EXPECT_EQ(r.codeSortie, 0);

  ::closesocket(heritable);
  ::closesocket(client);
  plateforme::fermer(connexion);
  plateforme::fermer(ecoute.socket);
}


// curl.exe is started by its full path in the system folder: the search path would find a
// curl.exe placed in the program's folder or the current folder first.
TEST(ProgrammesDuSysteme, CheminCompletDansLeDossierSysteme) {
  wchar_t dossier[MAX_PATH + 1];
  const UINT n = GetSystemDirectoryW(dossier, MAX_PATH + 1);
  ASSERT_GT(n, 0u);
  const std::string attendu = plateforme::versUtf8(std::wstring(dossier, n)) + "\\curl.exe";
  EXPECT_EQ(plateforme::programmeDuSysteme("curl"), attendu);
  EXPECT_TRUE(std::filesystem::path(plateforme::versUtf16(attendu)).is_absolute());
  EXPECT_EQ(okavix::mises_a_jour::argumentsTelechargement("C:\\u\\a.exe", "https://okavix.app/a").front(), attendu);
}

#endif  // _WIN32
