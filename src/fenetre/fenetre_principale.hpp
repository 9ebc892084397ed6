// The window "main": one GTK window showing the embedded page in a WebKitGTK view, with the
// command bridge and the navigation guard. One object owns everything the window needs.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "commun/resultat.hpp"
#include "fenetre/impression_pdf.hpp"
#include "fenetre/objet_glib.hpp"
#include "fenetre/origine_page.hpp"
#include "fenetre/pont_page.hpp"

namespace okavix::fenetre {

struct OptionsFenetre {
  bool automatisation = false;        // started by WebKitWebDriver (test builds only)
  bool serveurDeveloppement = false;  // page from the Vite dev server instead of the asset store
  std::string fichierImpression;      // driven test runs: print to this PDF file, without a dialog
};

/** The origins the window accepts for these options (the development server only when asked). */
OriginesAutorisees originesDeLaFenetre(const OptionsFenetre& options);

class FenetrePrincipale {
 public:
  /** Initialises GTK and builds the window; the cause when the display or the web view is unavailable. */
  static Resultat<std::unique_ptr<FenetrePrincipale>> creer(const OptionsFenetre& options, TraiterAppel traiter);

  ~FenetrePrincipale();
  FenetrePrincipale(const FenetrePrincipale&) = delete;
  FenetrePrincipale& operator=(const FenetrePrincipale&) = delete;

  /** Shows the window, loads the entry page and runs the event loop until the window closes. */
  void executer();

  /** Prints a finished PDF through the system's print dialog over this window. */
  Resultat<IssueImpression> imprimerPdf(std::string_view titre, std::string_view octetsPdf);

 private:
  FenetrePrincipale(const OptionsFenetre& options, TraiterAppel traiter);

  void creerContexteWeb();
  void creerPont();
  void creerFenetre();
  std::string adresseEntree() const;
  JSCContext* contexteJs();

  static gboolean messageRecu(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reponse,
                              gpointer moi);
  static gboolean deciderPolitique(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer moi);
  static void chargementChange(WebKitWebView*, WebKitLoadEvent evenement, gpointer moi);
  static void automatisationDemarree(WebKitWebContext*, WebKitAutomationSession* session, gpointer moi);
  static WebKitWebView* vueAutomatisee(WebKitAutomationSession*, gpointer moi);
  static gboolean vueFermee(WebKitWebView*, gpointer moi);

  OptionsFenetre options_;
  OriginesAutorisees origines_;
  TraiterAppel traiter_;
  RefGlib<WebKitWebContext> contexteWeb_;
  RefGlib<WebKitUserContentManager> contenu_;
  RefGlib<JSCContext> contexteJs_;  // where answers to the page are made; see contexteJs()
  RefGlib<WebKitWebView> vue_;
  RefGlib<GtkWidget> fenetre_;
};

}  // namespace okavix::fenetre
