// A user's own charges instead of the computed ones: a text file with one
// atom label and its charge per line; "added-H" and a charge give the charge
// of each hydrogen to be placed. Blank lines and lines starting with # are
// passed over.
#pragma once

#include <string>
#include <vector>

#include "crystal/crystal.hpp"

namespace kaprino {

struct UserCharges {
  std::vector<double> atom;  // per atom of the crystal (0 for atoms left out)
  double hydrogen = 0.3;     // charge of each hydrogen to be placed
};

// Reads the file for the atoms of `crystal` marked in `used`; every used
// atom needs exactly one charge. Throws FileError naming the file and line
// of a line that cannot be read, a label the structure does not have, or
// an atom given twice, and naming an atom with no charge.
UserCharges read_user_charges(const std::string& path, const Crystal& crystal, const std::vector<bool>& used);

}  // namespace kaprino
