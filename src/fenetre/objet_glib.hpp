// Ownership of GLib reference-counted objects: released automatically, like any other member.
#pragma once

#include <glib-object.h>

#include <memory>

namespace okavix::fenetre {

struct LibererObjetGlib {
  void operator()(gpointer objet) const {
    if (objet != nullptr) g_object_unref(objet);
  }
};

/** One reference to a GObject, dropped with the holder. */
template <typename T>
using RefGlib = std::unique_ptr<T, LibererObjetGlib>;

/** Takes over a reference the caller already owns (a *_new() result). */
template <typename T>
RefGlib<T> adopter(T* objet) {
  return RefGlib<T>(objet);
}

/** Adds a reference of our own to an object someone else owns. */
template <typename T>
RefGlib<T> partager(T* objet) {
  return RefGlib<T>(objet != nullptr ? static_cast<T*>(g_object_ref(objet)) : nullptr);
}

}  // namespace okavix::fenetre
