// Printing a finished PDF from the window: the system's print dialog, then each page drawn as the
// PDF has it (its own size and orientation, its header and page numbers), so paper matches the file.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>

#include "commun/resultat.hpp"

namespace okavix::fenetre {

/** What became of a print request. */
enum class IssueImpression { Envoyee, Annulee };

/**
 * Prints the PDF `octetsPdf` under the job name `titre`, through the print dialog over `parent`;
 * with `fichierSortie` (driven test runs), the same print operation writes its pages to that PDF
 * file, without a dialog. Returns when the dialog is closed and the job handed over.
 */
Resultat<IssueImpression> imprimerPdf(GtkWindow* parent, std::string_view titre, std::string_view octetsPdf,
                                      const std::string& fichierSortie);

}  // namespace okavix::fenetre
