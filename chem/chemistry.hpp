// The chemistry of a structure as read: its molecules and ions with their
// formal charges, and which oxygen atoms lack hydrogen by the charge balance.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gemmi/elem.hpp>  // for El

#include "chem/chem_graph.hpp"
#include "chem/connectivity.hpp"
#include "chem/disorder.hpp"
#include "chem/molecules.hpp"
#include "crystal/crystal.hpp"
#include "crystal/symmetry_table.hpp"

namespace kaprino {

enum class OxygenRole {
  has_hydrogen,   // carries its hydrogen atoms already
  bridging,       // bonded to two or more non-metal atoms (ether, ester, bridging oxo)
  double_bonded,  // X=O: carbonyl, and one O of a carboxylate, nitro, sulfonate, phosphate...
  anion,          // X-O- without hydrogen
  hydroxyl,       // X-O lacking its hydrogen
  water,          // no non-metal neighbour (may be bound to metals): lacks two hydrogens
  hydroxide,      // on metals only with a bond-valence sum of about 1: lacks one, has no carrier
  oxide,          // on metals only with a bond-valence sum of about 2
};

const char* role_name(OxygenRole role);

struct OxygenFinding {
  int atom = -1;  // index into Crystal::atoms
  OxygenRole role = OxygenRole::has_hydrogen;
  bool sure = true;                 // false: a guess the user should look at
  std::string reason;               // what decided it, in a crystallographer's words
  SiteImage carrier;                // the non-metal heavy neighbour of a terminal O (atom -1: none)
  std::vector<SiteImage> metals;    // metal atoms bonded to it
  double metal_bond_valence = 0.0;  // their bond-valence sum (negative: not known)
  double bond_valence_sum = -1.0;   // received from the carrier and the metals (negative: not known)
};

struct ChemistryOptions {
  std::map<gemmi::El, double> metal_charges;  // the user's charge per metal, over the table's
  BondRules bonds;
};

struct Chemistry {
  SiteSelection sites;  // disorder resolved
  Connectivity connectivity;
  MoleculeSet molecules;
  // Per molecule: bond orders and formal charges, with the hydrogen atoms
  // the structure lacks counted on their atoms (ChemAtom::missing_h).
  std::vector<ChemGraph> graphs;
  std::vector<double> metal_charge;    // per atom: the metal's charge (0 for non-metals)
  std::vector<OxygenFinding> oxygens;  // every used oxygen atom, in file order
  // Per atom: the hydrogen atoms it lacks (1 for a hydroxyl or a
  // hydroxide, 2 for a water, 1 for an N the charge balance gives one),
  // whether or not it becomes a group. Those missing on C and N by their
  // geometry are counted in the graphs only.
  std::vector<int> missing_hydrogens;
  // Charge per cell of the parts left out, each atom by its share in the
  // composition (SiteSelection::weight), with the formal charges it has
  // in place of the kept part of its site.
  double left_out_charge = 0.0;
  double cell_charge = 0.0;        // charge of the unit cell with these choices, by the composition
  std::vector<std::string> notes;  // warnings of every step
};

// Resolves disorder, finds bonds and molecules, perceives bond orders and
// formal charges (terminal O- first), then balances the charge of the cell.
// The major part of each disordered site is analysed; the balance counts
// the whole composition, every part by its occupancy, so that a counter-ion
// in a part left out still balances the anions.
// An oxygen atom with a hydrogen site of the file within bonding reach (any
// occupancy or disorder part, kept or not, symmetry images included) has
// its hydrogen. Oxygen held by metals only is a water, a hydroxide or an
// oxide by the bond-valence sum it receives; oxygen atoms whose bond lengths
// (and bond-valence sums) say OH get their hydrogen; where the evidence
// leaves it open (a carboxylate bound to a metal, a phosphate, a sum between
// water and hydroxide) the cell's charge with the metals' usual oxidation
// states decides, the most basic oxygen first, and a metal with another
// usual state may change. Only when nothing else balances does an oxygen
// the lengths call an anion take a proton, or an oxo-acid's OH give its own.
Chemistry analyse_chemistry(const Crystal& crystal, const SymmetryTable& symmetry,
                            const ChemistryOptions& options = {});

// The atoms of a molecule's graph that are images of an atom of the
// asymmetric unit (several for a molecule on a special position); empty for
// metals and unused atoms.
std::vector<int> graph_atoms_of(const Chemistry& chem, int atom);

// The charge of the unit cell by its composition: the formal charges of
// every molecule and the metals' charges, each atom by its share, and the
// parts left out by theirs.
double cell_charge(const Chemistry& chem);

}  // namespace kaprino
