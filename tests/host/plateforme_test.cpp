#include "platform/plateforme.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using okavix::plateforme::executerEtCapturer;

TEST(ExecuterEtCapturer, ArgumentsTransmisTelsQuels) {
  // Each argument reaches the program unchanged: no shell or command interpreter reads them, so
  // "&", "|", "^", "%", quotes and backslashes run nothing and lose nothing.
  const std::vector<std::string> arguments = {
      "deux mots", "a&calc.exe", "x | y", "^^", "%PATH%", "$HOME", "\"entre guillemets\"", "fin\\", "a\\\\\"b", "", ";ls"};
  std::vector<std::string> argv = {OKAVIX_ARGUMENTS_ESSAI};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const auto r = executerEtCapturer(argv);
  ASSERT_FALSE(r.erreurLancement) << *r.erreurLancement;
  std::string attendu;
  for (const auto& a : arguments) attendu += a + "\n";
  std::string sortie = r.sortie;
  std::erase(sortie, '\r');
  EXPECT_EQ(sortie, attendu);
  std::string erreurs = r.erreurs;
  std::erase(erreurs, '\r');
  EXPECT_EQ(erreurs, "fin\n");
  EXPECT_EQ(r.codeSortie, 3);
}

TEST(ExecuterEtCapturer, ProgrammeAbsent) {
  const auto r = executerEtCapturer({"okavix-programme-qui-n-existe-pas"});
  EXPECT_TRUE(r.erreurLancement.has_value());
  EXPECT_TRUE(executerEtCapturer({}).erreurLancement.has_value());
}
