// The web view draws on the processor only when the machine has no graphics processor to offer.
#include "fenetre/mode_rendu.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace fs = std::filesystem;

namespace {

/** A stand-in for /dev/dri holding the given entry names, removed afterwards. */
class DossierPeripheriques {
 public:
  explicit DossierPeripheriques(std::initializer_list<const char*> entrees)
      : chemin_(fs::temp_directory_path() / ("okavix-dri-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                             "-" + std::to_string(compteur_++))) {
    fs::create_directories(chemin_);
    for (const char* nom : entrees) std::ofstream(chemin_ / nom).put('\n');
  }
  ~DossierPeripheriques() {
    std::error_code ignoree;
    fs::remove_all(chemin_, ignoree);
  }
  const fs::path& chemin() const { return chemin_; }

 private:
  static inline int compteur_ = 0;
  fs::path chemin_;
};

}  // namespace

TEST(ModeRendu, ProcesseurGraphiqueSelonLesNoeudsDeRendu) {
  struct Cas {
    std::initializer_list<const char*> entrees;
    bool present;
  };
  const Cas cas[] = {
      {{}, false},
      {{"card0"}, false},  // a display output alone draws nothing for us
      {{"card0", "renderD128"}, true},
      {{"by-path", "renderD129"}, true},
  };
  for (const auto& c : cas) {
    const DossierPeripheriques dossier(c.entrees);
    EXPECT_EQ(okavix::fenetre::processeurGraphiquePresent(dossier.chemin()), c.present)
        << "entries: " << c.entrees.size();
  }
}

TEST(ModeRendu, DossierAbsentSansProcesseurGraphique) {
  EXPECT_FALSE(okavix::fenetre::processeurGraphiquePresent(fs::temp_directory_path() / "okavix-dri-absent-ici"));
}
