// Helpers of the chem tests.
#include "chem_test_support.hpp"

#include "chem/chemistry.hpp"
#include "chem/connectivity.hpp"

namespace kaprino::testing {

std::string chem_data(const std::string& name) { return std::string(KAPRINO_SOURCE_DIR) + "/tests/chem/data/" + name; }

Crystal without_oxygen_hydrogens(const Crystal& crystal) {
  SymmetryTable symmetry(crystal);
  const Connectivity con = find_connectivity(crystal, symmetry);
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < crystal.atoms.size(); ++i) {
    if (!gemmi::is_hydrogen(crystal.atoms[i].element.elem)) continue;
    for (const Neighbour& nb : con.neighbours[i])
      if (crystal.atoms[nb.image.atom].element.elem == gemmi::El::O) labels.push_back(crystal.atoms[i].label);
  }
  return without_atoms(crystal, labels);
}

GroupSearch groups_of(const Crystal& crystal, const GroupOptions& options) {
  SymmetryTable symmetry(crystal);
  const Chemistry chem = analyse_chemistry(crystal, symmetry);
  return find_groups(crystal, chem, options);
}

std::string group_text(const Crystal& crystal, const std::vector<Group>& groups) {
  std::string out;
  for (const Group& g : groups) {
    if (!out.empty()) out += ", ";
    out += crystal.atoms[g.oxygen].label + (g.kind == GroupKind::water ? " water" : " hydroxyl");
  }
  return out;
}

}  // namespace kaprino::testing
