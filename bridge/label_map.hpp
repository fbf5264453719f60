// labels.map beside the run inputs: each run label with the label of the
// user's file it stands for, so that results go back under the user's names.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kaprino {

// One line per atom: the run label, a blank, the original label.
std::string label_map_text(const std::vector<std::pair<std::string, std::string>>& run_to_original);

// Reads a label map; throws FileError naming the file and line of a line
// that is not two labels.
std::vector<std::pair<std::string, std::string>> read_label_map(const std::string& path);

}  // namespace kaprino
