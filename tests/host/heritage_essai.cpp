// A stand-in program for the Windows platform tests: for each handle value given (a socket of the
// parent's), prints "heritee" when that value names an inheritable handle in this process, which
// only the parent can have passed (handles a process opens for itself are not inheritable), or
// "absente"; exits with bit i set when the i-th value was inherited. The handle is not used as a
// socket: Wine does not make an inherited socket usable in the child, but passes the handle.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  int heritees = 0;  // bit mask
  for (int i = 1; i < argc; ++i) {
    const auto valeur = static_cast<std::uintptr_t>(std::strtoull(argv[i], nullptr, 10));
    DWORD drapeaux = 0;
    const bool heritee = GetHandleInformation(reinterpret_cast<HANDLE>(valeur), &drapeaux) &&
                         (drapeaux & HANDLE_FLAG_INHERIT) != 0;
    std::printf("%s\n", heritee ? "heritee" : "absente");
    if (heritee) heritees |= 1 << (i - 1);
  }
  return heritees;
}
