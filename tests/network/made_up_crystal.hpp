// Small made-up structures for the network placement tests: atoms given in
// Cartesian coordinates in a cell and a space group of the test's choosing.
#pragma once

#include <string>
#include <vector>

#include <gemmi/elem.hpp>
#include <gemmi/symmetry.hpp>  // for parse_triplet
#include <gemmi/unitcell.hpp>

#include "chem/group.hpp"
#include "crystal/crystal.hpp"

namespace kaprino::testing {

struct MadeUpAtom {
  std::string label;
  gemmi::Vec3 cart;
};

// Elements from the labels' letters (O1 oxygen, Mg1 magnesium).
inline Crystal made_up_crystal(const gemmi::UnitCell& cell, const std::vector<MadeUpAtom>& atoms,
                               const std::vector<std::string>& operations = {"x,y,z"}) {
  Crystal c;
  c.cell = cell;
  for (const std::string& t : operations) c.operations.push_back(gemmi::parse_triplet(t).wrap());
  for (const MadeUpAtom& a : atoms) {
    CrystalAtom atom;
    atom.label = a.label;
    atom.element = gemmi::Element(a.label.substr(0, a.label.find_first_of("0123456789")));
    atom.frac = cell.fractionalize(gemmi::Position(a.cart));
    c.atoms.push_back(atom);
  }
  return c;
}

inline Group water(int oxygen) {
  Group g;
  g.oxygen = oxygen;
  g.kind = GroupKind::water;
  return g;
}

inline Group hydroxyl(int oxygen) {
  Group g;
  g.oxygen = oxygen;
  g.kind = GroupKind::hydroxyl;
  return g;
}

}  // namespace kaprino::testing
