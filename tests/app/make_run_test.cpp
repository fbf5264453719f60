// `make run` is the first thing a new user types: the structure it places by
// default must be one kaprino places hydrogens in, with every output written.
#include <stdlib.h>    // for mkdtemp
#include <sys/wait.h>  // for WIFEXITED, WEXITSTATUS

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace kaprino {
namespace {

namespace fs = std::filesystem;

// The value of `STRUCTURE ?= ...` in the Makefile.
std::string default_structure() {
  std::ifstream makefile(fs::path(KAPRINO_SOURCE_DIR) / "Makefile");
  const std::string key = "STRUCTURE ?= ";
  for (std::string line; std::getline(makefile, line);)
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return "";
}

TEST(MakeRun, TheDefaultStructureGetsItsHydrogens) {
  const std::string structure = default_structure();
  ASSERT_FALSE(structure.empty());
  std::string base_template = (fs::temp_directory_path() / "kaprino-make-run-XXXXXX").string();
  const fs::path base = mkdtemp(base_template.data());
  const std::string command = "cd '" KAPRINO_SOURCE_DIR "' && '" KAPRINO_BINARY "' place '" + structure + "' -o '" +
                              (base / "place").string() + "' > '" + (base / "out").string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0) << structure;
  const std::string name = fs::path(structure).stem().string();
  EXPECT_TRUE(fs::exists(base / "place" / name / (name + "-h.cif")));
  EXPECT_TRUE(fs::exists(base / "place" / name / "report.html"));
  fs::remove_all(base);
}

}  // namespace
}  // namespace kaprino
