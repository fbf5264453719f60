// Helpers shared by the tests: small hand-made structures and listing text.
#pragma once

#include <string>
#include <vector>

#include "classic/model/structure_model.hpp"

namespace kaprino::testing {

// One atom of a hand-made structure: label and fractional coordinates.
struct AtomSpec {
  std::string label;
  Vec3 xf;
};

// A reset model with the cell (a, b, c, alpha, beta, gamma), the atoms (rows
// 1..n, labels padded to 6), species from the labels' letters, ORTM, ORTINV
// and XO set, and the operator texts in SYMTXT with NSYM = texts + 1.
// Returns NATOM.
int make_structure(Model& m, const std::array<float, 6>& cell, const std::vector<AtomSpec>& atoms,
                   const std::vector<std::string>& operator_texts = {}, int ICENTR = 0, int NCELL = 0);

// The lines of a listing text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// Path of a file below the source tree.
std::string source_path(const std::string& relative);

}  // namespace kaprino::testing
