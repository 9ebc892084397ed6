/*
 * Serves the front end's files to browsers. The root, the team-joining paths and any path whose
 * last segment has no dot get the entry page; other paths go to the supplied lookup first, then to
 * the build folder. The entry page, from either source, passes through utf8Valide and gets the
 * collaborator marker. A file found by the lookup keeps the type the lookup gives, and a file read
 * from disk is typed by its extension.
 */
#include "wifi/api/fichiers_front.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "wifi/http/texte_wifi.hpp"

namespace okavix::wifi {

namespace {

constexpr std::string_view kFinHead = "</head>";

/** A file under the build folder next to the working directory, when the asset store has nothing. */
std::optional<std::string> lireDansDist(std::string_view relatif) {
  // The path is relative to the working directory, so where this looks depends on where the
  // program was started.
  std::ifstream entree(std::filesystem::path("../dist") / std::string(relatif), std::ios::binary);
  if (!entree) return std::nullopt;
  std::ostringstream contenu;
  contenu << entree.rdbuf();
  // A stream gone bad while copying means a read error, and a partial file is not served.
  if (entree.bad()) return std::nullopt;
  return contenu.str();
}

bool finitPar(std::string_view s, std::string_view fin) {
  return s.size() >= fin.size() && s.substr(s.size() - fin.size()) == fin;
}

ReponseHttp pageEntree(const ChercherFichierFront& chercher) {
  std::optional<std::string> page;
  // With no lookup function, or when it finds nothing, the build folder is tried.
  if (auto fichier = chercher ? chercher("index.html") : std::nullopt) {
    page = std::move(fichier->octets);
  } else {
    page = lireDansDist("index.html");
  }
  if (!page) return reponseTexte(404, "index.html introuvable");
  return {200, "text/html; charset=utf-8", insererMarqueur(utf8Valide(*page))};
}

}  // namespace

std::string insererMarqueur(std::string_view page) {
  std::string sortie;
  // With no "</head>", the marker goes at the very start of the page.
  if (page.find(kFinHead) == std::string_view::npos) {
    sortie.reserve(kMarqueurCollaborateur.size() + page.size());
    sortie.append(kMarqueurCollaborateur).append(page);
    return sortie;
  }
  sortie.reserve(page.size() + 2 * kMarqueurCollaborateur.size());
  std::size_t debut = 0;
  // Every "</head>" gets the marker just before it. For example, "<x></head>y" becomes "<x>", then
  // the marker, then "</head>y".
  for (std::size_t trouve; (trouve = page.find(kFinHead, debut)) != std::string_view::npos;) {
    sortie.append(page.substr(debut, trouve - debut)).append(kMarqueurCollaborateur).append(kFinHead);
    debut = trouve + kFinHead.size();
  }
  sortie.append(page.substr(debut));
  return sortie;
}

std::string_view typeContenuDist(std::string_view nomFichier) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "application/javascript; charset=utf-8"},
      {".mjs", "application/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".json", "application/json; charset=utf-8"},
      {".woff2", "font/woff2"},
      {".ico", "image/x-icon"},
  }};
  const std::string nom = minusculesAscii(nomFichier);
  // No extension in the table is shorter than ".js", so shorter names go straight to the generic
  // type.
  if (nom.size() >= 3) {
    for (const auto& [extension, type] : kTypes) {
      if (finitPar(nom, extension)) return type;
    }
  }
  return "application/octet-stream";
}

ReponseHttp servirFichierFront(std::string_view chemin, const ChercherFichierFront& chercher) {
  if (chemin == "/" || chemin == "/rejoindre-equipe" || chemin.starts_with("/rejoindre-equipe/")) {
    return pageEntree(chercher);
  }
  std::string_view sansBarreFinale = chemin;
  if (!sansBarreFinale.empty() && sansBarreFinale.back() == '/') sansBarreFinale.remove_suffix(1);
  const std::size_t barre = sansBarreFinale.rfind('/');
  const std::string_view dernierSegment =
      barre == std::string_view::npos ? sansBarreFinale : sansBarreFinale.substr(barre + 1);
  // For example, "/equipe/" has the last segment "equipe", so it gets the entry page, while
  // "/app.js" is looked up as a file.
  if (dernierSegment.find('.') == std::string_view::npos) return pageEntree(chercher);

  std::string_view relatif = chemin;
  while (!relatif.empty() && relatif.front() == '/') relatif.remove_prefix(1);
  // Any "..", even inside a name like "a..b.js", is refused before the lookup or the disk is
  // reached.
  if (relatif.find("..") != std::string_view::npos) return reponseTexte(404, "Not Found");
  if (auto fichier = chercher ? chercher(relatif) : std::nullopt) {
    return {200, std::move(fichier->typeContenu), std::move(fichier->octets)};
  }
  if (auto octets = lireDansDist(relatif)) return {200, std::string(typeContenuDist(relatif)), std::move(*octets)};
  return reponseTexte(404, "Not Found");
}

}  // namespace okavix::wifi
