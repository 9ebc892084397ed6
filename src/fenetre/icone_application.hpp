// The application icon of every window, from the page icons of the asset store.
#pragma once

namespace okavix::fenetre {

/** Sets GTK's default window icon list (16 to 256 pixels); leaves it unset when no image reads. */
void definirIconeParDefaut();

}  // namespace okavix::fenetre
