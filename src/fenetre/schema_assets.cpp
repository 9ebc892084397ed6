/*
 * Answers private-scheme requests from the asset store. It looks up the request path, wraps the
 * found bytes in a memory stream without copying them again, and finishes with a response carrying
 * the content type and, for HTML, the security policy header. A path with no asset ends the
 * request with a not-found error.
 */
#include "fenetre/schema_assets.hpp"

#include <string>
#include <utility>

#include "assets/magasin_assets.hpp"
#include "config_build.hpp"

namespace okavix::fenetre {

void servirAsset(WebKitURISchemeRequest* requete, gpointer) {
  const char* chemin = webkit_uri_scheme_request_get_path(requete);
  // A request without a path is looked up as "/".
  auto asset = assets::chercher(chemin != nullptr ? chemin : "/");
  if (!asset) {
    g_autoptr(GError) erreur = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "page d'entrée absente");
    webkit_uri_scheme_request_finish_error(requete, erreur);
    return;
  }
  // The moved bytes live on the heap until the GBytes free function deletes them, once the last
  // reference to the data is dropped.
  auto* octets = new std::string(std::move(asset->octets));
  g_autoptr(GBytes) donnees = g_bytes_new_with_free_func(
      octets->data(), octets->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, octets);
  g_autoptr(GInputStream) flux = g_memory_input_stream_new_from_bytes(donnees);
  g_autoptr(WebKitURISchemeResponse) reponse =
      webkit_uri_scheme_response_new(flux, static_cast<gint64>(g_bytes_get_size(donnees)));
  webkit_uri_scheme_response_set_content_type(reponse, asset->typeContenu.c_str());
  SoupMessageHeaders* entetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Content-Type must be in the headers too, or fetch() loses it.
  soup_message_headers_append(entetes, "Content-Type", asset->typeContenu.c_str());
  // The comparison is exact, so only a type stored as plain "text/html" gets the policy header.
  if (asset->typeContenu == "text/html") {
    soup_message_headers_append(entetes, "Content-Security-Policy", std::string(config::kPolitiqueSecurite).c_str());
  }
  webkit_uri_scheme_response_set_http_headers(reponse, entetes);  // takes ownership of the headers
  webkit_uri_scheme_request_finish_with_response(requete, reponse);
}

}  // namespace okavix::fenetre
