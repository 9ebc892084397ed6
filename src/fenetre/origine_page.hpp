// Which pages the window's main view may show and the command bridge may answer: pure rules,
// apart from the GTK code so they can be checked without a display.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace okavix::fenetre {

/** Scheme, host and port of an address; port -1 when the scheme has none by default and none is given. */
struct Origine {
  std::string schema;  // lower case
  std::string hote;    // as written
  int port = -1;

  bool operator==(const Origine&) const = default;
};

/**
 * The origin of an absolute "scheme://host[:port]/…" address, or nothing when it has no host,
 * carries user information ("a@b"), or its host or port is malformed.
 */
std::optional<Origine> origineDe(std::string_view adresse);

/** The application's own pages, and the development server's in a development build. */
struct OriginesAutorisees {
  Origine application;                        // okavix://app
  std::optional<Origine> serveurDeveloppement;  // http://127.0.0.1:5173
};

/** True when the address belongs to one of the allowed origins. */
bool origineAutorisee(std::string_view adresse, const OriginesAutorisees& autorisees);

/** How the main view came to ask for an address. */
enum class DemandeNavigation {
  Chargement,      // typed, scripted, reload, history
  LienSuivi,       // the user followed a link
  NouvelleFenetre  // a link or script asked for another window
};

enum class DecisionNavigation {
  Autoriser,
  Refuser,
  OuvrirAuDehors  // refused here, handed to the external link opener (which has its own allow-list)
};

/**
 * The navigation guard. The application's pages load; local content the page builds itself
 * (about:, data:, blob:, e.g. a print frame) loads too, since frames ask through the same guard
 * and the bridge never answers such pages; every other address is refused, and a web link the
 * user followed or opened in a new window goes to the external link opener. No other window opens.
 */
DecisionNavigation deciderNavigation(std::string_view adresse, DemandeNavigation demande,
                                     const OriginesAutorisees& autorisees);

/** True for about:, data: and blob: addresses (content made inside the page, never fetched). */
bool adresseLocaleALaPage(std::string_view adresse);

}  // namespace okavix::fenetre
