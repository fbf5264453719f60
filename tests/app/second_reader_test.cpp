// The written .res files read by a second, independent SHELX reader
// (cctbx's iotbx.shelx): every reference structure, and water oxygens whose
// labels SHELX reads as something else than an atom name. Each file loads
// with all its atoms, its new hydrogens, and a restraint for every atom pair
// its DFIX and DANG lines name.
#include <stdlib.h>    // for mkdtemp
#include <sys/wait.h>  // for WIFEXITED, WEXITSTATUS

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

std::map<std::string, std::vector<std::string>> place_and_read(const testing::TempFolder& s,
                                                               const std::vector<std::string>& inputs) {
  std::string command = "cd '" + s.path.string() + "' && '" KAPRINO_BINARY "' place -j 2 -o out";
  for (const std::string& i : inputs) command += " '" + i + "'";
  command += " > place.out 2>&1";
  const int placed = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(placed) && WEXITSTATUS(placed) == 0) << file_text(s.path / "place.out");
  std::string read = "'" KAPRINO_PYTHON "' '" KAPRINO_SOURCE_DIR "/tests/app/read_res.py'";
  for (const auto& e : fs::recursive_directory_iterator(s.path / "out"))
    if (e.path().extension() == ".res") read += " '" + e.path().string() + "'";
  read += " > '" + (s.path / "read.out").string() + "' 2>&1";
  const int status = std::system(read.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << file_text(s.path / "read.out");
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream lines(file_text(s.path / "read.out"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() < 2) continue;
    out[fs::path(w[0]).parent_path().filename().string()] = std::vector<std::string>(w.begin() + 1, w.end());
  }
  return out;
}

// The new hydrogens written into each structure's file, from summary.json.
std::map<std::string, int> written_hydrogens(const testing::TempFolder& s) {
  std::map<std::string, int> out;
  const auto summary = nlohmann::json::parse(file_text(s.path / "out/summary.json"));
  for (const auto& st : summary["structures"]) {
    int n = 0;
    for (const auto& h : st["hydrogens"])
      if (h.value("written", false)) ++n;
    out[st["name"].get<std::string>()] = n;
  }
  return out;
}

void expect_read_whole(const std::string& name, const std::vector<std::string>& r, int input_hydrogens, int written) {
  SCOPED_TRACE(name);
  ASSERT_GE(r.size(), 6u);
  ASSERT_EQ(r[0], "ok");
  EXPECT_EQ(std::stoi(r[2]), input_hydrogens + written);
  EXPECT_EQ(r[4], r[5]) << "restraints taken, atom pairs named";
}

int hydrogens_in(const std::string& res) {
  // Atom lines whose SFAC number is that of H in the file's SFAC list.
  std::istringstream lines(file_text(res));
  std::vector<std::string> sfac;
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    if (w[0] == "SFAC")
      sfac.insert(sfac.end(), w.begin() + 1, w.end());
    else if (w.size() >= 5 && w[0] != "UNIT" && w[0] != "CELL" && w[0] != "ZERR" && w[0] != "FVAR" &&
             w[1].find_first_not_of("0123456789") == std::string::npos) {
      const std::size_t k = static_cast<std::size_t>(std::stoi(w[1]));
      if (k >= 1 && k <= sfac.size() && (sfac[k - 1] == "H" || sfac[k - 1] == "h")) ++count;
    }
  }
  return count;
}

TEST(SecondReader, EveryReferenceStructureLoads) {
  testing::TempFolder s("second-reader");
  std::vector<std::string> inputs;
  for (const auto& e : fs::directory_iterator(fs::path(KAPRINO_SOURCE_DIR) / "data" / "hbond-set"))
    if (e.path().extension() == ".res") inputs.push_back(e.path().string());
  ASSERT_EQ(inputs.size(), 17u);
  const auto read = place_and_read(s, inputs);
  const auto written = written_hydrogens(s);
  ASSERT_EQ(read.size(), inputs.size());
  for (const std::string& input : inputs) {
    const std::string name = fs::path(input).stem().string();
    const auto r = read.find(name);
    ASSERT_NE(r, read.end()) << name;
    expect_read_whole(name, r->second, hydrogens_in(input), written.at(name));
  }
}

TEST(SecondReader, WaterOxygensSHELXCannotNameAreRenamed) {
  const std::string bccd = file_text(fs::path(KAPRINO_SOURCE_DIR) / "tests/pipeline/data/bccd.res");
  testing::TempFolder s("second-reader");
  std::vector<std::string> inputs;
  for (const char* label : {"O4_2", "O$1", "O>1", "O<4", "O-4"}) {
    std::string text = bccd;
    text.replace(text.find("O31  "), 5, std::string(label) + std::string(5 - std::string(label).size(), ' '));
    const std::string name = "water" + std::to_string(inputs.size() + 1) + ".res";
    std::ofstream(s.path / name) << text;
    inputs.push_back(name);
  }
  const auto read = place_and_read(s, inputs);
  const auto written = written_hydrogens(s);
  ASSERT_EQ(read.size(), inputs.size());
  const auto summary = nlohmann::json::parse(file_text(s.path / "out/summary.json"));
  for (const auto& st : summary["structures"]) {
    const std::string name = st["name"];
    expect_read_whole(name, read.at(name), hydrogens_in((s.path / (name + ".res")).string()), written.at(name));
    bool noted = false;
    for (const auto& w : st["warnings"])
      if (w.get<std::string>().rfind("atom O", 0) == 0) noted = true;
    EXPECT_TRUE(noted) << name;
  }
}

}  // namespace
}  // namespace kaprino
