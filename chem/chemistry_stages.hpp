// The stages of the chemical analysis of a structure, in the order they
// run, and what they hand each other (inside chem/ only).
#pragma once

#include <string>
#include <vector>

#include "chem/chemistry.hpp"
#include "chem/proton_evidence.hpp"

namespace kaprino {

constexpr double kBalanced = 1e-3;  // e per cell
// Where the composition has partial occupancies, refined occupancies
// leave its charge this far (e per cell) from a whole number.
constexpr double kBalancedByOccupancy = 0.3;

struct ChemistryWork {
  ChemistryWork(const Crystal& c, const SymmetryTable& s, const ChemistryOptions& o)
      : crystal(c), symmetry(s), options(o) {}
  const Crystal& crystal;
  const SymmetryTable& symmetry;
  const ChemistryOptions& options;
  const std::vector<bool>* selection = nullptr;  // the atoms to analyse, instead of the major parts
  Chemistry chem;
  std::vector<std::vector<SiteImage>> metals_of;  // per oxygen atom: the metal atoms bonded to it
  std::vector<double> metal_bvs;                  // their bond-valence sum (negative: not known)
  std::vector<std::string> site_h;                // per oxygen atom: a hydrogen site of the file on it, as text
  std::vector<OxygenFinding> finding;             // per atom
  std::vector<bool> decided;                      // an oxygen held by metals only, decided with the graphs
  std::string lacking;                            // C and N atoms without all their hydrogen atoms
  std::vector<ProtonSite> on_metals;              // oxygen on metals only that the balance may protonate
  std::vector<ProtonSite> terminal;               // terminal X-O without hydrogen
  std::vector<ProtonSite> nitrogen;               // N that may lack a hydrogen
  std::vector<int> variable;                      // metal atoms with another usual state

  int size() const { return static_cast<int>(crystal.atoms.size()); }
  const std::string& label(int atom) const { return crystal.atoms[atom].label; }
};

// Disorder resolved, bonds and molecules found.
void resolve_structure(ChemistryWork& w);
// The metal atoms bonded to each oxygen and their bond-valence sum.
void find_metal_bonds(ChemistryWork& w);
// Hydrogen sites of the file on each oxygen, whatever their occupancy or
// disorder part and whether or not they were kept.
void find_hydrogen_sites(ChemistryWork& w);
// A graph per molecule with the hydrogen atoms its C and N lack; oxygen
// held by metals only (or by nothing) decided by its bond-valence sum; bond
// orders and formal charges perceived.
void build_graphs(ChemistryWork& w);
// Every other oxygen by its bonds: with its hydrogen, bridging, X=O, or a
// terminal O- whose evidence is weighed.
void classify_bonded_oxygen(ChemistryWork& w);
// Nitrogen atoms that may lack a hydrogen, where C and N lack theirs.
void find_nitrogen_sites(ChemistryWork& w);
// Metals at their usual (or the user's) charge.
void set_metal_charges(ChemistryWork& w);
// The charge per cell of the parts left out, by their shares in the
// composition, from an analysis with them in place of the kept parts.
void count_left_out_parts(ChemistryWork& w);
// The charge balance of the cell decides the open cases, and the findings
// are recorded in chem.oxygens (charge_balance.cpp).
void balance_cell_charge(ChemistryWork& w);

// The molecule's copies in the unit cell.
double copies_in_cell(const Chemistry& chem, int molecule);
// The formal charge an atom of the asymmetric unit brings to the cell: all
// its images (0 for an atom not used).
double atom_cell_charge(const Chemistry& chem, int atom);

}  // namespace kaprino
