// A molecule or ion as a chemical graph: elements, bonds with their orders
// and lengths, formal charges; the form that bond orders and charges work on.
#pragma once

#include <string>
#include <vector>

#include <gemmi/elem.hpp>      // for El
#include <gemmi/unitcell.hpp>  // for Position

#include "chem/molecules.hpp"
#include "crystal/crystal.hpp"

namespace kaprino {

struct ChemAtom {
  gemmi::El el = gemmi::El::X;
  int member = -1;      // the molecule member it stands for; -1 for a hydrogen added here
  int charge = 0;       // formal charge
  bool fixed = false;   // charge decided beforehand (an oxygen held by metals only): no perception
  int missing_h = 0;    // hydrogen atoms the structure lacks here (a group's, or on C and N)
  gemmi::Position pos;  // Cartesian, A
};

struct ChemBond {
  int a = -1, b = -1;
  int order = 1;  // 1, 2 or 3; 0 for the bond of a shared proton, which counts in no valence
  double length = 0.0;
};

// One bond as seen from one of its atoms.
struct ChemLink {
  int atom = -1;  // the other atom (the same atom for a bond to its own image)
  int bond = -1;  // index into bonds
};

struct ChemGraph {
  std::vector<ChemAtom> atoms;
  std::vector<ChemBond> bonds;
  std::vector<std::vector<ChemLink>> links;  // per atom
  // A network repeating by lattice translations, held as its repeat unit:
  // a bond may join an atom to itself (to its own image), and an atom may
  // see one bond more than once.
  bool periodic = false;

  int add_atom(const ChemAtom& atom);
  int add_bond(int a, int b, int order, double length);  // one link on each side (one if a == b)
  // Bonds that count in the valence (shared-proton bonds not), and the sum
  // of their orders; the hydrogen atoms the atom lacks count as bonds.
  int degree(int atom) const;
  int valence(int atom) const;
  int hydrogen_count(int atom) const;  // bonded hydrogen atoms, shared protons included
  int total_charge() const;
};

// The graph of one molecule of the crystal, every bond single, charges 0.
// For a network (Molecule::extended) it pairs the two sides of each bond
// through the symmetry.
ChemGraph chem_graph(const Crystal& crystal, const SymmetryTable& symmetry, const Connectivity& con,
                     const Molecule& molecule);

}  // namespace kaprino
