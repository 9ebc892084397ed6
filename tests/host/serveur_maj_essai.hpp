// The update tests' stand-in for the maker's update server: a real HTTPS server on 127.0.0.1
// (serveur_maj_essai.py) with a certificate authority made by the openssl program for this test,
// and a "curl" first on PATH that logs its arguments, then runs the real curl with the update
// host names sent to that server and that authority trusted. Also points the local data folder
// and the stand-in installer's witness file into the test's own temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "config_build.hpp"
#include "platform/plateforme.hpp"

extern char** environ;

namespace essai_maj {

namespace fs = std::filesystem;

inline std::string lireTout(const fs::path& chemin) {
  std::ifstream entree(chemin, std::ios::binary);
  std::ostringstream contenu;
  contenu << entree.rdbuf();
  return contenu.str();
}

inline void ecrire(const fs::path& chemin, const std::string& contenu) {
  std::ofstream(chemin, std::ios::binary | std::ios::trunc) << contenu;
}

/** The first executable of that name on PATH, before the test puts its own folder first. */
inline fs::path chercherDansPath(const std::string& nom) {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
  std::string dossier;
  while (std::getline(path, dossier, ':')) {
    const fs::path candidat = fs::path(dossier) / nom;
    if (!dossier.empty() && access(candidat.c_str(), X_OK) == 0) return candidat;
  }
  return {};
}

class ServeurMajEssai {
 public:
  ServeurMajEssai() {
    std::random_device alea;
    dossier_ = fs::temp_directory_path() / ("okavix-maj-essai-" + std::to_string(getpid()) + "-" + std::to_string(alea()));
    fs::create_directories(servi());
    fs::create_directories(dossier_ / "bin");
    ecrire(servi() / "manifeste.json", "{}");
    creerAutorite();
    demarrer();
    ecrireCurl();
    ecrireOuvreur();
    ancienPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", ((dossier_ / "bin").string() + ":" + ancienPath_).c_str(), 1);
    setenv("XDG_DATA_HOME", (dossier_ / "donnees").c_str(), 1);
    setenv("OKAVIX_TEMOIN_INSTALLEUR", temoin().c_str(), 1);
  }

  ~ServeurMajEssai() {
    setenv("PATH", ancienPath_.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("OKAVIX_TEMOIN_INSTALLEUR");
    if (entreeServeur_ >= 0) close(entreeServeur_);  // the server ends when its input closes
    arreter();
    std::error_code ignore;
    fs::remove_all(dossier_, ignore);
  }

  ServeurMajEssai(const ServeurMajEssai&) = delete;
  ServeurMajEssai& operator=(const ServeurMajEssai&) = delete;

  /** The folder the server serves (and its manifeste.json). */
  fs::path servi() const { return dossier_ / "servi"; }
  /** Where the program keeps its installers during the test. */
  fs::path updates() const { return dossier_ / "donnees" / std::string(okavix::config::kAuteur) / "updates"; }
  /** Written by the stand-in opener when it is handed the update: the path it received. */
  fs::path temoin() const { return dossier_ / "temoin-installeur"; }
  fs::path dossier() const { return dossier_; }

  /** The argument vector of each curl run so far, in order. */
  std::vector<std::vector<std::string>> appelsCurl() const {
    std::vector<std::vector<std::string>> appels;
    std::istringstream lignes(lireTout(dossier_ / "appels-curl.jsonl"));
    std::string ligne;
    while (std::getline(lignes, ligne)) appels.push_back(nlohmann::json::parse(ligne).get<std::vector<std::string>>());
    return appels;
  }

  /** Files in the updates folder (hidden ones included). */
  std::vector<std::string> fichiersUpdates() const {
    std::vector<std::string> noms;
    std::error_code cause;
    for (fs::directory_iterator it(updates(), cause), fin; !cause && it != fin; it.increment(cause)) {
      noms.push_back(it->path().filename().string());
    }
    return noms;
  }

  /** Stops the server: the update hosts then refuse connections. */
  void arreter() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  /** Waits (at most 10 s) for the stand-in opener's witness file. */
  bool installeurLance() const {
    for (int i = 0; i < 200 && !fs::exists(temoin()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(temoin());
  }

 private:
  static std::string python() {
    return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : chercherDansPath("python3").string();
  }

  void openssl(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"openssl"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto r = okavix::plateforme::executerEtCapturer(argv);
    ASSERT_FALSE(r.erreurLancement) << *r.erreurLancement;
    ASSERT_EQ(r.codeSortie, 0) << r.erreurs;
  }

  void creerAutorite() {
    const std::string d = dossier_.string() + "/";
    const std::vector<std::string> cleEc{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    auto avec = [&](std::vector<std::string> debut, std::vector<std::string> fin) {
      debut.insert(debut.end(), cleEc.begin(), cleEc.end());
      debut.insert(debut.end(), fin.begin(), fin.end());
      return debut;
    };
    openssl(avec({"req", "-x509"}, {"-keyout", d + "ca.key", "-out", d + "ca.pem", "-days", "2", "-subj",
                                    "/CN=Autorite de test OKAVIX", "-addext", "basicConstraints=critical,CA:TRUE",
                                    "-addext", "keyUsage=critical,keyCertSign,cRLSign"}));
    openssl(avec({"req"}, {"-keyout", d + "serveur.key", "-out", d + "serveur.csr", "-subj",
                           "/CN=" + std::string(okavix::config::kHotesMiseAJour[0])}));
    std::string noms = "subjectAltName=";
    for (std::size_t i = 0; i < okavix::config::kHotesMiseAJour.size(); ++i) {
      noms += (i ? ",DNS:" : "DNS:") + std::string(okavix::config::kHotesMiseAJour[i]);
    }
    ecrire(dossier_ / "ext.cnf", noms + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    openssl({"x509", "-req", "-in", d + "serveur.csr", "-CA", d + "ca.pem", "-CAkey", d + "ca.key", "-CAcreateserial",
             "-out", d + "serveur.pem", "-days", "2", "-extfile", d + "ext.cnf"});
  }

  void demarrer() {
    int entree[2];
    int sortie[2];
    ASSERT_EQ(pipe2(entree, O_CLOEXEC), 0);  // never inherited by curl or the installer
    ASSERT_EQ(pipe2(sortie, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, entree[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, sortie[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, entree[1]);
    posix_spawn_file_actions_addclose(&actions, sortie[0]);
    const std::string script = std::string(OKAVIX_SOURCE_DIR) + "/tests/host/serveur_maj_essai.py";
    std::vector<std::string> argv{python(), script, servi().string(), (dossier_ / "serveur.pem").string(),
                                  (dossier_ / "serveur.key").string()};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const int code = posix_spawnp(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(entree[0]);
    close(sortie[1]);
    entreeServeur_ = entree[1];
    ASSERT_EQ(code, 0) << "python3 introuvable";
    // Its first line is its port; bounded wait.
    std::string ligne;
    pollfd attente{sortie[0], POLLIN, 0};
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ligne.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limite) {
      if (poll(&attente, 1, 500) <= 0) continue;
      char c[64];
      const ssize_t lu = read(sortie[0], c, sizeof c);
      if (lu <= 0) break;
      ligne.append(c, static_cast<std::size_t>(lu));
    }
    close(sortie[0]);
    ASSERT_NE(ligne.find('\n'), std::string::npos) << "le serveur de test n'a pas donné son port";
    port_ = std::stoi(ligne);
  }

  void ecrireCurl() {
    const fs::path vrai = chercherDansPath("curl");
    ASSERT_FALSE(vrai.empty()) << "curl introuvable";
    std::string rediriger;
    for (std::string_view hote : okavix::config::kHotesMiseAJour) {
      rediriger += "'--connect-to', '" + std::string(hote) + ":443:127.0.0.1:" + std::to_string(port_) + "', ";
    }
    const fs::path script = dossier_ / "bin" / "curl";
    ecrire(script, "#!" + python() + "\n"
                   "import json, os, sys\n"
                   "with open('" + (dossier_ / "appels-curl.jsonl").string() + "', 'a') as f:\n"
                   "    f.write(json.dumps(sys.argv[1:]) + '\\n')\n"
                   "os.execv('" + vrai.string() + "', ['curl', " + rediriger + "'--cacert', '" +
                   (dossier_ / "ca.pem").string() + "'] + sys.argv[1:])\n");
    fs::permissions(script, fs::perms::owner_all);
  }

  /** The system's opener, recording what it was handed: the update goes to it on Linux. */
  void ecrireOuvreur() {
    const fs::path script = dossier_ / "bin" / "xdg-open";
    ecrire(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$OKAVIX_TEMOIN_INSTALLEUR.tmp\"\n"
                   "mv \"$OKAVIX_TEMOIN_INSTALLEUR.tmp\" \"$OKAVIX_TEMOIN_INSTALLEUR\"\n");
    fs::permissions(script, fs::perms::owner_all);
  }

  fs::path dossier_;
  std::string ancienPath_;
  pid_t pid_ = -1;
  int entreeServeur_ = -1;
  int port_ = 0;
};

}  // namespace essai_maj
