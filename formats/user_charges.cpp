// A user's own charges file.
#include "formats/user_charges.hpp"

#include <cmath>
#include <cstdlib>  // for std::strtod
#include <fstream>
#include <sstream>

#include "crystal/file_error.hpp"

namespace kaprino {

UserCharges read_user_charges(const std::string& path, const Crystal& crystal, const std::vector<bool>& used) {
  std::ifstream in(path);
  if (!in) throw FileError(path, 0, "the charges file cannot be opened");
  UserCharges q;
  q.atom.assign(crystal.atoms.size(), 0.0);
  std::vector<int> given(crystal.atoms.size(), 0);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::istringstream fields(line);
    std::string label, value, extra;
    if (!(fields >> label) || label[0] == '#') continue;
    if (!(fields >> value) || (fields >> extra && extra[0] != '#'))
      throw FileError(path, n, "expected a label and a charge, found \"" + line + "\"");
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v) || std::fabs(v) > 20)
      throw FileError(path, n, "expected a charge, found \"" + value + "\"");
    if (label == "added-H") {
      q.hydrogen = v;
      continue;
    }
    bool found = false;
    for (std::size_t i = 0; i < crystal.atoms.size(); ++i) {
      if (crystal.atoms[i].label != label) continue;
      found = true;
      if (given[i]++) throw FileError(path, n, "the charge of " + label + " is given twice");
      q.atom[i] = v;
    }
    if (!found) throw FileError(path, n, "the structure has no atom " + label);
  }
  for (std::size_t i = 0; i < crystal.atoms.size(); ++i)
    if ((used.empty() || used[i]) && !given[i]) throw FileError(path, 0, "no charge for " + crystal.atoms[i].label);
  return q;
}

}  // namespace kaprino
