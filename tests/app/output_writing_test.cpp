// Outputs that cannot be written, reruns and runs side by side: a file
// that cannot be written is an error naming it and the system's reason, a
// structure whose outputs cannot be written fails, a failed structure
// leaves nothing of its own, and no temporary stays behind.
#include <stdlib.h>    // for mkdtemp
#include <sys/wait.h>  // for WIFEXITED, WEXITSTATUS

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/files.hpp"

namespace kaprino {
namespace {

namespace fs = std::filesystem;
using testing::file_text;

struct Folder {
  fs::path base;
  Folder() {
    std::string t = (fs::temp_directory_path() / "kaprino-output-writing-XXXXXX").string();
    base = mkdtemp(t.data());
  }
  ~Folder() { fs::remove_all(base); }
  // Runs `shell` (a command line, "KAPRINO" standing for the program) in
  // the folder; returns the exit status of the shell.
  int run(std::string shell) const {
    for (std::size_t at; (at = shell.find("KAPRINO")) != std::string::npos;)
      shell.replace(at, 7, "'" KAPRINO_BINARY "'");
    const std::string command = "cd '" + base.string() + "' && (" + shell + ") > stdout 2> stderr";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string err() const { return file_text(base / "stderr"); }
  std::string out() const { return file_text(base / "stdout"); }
  // Every path under `sub`, relative to it.
  std::set<std::string> tree(const std::string& sub) const {
    std::set<std::string> out;
    if (!fs::exists(base / sub)) return out;
    for (const auto& e : fs::recursive_directory_iterator(base / sub))
      out.insert(fs::relative(e.path(), base / sub).string());
    return out;
  }
};

const std::set<std::string> kTronaOutputs{"trona",
                                          "trona/report.html",
                                          "trona/trona-h.cif",
                                          "trona/water",
                                          "trona/water/KAPRINO.lst",
                                          "trona/water/charges.input",
                                          "trona/water/hatoms.out",
                                          "trona/water/labels.map",
                                          "trona/water/lumox.input",
                                          "summary.json"};

std::string trona() { return file_text(fs::path(KAPRINO_SOURCE_DIR) / "tests/pipeline/data/trona.cif"); }

TEST(OutputWriting, TheClassicRunUnderAFileSizeLimit) {
  Folder f;
  fs::copy(fs::path(KAPRINO_SOURCE_DIR) / "examples/sroxalate-hydroxyl", f.base / "run");
  fs::remove(f.base / "run/reference.json");
  // 2 KiB (the shell counts blocks of 1 KiB): the listing (about 20 KB)
  // cannot be written, the hydrogen atom file can.
  EXPECT_EQ(f.run("ulimit -f 2; KAPRINO run"), 2);
  EXPECT_EQ(f.err(), "run/KAPRINO.lst: the listing cannot be written: File too large\n");
  EXPECT_EQ(f.tree("run"), (std::set<std::string>{"lumox.input", "charges.input", "convert.log", "hatoms.out"}));
}

TEST(OutputWriting, PlaceUnderAFileSizeLimitFailsTheStructureWithItsReason) {
  Folder f;
  std::ofstream(f.base / "trona.cif") << trona();
  EXPECT_EQ(f.run("ulimit -f 8; KAPRINO place trona.cif -o out"), 1);  // 8 KiB: the report cannot be written
  EXPECT_NE(f.out().find("[1/1] trona: out/trona/report.html: cannot be written: File too large\n"), std::string::npos)
      << f.out();
  EXPECT_EQ(f.err(), "1 of 1 structures failed\n");
  // Nothing of the structure, no temporary: only the summary, which says why.
  EXPECT_EQ(f.tree("out"), std::set<std::string>{"summary.json"});
  const auto summary = nlohmann::json::parse(file_text(f.base / "out/summary.json"));
  EXPECT_EQ(summary["counts"]["failed"], 1);
}

// prep under a file-size limit: an error naming the file and the reason,
// and no run input nor temporary left (a half-written lumox.input.partial
// once stayed).
TEST(OutputWriting, PrepUnderAFileSizeLimitLeavesNoRunInput) {
  Folder f;
  fs::copy_file(fs::path(KAPRINO_SOURCE_DIR) / "tests/pipeline/data/bccd.res", f.base / "bccd.res");
  // Its lumox.input has 1211 bytes, the limit is 1 KiB.
  EXPECT_EQ(f.run("ulimit -f 1; KAPRINO prep bccd.res -o part > /dev/null"), 2);
  EXPECT_EQ(f.err(), "part/lumox.input: cannot be written: File too large\n");
  EXPECT_EQ(f.tree("part"), std::set<std::string>{});
}

TEST(OutputWriting, AFailedRerunRemovesTheEarlierOutputs) {
  Folder f;
  std::ofstream(f.base / "trona.cif") << trona();
  ASSERT_EQ(f.run("KAPRINO place trona.cif -o out"), 0) << f.err();
  EXPECT_EQ(f.tree("out"), kTronaOutputs);
  std::ofstream(f.base / "trona.cif", std::ios::trunc) << "";
  EXPECT_EQ(f.run("KAPRINO place trona.cif -o out"), 1);
  EXPECT_EQ(f.tree("out"), std::set<std::string>{"summary.json"});
}

TEST(OutputWriting, RunsSideBySideIntoOneFolderEachEndWhole) {
  Folder f;
  std::ofstream(f.base / "trona.cif") << trona();
  const std::string one = "KAPRINO place trona.cif -o out > /dev/null || echo failed >&2";
  EXPECT_EQ(f.run(one + " & " + one + " & " + one + " & " + one + " & wait"), 0);
  EXPECT_EQ(f.err(), "");
  EXPECT_EQ(f.tree("out"), kTronaOutputs);
}

}  // namespace
}  // namespace kaprino
