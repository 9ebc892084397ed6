// Replays every seed of the given folders through a fuzz target's entry point, built with the
// ordinary compiler: the seed corpus stays an ordinary test of every build, not only of make fuzz.
// A failed check inside the target aborts, which fails the test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille);

int main(int argc, char** argv) {
  std::size_t rejouees = 0;
  for (int i = 1; i < argc; ++i) {
    for (const auto& entree : std::filesystem::directory_iterator(argv[i])) {
      if (!entree.is_regular_file()) continue;
      std::ifstream fichier(entree.path(), std::ios::binary);
      const std::string octets((std::istreambuf_iterator<char>(fichier)), {});
      std::printf("%s\n", entree.path().filename().c_str());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size());
      ++rejouees;
    }
  }
  if (rejouees == 0) {
    std::fprintf(stderr, "no seed found\n");
    return 1;
  }
  std::printf("%zu seeds replayed\n", rejouees);
  return 0;
}
