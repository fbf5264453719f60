// The options that `kaprino place --help` and `kaprino prep --help` print
// are the options of the README's table, no more and no fewer: scripts and
// users read the table, the program answers to --help.
#include <gtest/gtest.h>

#include <cstdio>  // for popen
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace kaprino {
namespace {

std::string output_of(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

// The option names ("-o", "--output") of the option lines of a --help text.
std::set<std::string> help_options(const std::string& help) {
  std::set<std::string> names;
  std::istringstream in(help);
  const std::regex name(R"((^|[ ,])(--?[A-Za-z][-A-Za-z]*))");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("  -", 0) != 0) continue;
    const std::string head = line.substr(0, line.find_first_of(" ", 2));
    for (auto it = std::sregex_iterator(head.begin(), head.end(), name); it != std::sregex_iterator(); ++it)
      names.insert((*it)[2]);
  }
  names.erase("-h");
  names.erase("--help");
  return names;
}

// The option names of the first cells of the README's table of place's
// options ("| `-o, --output DIR` | ...").
std::set<std::string> readme_options() {
  std::ifstream in(std::string(KAPRINO_SOURCE_DIR) + "/README.md");
  std::set<std::string> names;
  bool in_table = false;
  const std::regex name(R"((^|[ `,|])(--?[A-Za-z][-A-Za-z]*))");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| option |", 0) == 0) {
      in_table = true;
      continue;
    }
    if (!in_table) continue;
    if (line.rfind("|", 0) != 0) break;
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name); it != std::sregex_iterator(); ++it)
      names.insert((*it)[2]);
  }
  return names;
}

TEST(HelpAndReadme, PlaceOptionsAreTheTable) {
  const auto table = readme_options();
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(help_options(output_of("'" KAPRINO_BINARY "' place --help")), table);
}

TEST(HelpAndReadme, PrepOptionsAreInTheTable) {
  const auto table = readme_options();
  for (const std::string& option : help_options(output_of("'" KAPRINO_BINARY "' prep --help")))
    EXPECT_TRUE(table.count(option)) << option << " of kaprino prep --help is not in the README's table";
}

}  // namespace
}  // namespace kaprino
