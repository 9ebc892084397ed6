/*
 * Prints a PDF held in memory: Poppler parses the bytes, and a GTK print operation with one sheet
 * per PDF page asks preparerPage for each sheet's orientation and dessinerPage for its drawing.
 * Both callbacks reach the document through a TravailImpression on imprimerPdf's stack, which
 * stays valid because the operation runs without asynchronous mode, so the run call returns only
 * after the last page. The starting page setup is A4 in the first page's orientation. With an
 * output file, the same operation exports those pages to PDF instead of opening the dialog.
 */
#include "fenetre/impression_pdf.hpp"

#include <poppler.h>

#include <algorithm>

#include "fenetre/objet_glib.hpp"

namespace okavix::fenetre {

namespace {

constexpr const char* kErreurDocument = "Le document PDF à imprimer est illisible.";

// Borrowed pointer: the document is owned by imprimerPdf's RefGlib, and both signal handlers only
// read it.
struct TravailImpression {
  PopplerDocument* document;
};

/** A page wider than high is printed across the sheet. */
GtkPageOrientation orientationDe(PopplerPage* page) {
  double largeur = 0;
  double hauteur = 0;
  poppler_page_get_size(page, &largeur, &hauteur);
  return largeur > hauteur ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT;
}

/** Each sheet takes the size and orientation of its PDF page. */
void preparerPage(GtkPrintOperation*, GtkPrintContext*, int numero, GtkPageSetup* reglage, gpointer donnees) {
  auto* travail = static_cast<TravailImpression*>(donnees);
  // poppler_document_get_page hands out a new reference, adopted here so it is dropped on return;
  // a page that cannot be read leaves GTK's setup for that sheet unchanged.
  RefGlib<PopplerPage> page = adopter(poppler_document_get_page(travail->document, numero));
  if (!page) return;
  gtk_page_setup_set_orientation(reglage, orientationDe(page.get()));
}

/** The PDF page drawn over the whole sheet (its own margins are in the page). */
void dessinerPage(GtkPrintOperation*, GtkPrintContext* contexte, int numero, gpointer donnees) {
  auto* travail = static_cast<TravailImpression*>(donnees);
  RefGlib<PopplerPage> page = adopter(poppler_document_get_page(travail->document, numero));
  if (!page) return;
  double largeur = 0;
  double hauteur = 0;
  poppler_page_get_size(page.get(), &largeur, &hauteur);
  cairo_t* cr = gtk_print_context_get_cairo_context(contexte);
  // One scale for both axes fits the page inside the sheet without distortion: a 612×792 pt page
  // on a 595×842 pt A4 sheet gives min(0.972, 1.063) = 0.972.
  const double echelle = std::min(gtk_print_context_get_width(contexte) / largeur, gtk_print_context_get_height(contexte) / hauteur);
  // Save and restore keep this page's scale out of the context once the page is drawn.
  cairo_save(cr);
  cairo_scale(cr, echelle, echelle);
  poppler_page_render_for_printing(page.get(), cr);
  cairo_restore(cr);
}

/** A4 in the first page's orientation, so the dialog's preview starts right. */
RefGlib<GtkPageSetup> reglageInitial(PopplerDocument* document) {
  RefGlib<GtkPageSetup> reglage = adopter(gtk_page_setup_new());
  // The setup keeps its own copy of the paper size, so this one is freed right after.
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size(reglage.get(), a4);
  gtk_paper_size_free(a4);
  RefGlib<PopplerPage> premiere = adopter(poppler_document_get_page(document, 0));
  if (premiere) gtk_page_setup_set_orientation(reglage.get(), orientationDe(premiere.get()));
  return reglage;
}

}  // namespace

Resultat<IssueImpression> imprimerPdf(GtkWindow* parent, std::string_view titre, std::string_view octetsPdf,
                                      const std::string& fichierSortie) {
  // g_bytes_new copies the bytes, so the document does not depend on the caller's buffer.
  g_autoptr(GBytes) octets = g_bytes_new(octetsPdf.data(), octetsPdf.size());
  g_autoptr(GError) erreurPdf = nullptr;
  RefGlib<PopplerDocument> document = adopter(poppler_document_new_from_bytes(octets, nullptr, &erreurPdf));
  // A PDF that does not parse, or that has no pages, is refused before any dialog opens; Poppler's
  // own error text is not passed on.
  if (!document || poppler_document_get_n_pages(document.get()) <= 0) return erreur(kErreurDocument);

  TravailImpression travail{document.get()};
  RefGlib<GtkPrintOperation> operation = adopter(gtk_print_operation_new());
  const std::string nom(titre);
  gtk_print_operation_set_job_name(operation.get(), nom.c_str());
  // Page numbers given to the callbacks run from 0 to this count minus one, matching Poppler's
  // page indexes.
  gtk_print_operation_set_n_pages(operation.get(), poppler_document_get_n_pages(document.get()));
  // Full page and points together let dessinerPage measure the sheet in PDF units, from its very
  // edge.
  gtk_print_operation_set_use_full_page(operation.get(), TRUE);
  gtk_print_operation_set_unit(operation.get(), GTK_UNIT_POINTS);
  RefGlib<GtkPageSetup> reglage = reglageInitial(document.get());
  gtk_print_operation_set_default_page_setup(operation.get(), reglage.get());
  g_signal_connect(operation.get(), "request-page-setup", G_CALLBACK(preparerPage), &travail);
  g_signal_connect(operation.get(), "draw-page", G_CALLBACK(dessinerPage), &travail);

  GtkPrintOperationAction action = GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG;
  if (!fichierSortie.empty()) {
    // The same pages, set up and drawn as for a printer, written by GTK as a PDF file.
    gtk_print_operation_set_export_filename(operation.get(), fichierSortie.c_str());
    action = GTK_PRINT_OPERATION_ACTION_EXPORT;
  }

  g_autoptr(GError) erreurImpression = nullptr;
  const GtkPrintOperationResult issue = gtk_print_operation_run(operation.get(), action, parent, &erreurImpression);
  if (issue == GTK_PRINT_OPERATION_RESULT_ERROR) {
    return erreur(std::string("Impression impossible : ") +
                  (erreurImpression != nullptr ? erreurImpression->message : "erreur du système d'impression"));
  }
  // Any result other than an error or a cancel, including one still in progress, counts as sent.
  if (issue == GTK_PRINT_OPERATION_RESULT_CANCEL) return IssueImpression::Annulee;
  return IssueImpression::Envoyee;
}

}  // namespace okavix::fenetre
