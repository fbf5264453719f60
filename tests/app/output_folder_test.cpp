// Where place writes: whatever the file names of the structures (dots,
// separators, line breaks, escape sequences, names repeated in a list
// file), every output lies inside the output folder, in a folder of its
// own, and the terminal shows no control character.
#include <stdlib.h>    // for mkdtemp
#include <sys/wait.h>  // for WIFEXITED, WEXITSTATUS

#include <algorithm>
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

bool has_control_character(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\n') || u == 0x7f;
  });
}

struct Case {
  const char* what;
  std::vector<std::string> files;    // structure files, under in/ (a list file when it ends in .txt)
  std::string list;                  // the list file's text, when one is given
  std::vector<std::string> folders;  // the output folders expected, in the order of the structures
  bool noted;                        // summary.json says how a name was made
};

TEST(OutputFolder, EveryFileNameGivesAFolderInsideTheOutputFolder) {
  const std::string trona = file_text(fs::path(KAPRINO_SOURCE_DIR) / "tests/pipeline/data/trona.cif");
  const Case cases[] = {
      {"a stem of two dots", {"...cif"}, "", {"structure"}, true},
      {"a stem of one dot", {"..cif"}, "", {"structure"}, true},
      {"a hidden name", {".t.cif"}, "", {"_t"}, true},
      {"a line break", {"a\nb.cif"}, "", {"a_b"}, true},
      {"an escape sequence", {"\x1b]0;title\x07x.cif"}, "", {"__0_title_x"}, true},
      {"blanks and other scripts", {"tr ona\xc3\xa9.cif"}, "", {"tr_ona__"}, true},
      {"a plain name", {"trona.cif"}, "", {"trona"}, false},
      {"one name in two folders of a list file",
       {"a/t.cif", "b/t.cif", "list.txt"},
       "a/t.cif\nb/t.cif\n../in/a/../a/t.cif\n",
       {"t", "t-2", "t-3"},
       true},
      {"names of a list file that cannot name a folder", {"a/...cif", "list.txt"}, "a/...cif\n", {"structure"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string base_template = (fs::temp_directory_path() / "kaprino-output-folder-XXXXXX").string();
    const fs::path base = mkdtemp(base_template.data());
    const fs::path run = base / "run" / "deeper";
    fs::create_directories(run / "in");
    std::string argument;
    for (const std::string& f : c.files) {
      const fs::path p = run / "in" / f;
      fs::create_directories(p.parent_path());
      std::ofstream(p, std::ios::binary) << (p.extension() == ".txt" ? c.list : trona);
      argument = "in/" + f;
    }
    // With a list file, the list is the one argument; otherwise the structure.
    const std::string command = "cd '" + run.string() + "' && '" KAPRINO_BINARY "' place '" + argument +
                                "' -o out > '" + (base / "stdout").string() + "' 2> '" + (base / "stderr").string() +
                                "'";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << file_text(base / "stderr");
    const std::string out = file_text(base / "stdout");
    EXPECT_FALSE(has_control_character(out)) << out;

    // Nothing outside the output folder but the inputs and the two captures.
    std::set<fs::path> outside;
    for (const auto& e : fs::recursive_directory_iterator(base)) {
      const fs::path rel = fs::relative(e.path(), base);
      const std::string r = rel.string();
      if (r == "stdout" || r == "stderr" || r == "run" || r == "run/deeper" || r.rfind("run/deeper/in", 0) == 0 ||
          r.rfind("run/deeper/out", 0) == 0)
        continue;
      outside.insert(rel);
    }
    EXPECT_TRUE(outside.empty()) << *outside.begin();
    std::set<std::string> in_out;
    for (const auto& e : fs::directory_iterator(run / "out")) in_out.insert(e.path().filename().string());
    std::set<std::string> expected(c.folders.begin(), c.folders.end());
    expected.insert("summary.json");
    EXPECT_EQ(in_out, expected);
    for (const std::string& f : c.folders) EXPECT_TRUE(fs::exists(run / "out" / f / (f + "-h.cif"))) << f;

    const nlohmann::json summary = nlohmann::json::parse(file_text(run / "out" / "summary.json"));
    bool noted = false;
    for (const auto& s : summary["structures"])
      for (const auto& w : s["warnings"])
        if (w.get<std::string>().rfind("outputs named ", 0) == 0) noted = true;
    EXPECT_EQ(noted, c.noted);
    fs::remove_all(base);
  }
}

}  // namespace
}  // namespace kaprino
