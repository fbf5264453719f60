// Helpers of the chem tests.
#include "chem_test_support.hpp"

#include <algorithm>  // for find
#include <cctype>     // for isalpha

#include "chem/chemistry.hpp"
#include "chem/connectivity.hpp"
#include "formats/structure_reader.hpp"

namespace kaprino::testing {

Crystal make_crystal(const std::array<double, 6>& cell, const std::vector<std::string>& operations,
                     const std::vector<SiteSpec>& atoms) {
  Crystal c;
  c.source = "made.cif";
  c.cell = gemmi::UnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
  for (const std::string& t : operations) c.operations.push_back(gemmi::parse_triplet(t).wrap());
  for (const SiteSpec& s : atoms) {
    CrystalAtom a;
    a.label = s.label;
    std::string letters;
    for (char ch : s.label)
      if (std::isalpha(static_cast<unsigned char>(ch)))
        letters += ch;
      else
        break;
    a.element = gemmi::Element(
        letters.size() > 1 && gemmi::find_element(letters.c_str()) != gemmi::El::X ? letters : letters.substr(0, 1));
    a.frac = gemmi::Fractional(s.x, s.y, s.z);
    a.occupancy = s.occupancy;
    a.part = s.part;
    a.line = static_cast<int>(c.atoms.size()) + 1;
    c.atoms.push_back(a);
  }
  return c;
}

std::string chem_data(const std::string& name) { return std::string(KAPRINO_SOURCE_DIR) + "/tests/chem/data/" + name; }

std::string example_file(const std::string& name) { return std::string(KAPRINO_SOURCE_DIR) + "/examples/" + name; }

Crystal read_test_structure(const std::string& path) { return read_structure(path); }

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

Crystal without_hydrogens(const Crystal& crystal) {
  Crystal out = crystal;
  out.atoms.clear();
  for (const CrystalAtom& a : crystal.atoms)
    if (!gemmi::is_hydrogen(a.element.elem)) out.atoms.push_back(a);
  return out;
}

Crystal without_atoms(const Crystal& crystal, const std::vector<std::string>& labels) {
  Crystal out = crystal;
  out.atoms.clear();
  for (const CrystalAtom& a : crystal.atoms)
    if (std::find(labels.begin(), labels.end(), a.label) == labels.end()) out.atoms.push_back(a);
  return out;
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
