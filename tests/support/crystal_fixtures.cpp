// Structures for the front end's tests.
#include "tests/support/crystal_fixtures.hpp"

#include <algorithm>  // for find
#include <cctype>     // for isalpha

#include <gemmi/elem.hpp>
#include <gemmi/symmetry.hpp>  // for parse_triplet

#include "formats/structure_reader.hpp"

namespace kaprino::testing {

namespace {

// The element of a label's leading letters: two letters when they name an
// element (Mg, CL), else the first (OW -> O).
gemmi::Element element_of_label(const std::string& label) {
  std::string letters;
  for (char ch : label) {
    if (!std::isalpha(static_cast<unsigned char>(ch))) break;
    letters += ch;
  }
  const std::string two = letters.substr(0, 2);
  return gemmi::Element(two.size() == 2 && gemmi::find_element(two.c_str()) != gemmi::El::X ? two
                                                                                            : letters.substr(0, 1));
}

Crystal empty_crystal(const gemmi::UnitCell& cell, const std::vector<std::string>& operations) {
  Crystal c;
  c.source = "made.cif";
  c.cell = cell;
  for (const std::string& t : operations) c.operations.push_back(gemmi::parse_triplet(t).wrap());
  return c;
}

void add_atom(Crystal& c, const std::string& label, const gemmi::Fractional& frac, double occupancy, int part) {
  CrystalAtom a;
  a.label = label;
  a.element = element_of_label(label);
  a.frac = frac;
  a.occupancy = occupancy;
  a.part = part;
  a.line = static_cast<int>(c.atoms.size()) + 1;
  c.atoms.push_back(a);
}

}  // namespace

Crystal make_crystal(const std::array<double, 6>& cell, const std::vector<std::string>& operations,
                     const std::vector<SiteSpec>& atoms) {
  Crystal c = empty_crystal(gemmi::UnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]), operations);
  for (const SiteSpec& s : atoms) add_atom(c, s.label, gemmi::Fractional(s.x, s.y, s.z), s.occupancy, s.part);
  return c;
}

Crystal made_up_crystal(const gemmi::UnitCell& cell, const std::vector<MadeUpAtom>& atoms,
                        const std::vector<std::string>& operations) {
  Crystal c = empty_crystal(cell, operations);
  for (const MadeUpAtom& a : atoms) add_atom(c, a.label, cell.fractionalize(gemmi::Position(a.cart)), 1.0, 0);
  return c;
}

std::string example_file(const std::string& name) { return std::string(KAPRINO_SOURCE_DIR) + "/examples/" + name; }

Crystal read_test_structure(const std::string& path) { return read_structure(path); }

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

Group water(int oxygen) {
  Group g;
  g.oxygen = oxygen;
  g.kind = GroupKind::water;
  return g;
}

Group hydroxyl(int oxygen) {
  Group g;
  g.oxygen = oxygen;
  g.kind = GroupKind::hydroxyl;
  return g;
}

}  // namespace kaprino::testing
