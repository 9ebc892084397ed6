// A temporary user folder (HOME, or USERPROFILE on Windows) for tests that save files under it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "environnement_essai.hpp"
#include "platform/plateforme.hpp"

namespace okavix::essai {

/** A temporary user folder (HOME, or USERPROFILE on Windows) for the duration of one test. */
class HomeTemporaire : public ::testing::Test {
 protected:
  void SetUp() override {
    racine_ = std::filesystem::temp_directory_path() / ("okavix-test-" + std::to_string(identifiantProcessus()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(racine_);
    std::filesystem::create_directories(racine_);
    ancienHome_ = std::getenv(kVariableUtilisateur) ? std::getenv(kVariableUtilisateur) : "";
    definirVariable(kVariableUtilisateur, okavix::plateforme::cheminEnUtf8(racine_));
  }
  void TearDown() override {
    definirVariable(kVariableUtilisateur, ancienHome_);
    std::filesystem::remove_all(racine_);
  }
  static std::string lire(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
  }
  std::filesystem::path racine_;
  std::string ancienHome_;
};

}  // namespace okavix::essai
