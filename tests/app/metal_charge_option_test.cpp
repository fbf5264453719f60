// --metal-charge as the README writes it (Na=1) and in the forms scripts use
// (Na 1, Na,1, several at once), and the answer to a charge that is not one.
#include <stdlib.h>    // for mkdtemp
#include <sys/wait.h>  // for WEXITSTATUS

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace kaprino {
namespace {

namespace fs = std::filesystem;

struct Case {
  std::string option;  // as typed after the structure
  int status;
  std::string strontium;  // its record in charges.input, or what standard error holds
};

TEST(MetalChargeOption, EveryFormSetsTheChargeAndABadOneIsNamed) {
  const Case cases[] = {
      {"--metal-charge Sr=1", 0, "SR        1.00000"},
      {"--metal-charge Sr 3", 0, "SR        3.00000"},
      {"--metal-charge=Sr,1", 0, "SR        1.00000"},
      {"--metal-charge Ca=2,Sr=1", 0, "SR        1.00000"},
      {"--metal-charge Sr=two", 2, "--metal-charge: \"Sr=two\": give the element and its charge, e.g. Na=1"},
      {"--metal-charge Cl=-1", 2, "--metal-charge: \"Cl\" is not a metal element"},
  };
  std::string base = (fs::temp_directory_path() / "kaprino-metal-XXXXXX").string();
  const fs::path dir = mkdtemp(base.data());
  for (const Case& c : cases) {
    const fs::path out = dir / "run";
    fs::remove_all(out);
    const std::string cmd = std::string("'") + KAPRINO_BINARY + "' prep '" + KAPRINO_SOURCE_DIR +
                            "/examples/structures/sroxalate-without-h.cif' -o '" + out.string() + "' " + c.option +
                            " >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.option;
    std::ifstream in(c.status == 0 ? out / "hydroxyl" / "charges.input" : dir / "err");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(c.strontium), std::string::npos) << c.option << "\n" << text.str();
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kaprino
