// labels.map: run labels and the user's labels.
#include "bridge/label_map.hpp"

#include <fstream>
#include <sstream>

#include "crystal/file_error.hpp"

namespace kaprino {

std::string label_map_text(const std::vector<std::pair<std::string, std::string>>& run_to_original) {
  std::string text = "# run label, label in the structure file\n";
  for (const auto& [run, original] : run_to_original) text += run + " " + original + "\n";
  return text;
}

std::vector<std::pair<std::string, std::string>> read_label_map(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw FileError(path, 0, "cannot be opened");
  std::vector<std::pair<std::string, std::string>> map;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string run, original, extra;
    if (!(fields >> run >> original) || (fields >> extra))
      throw FileError(path, n, "expected a run label and a label, found \"" + line + "\"");
    map.emplace_back(run, original);
  }
  return map;
}

}  // namespace kaprino
