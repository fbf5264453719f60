// Structures for the front end's tests: made up by hand (fractional or
// Cartesian sites in a cell and space group of the test's choosing), read
// from the bundled examples, or with atoms taken out; and groups to place.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <gemmi/math.hpp>      // for Vec3
#include <gemmi/unitcell.hpp>  // for UnitCell

#include "chem/group.hpp"
#include "crystal/crystal.hpp"

namespace kaprino::testing {

// An atom of a hand-made structure at fractional coordinates; the element
// from the label's letters (O1 oxygen, Mg1 magnesium, OW1 oxygen).
struct SiteSpec {
  std::string label;
  double x, y, z;
  double occupancy = 1.0;
  int part = 0;
};

// A hand-made structure: cell (a, b, c, alpha, beta, gamma), the group's
// operations as texts ("x,y,z" first), the atoms (source "made.cif", each
// atom on its own line).
Crystal make_crystal(const std::array<double, 6>& cell, const std::vector<std::string>& operations,
                     const std::vector<SiteSpec>& atoms);

// An atom of a hand-made structure at Cartesian coordinates (A).
struct MadeUpAtom {
  std::string label;
  gemmi::Vec3 cart;
};

// The same from Cartesian sites in a given cell.
Crystal made_up_crystal(const gemmi::UnitCell& cell, const std::vector<MadeUpAtom>& atoms,
                        const std::vector<std::string>& operations = {"x,y,z"});

// A file of the bundled examples ("structures/....cif").
std::string example_file(const std::string& name);

// The structure as the project's reader reads it.
Crystal read_test_structure(const std::string& path);

// The structure without any hydrogen atom.
Crystal without_hydrogens(const Crystal& crystal);
// The structure without the atoms of these labels.
Crystal without_atoms(const Crystal& crystal, const std::vector<std::string>& labels);

// A group to place: the water or hydroxyl of the atom with this index.
Group water(int oxygen);
Group hydroxyl(int oxygen);

}  // namespace kaprino::testing
