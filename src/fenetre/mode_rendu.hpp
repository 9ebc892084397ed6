// How the web view draws its pages: through the graphics processor when the machine has one, on
// the processor otherwise.
#pragma once

#include <filesystem>
#include <system_error>

namespace okavix::fenetre {

/**
 * Whether the machine offers a graphics processor to draw with: a DRM render node ("renderD…")
 * in `dossier`. Without one, OpenGL is emulated on the processor (Mesa's llvmpipe), and WebKit's
 * accelerated compositing then costs more than it brings: measured under Xvfb, about a third more
 * processor time before the first screen and some 100 MB more memory for the process tree.
 */
inline bool processeurGraphiquePresent(const std::filesystem::path& dossier = "/dev/dri") {
  std::error_code erreur;
  for (std::filesystem::directory_iterator entree(dossier, erreur), fin; !erreur && entree != fin;
       entree.increment(erreur)) {
    if (entree->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace okavix::fenetre
