/*
 * Builds GTK's default window icon list from up to four PNG images in the asset store, skipping
 * any image that is absent or fails to decode.
 */
#include "fenetre/icone_application.hpp"

#include <gtk/gtk.h>

#include "assets/magasin_assets.hpp"

namespace okavix::fenetre {

void definirIconeParDefaut() {
  GList* icones = nullptr;
  for (const char* cle : {"/favicon-16x16.png", "/favicon-32x32.png", "/favicon-48x48.png", "/icon-256.png"}) {
    auto octets = assets::lireExact(cle);
    if (!octets) continue;
    g_autoptr(GdkPixbufLoader) chargeur = gdk_pixbuf_loader_new();
    if (gdk_pixbuf_loader_write(chargeur, reinterpret_cast<const guchar*>(octets->data()), octets->size(), nullptr) &&
        gdk_pixbuf_loader_close(chargeur, nullptr)) {
      // The pixbuf belongs to the loader, which is freed at the end of each loop turn, so the list
      // takes its own reference; g_list_free_full drops those references once the list has been
      // handed to GTK.
      if (GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(chargeur)) icones = g_list_append(icones, g_object_ref(image));
    }
  }
  if (icones != nullptr) {
    gtk_window_set_default_icon_list(icones);
    g_list_free_full(icones, g_object_unref);
  }
}

}  // namespace okavix::fenetre
