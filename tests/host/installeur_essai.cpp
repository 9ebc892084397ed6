// A stand-in setup program for the Windows update tests: a real program that proves it was
// started by writing "lance" into the file named by OKAVIX_TEMOIN_INSTALLEUR. (On Linux an update
// is a package handed to the system's opener, which the tests replace instead.)
#include <cstdlib>
#include <fstream>

int main() {
  const char* temoin = std::getenv("OKAVIX_TEMOIN_INSTALLEUR");
  if (temoin == nullptr) return 1;
  std::ofstream(temoin) << "lance";
  return 0;
}
