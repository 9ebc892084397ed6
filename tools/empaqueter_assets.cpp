// Build tool: packs every file under the front-end build folder into the asset store's source.
// Usage: okavix-empaqueter DIST_DIR OUTPUT.cpp
#include <exception>
#include <fstream>
#include <iostream>

#include "empaquetage.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: okavix-empaqueter DIST_DIR OUTPUT.cpp\n";
    return 2;
  }
  try {
    const auto paquet = okavix::outils::empaqueterDossier(argv[1]);
    std::ofstream sortie(argv[2], std::ios::binary);
    sortie << paquet.source;
    if (!sortie.flush()) {
      std::cerr << "okavix-empaqueter: cannot write " << argv[2] << "\n";
      return 1;
    }
    std::cout << "asset store: " << paquet.entrees << " entries, " << paquet.contenus << " distinct contents, "
              << paquet.octetsBruts << " bytes raw, " << paquet.octetsStockes << " bytes stored\n";
  } catch (const std::exception& e) {
    std::cerr << "okavix-empaqueter: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
