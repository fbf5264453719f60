// The hydrogen atom file read back, for the tests that check what a run or
// kaprino place wrote (the program itself never reads it).
#pragma once

#include <string>
#include <vector>

#include "classic/files/hydrogen_file.hpp"  // for HydrogenLine, OutputError

namespace kaprino {

// One line of a hydrogen atom file: the label and the fractional coordinates.
struct HydrogenFileAtom {
  std::string label;
  double x = 0, y = 0, z = 0;
};

// Reads the hydrogen atom file of a run (the water lines stand one column
// further left than the hydroxyl lines). Throws OutputError naming the file
// when a line cannot be read.
std::vector<HydrogenFileAtom> read_hydrogen_file(const std::string& path, HydrogenLine kind);

}  // namespace kaprino
