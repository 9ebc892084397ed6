// The asset store served to the web view on the application's private scheme.
#pragma once

#include <webkit2/webkit2.h>

namespace okavix::fenetre {

/**
 * Answers one request of the private scheme from the asset store (with the page fallback chain);
 * HTML answers carry the configured security policy.
 */
void servirAsset(WebKitURISchemeRequest* requete, gpointer donnees);

}  // namespace okavix::fenetre
