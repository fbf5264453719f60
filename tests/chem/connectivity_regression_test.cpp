// A bond that one atom saw and the other did not, found by fuzzing: the
// molecule assembly then left atoms of a bonded piece in no molecule, and
// the chemistry read the graph of molecule -1. The readers now refuse
// operations that change the distances of the cell, as these did, but any
// rounding of a cell can still put a bond at the reach on either side of it
// from the two ends: the connectivity gives every bond to both atoms.
#include <gtest/gtest.h>

#include <string>

#include "chem/connectivity.hpp"
#include "chem/molecules.hpp"
#include "crystal/symmetry_operations.hpp"
#include "crystal/symmetry_table.hpp"
#include "formats/symmetry_triplet.hpp"

namespace kaprino {
namespace {

CrystalAtom atom(const std::string& label, gemmi::El el, double x, double y, double z) {
  CrystalAtom a;
  a.label = label;
  a.element = gemmi::Element(el);
  a.frac = gemmi::Fractional(x, y, z);
  return a;
}

// An I-centred monoclinic cell (beta 106.8) with the mirror x -> -x, which
// does not fit it: the oxygen 6 finds the carbon UM at 1.79 A, UM finds 6 at
// 1.69 A.
Crystal lopsided() {
  Crystal c;
  c.source = "lopsided.res";
  c.cell.set(20, 3.48, 10.2, 90, 106.8, 90);
  c.operations = expand_operations({gemmi::Op::identity(), read_operator_text("-x,y,z")},
                                   {{gemmi::Op::DEN / 2, gemmi::Op::DEN / 2, gemmi::Op::DEN / 2}}, false);
  c.atoms = {atom("6", gemmi::El::O, 0.15, 0.5, 0.03), atom("SF", gemmi::El::O, 0.15, 0.5, 0.0),
             atom("UM", gemmi::El::C, 0.3, 0.4, 0.5)};
  return c;
}

TEST(ConnectivityRegression, EveryBondIsSeenFromBothAtoms) {
  const Crystal crystal = lopsided();
  ASSERT_TRUE(metric_fault(crystal.operations, crystal.cell).has_value());
  const SymmetryTable symmetry(crystal);
  const Connectivity con = find_connectivity(crystal, symmetry);
  for (std::size_t i = 0; i < crystal.atoms.size(); ++i) {
    for (const Neighbour& nb : con.neighbours[i]) {
      SCOPED_TRACE(crystal.atoms[i].label + " - " + crystal.atoms[static_cast<std::size_t>(nb.image.atom)].label);
      SiteImage back = symmetry.inverse(nb.image);
      back.atom = static_cast<int>(i);
      bool seen = false;
      for (const Neighbour& other : con.neighbours[static_cast<std::size_t>(nb.image.atom)])
        seen = seen || (other.image.atom == static_cast<int>(i) &&
                        symmetry.cartesian(other.image).dist(symmetry.cartesian(back)) < 0.05);
      EXPECT_TRUE(seen);
    }
  }
  // 6 - UM - SF: one molecule holds all three.
  const MoleculeSet molecules = assemble_molecules(crystal, symmetry, con);
  for (std::size_t i = 0; i < crystal.atoms.size(); ++i)
    EXPECT_EQ(molecules.molecule_of[i], 0) << crystal.atoms[i].label;
}

}  // namespace
}  // namespace kaprino
