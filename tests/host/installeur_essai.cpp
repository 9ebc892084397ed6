// A stand-in installer for the update tests: a real ELF program that proves it was started by
// writing "lance" into the file named by OKAVIX_TEMOIN_INSTALLEUR.
#include <cstdlib>
#include <fstream>

int main() {
  const char* temoin = std::getenv("OKAVIX_TEMOIN_INSTALLEUR");
  if (temoin == nullptr) return 1;
  std::ofstream(temoin) << "lance";
  return 0;
}
