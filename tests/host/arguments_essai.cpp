// A stand-in program for the platform tests: prints each argument on its own line, "fin" on its
// error output, and exits with 3, so a test sees exactly what it received.
#include <cstdio>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) std::printf("%s\n", argv[i]);
  std::fprintf(stderr, "fin\n");
  return 3;
}
