// The chemistry of preparation in one call: which oxygen atoms lack their
// hydrogens, and the charge of every atom and of every hydrogen to add.
#pragma once

#include <string>
#include <vector>

#include "chem/connectivity.hpp"
#include "chem/molecules.hpp"
#include "chem/symmetry_table.hpp"
#include "crystal/crystal.hpp"
#include "pipeline/prep.hpp"

namespace kaprino {

struct PrepChemistry {
  std::vector<PreparedGroup> groups;
  std::vector<std::string> possible;  // oxygen atoms that may lack H, with the reason
  std::vector<std::string> notes;     // warnings
  std::vector<double> charges;        // per atom of the crystal, scaled
  std::string model;                  // where the charges come from
};

PrepChemistry prep_chemistry(const Crystal& c, const SymmetryTable& sym, const Connectivity& con,
                             const MoleculeSet& mols, const std::vector<bool>& kept, const PrepOptions& options);

}  // namespace kaprino
