// Helpers of the chem tests: the structures they read, hydrogen atoms taken
// out, and the groups found written as short texts.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "chem/groups.hpp"
#include "crystal/crystal.hpp"

namespace kaprino::testing {

// An atom of a hand-made structure; the element from the label's letters.
struct SiteSpec {
  std::string label;
  double x, y, z;
  double occupancy = 1.0;
  int part = 0;
};

// A hand-made structure: cell (a, b, c, alpha, beta, gamma), the group's
// operations as texts ("x,y,z" first), the atoms.
Crystal make_crystal(const std::array<double, 6>& cell, const std::vector<std::string>& operations,
                     const std::vector<SiteSpec>& atoms);

// A file of tests/chem/data/ or of the bundled examples.
std::string chem_data(const std::string& name);
std::string example_file(const std::string& name);

// The structure read by the project's reader.
Crystal read_test_structure(const std::string& path);

// The structure without the hydrogen atoms bonded to oxygen atoms.
Crystal without_oxygen_hydrogens(const Crystal& crystal);
// The structure without any hydrogen atom.
Crystal without_hydrogens(const Crystal& crystal);
// The structure without the atoms of these labels.
Crystal without_atoms(const Crystal& crystal, const std::vector<std::string>& labels);

// Groups found with the default settings, as "O1 hydroxyl, O3 water".
GroupSearch groups_of(const Crystal& crystal, const GroupOptions& options = {});
std::string group_text(const Crystal& crystal, const std::vector<Group>& groups);

}  // namespace kaprino::testing
