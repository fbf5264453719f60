// The groups whose hydrogen atoms are to be placed.
#include "chem/groups.hpp"

#include "chem/bond_valence.hpp"
#include "chem/metal_charges.hpp"  // for metal_oxygen_bond_valence
#include "crystal/file_error.hpp"

namespace kaprino {

namespace {

// The oxygen atom's bonds to heavy atoms, with their bond valences.
std::vector<OxygenBond> heavy_bonds(const Crystal& crystal, const Chemistry& chem, int atom) {
  std::vector<OxygenBond> out;
  for (const Neighbour& nb : chem.connectivity.neighbours[atom]) {
    const gemmi::El el = crystal.atoms[nb.image.atom].element.elem;
    if (gemmi::is_hydrogen(el)) continue;
    const double v =
        gemmi::is_metal(el) ? metal_oxygen_bond_valence(el, nb.distance) : oxygen_bond_valence(el, nb.distance);
    out.push_back(OxygenBond{nb.image, nb.distance, v});
  }
  return out;
}

const OxygenFinding* finding_of(const Chemistry& chem, int atom) {
  for (const OxygenFinding& f : chem.oxygens)
    if (f.atom == atom) return &f;
  return nullptr;
}

Group chosen_group(const Crystal& crystal, const Chemistry& chem, const std::string& label) {
  int atom = -1;
  for (std::size_t i = 0; i < crystal.atoms.size(); ++i)
    if (crystal.atoms[i].label == label) {
      atom = static_cast<int>(i);
      break;
    }
  if (atom < 0) throw FileError(crystal.source, 0, "group " + label + ": no atom has this label");
  const CrystalAtom& a = crystal.atoms[atom];
  const std::string name = "group " + label;
  if (a.element.elem != gemmi::El::O) throw FileError(crystal.source, a.line, name + ": not an oxygen atom");
  const OxygenFinding* f = finding_of(chem, atom);
  if (!f) throw FileError(crystal.source, a.line, name + ": left out as a minor disorder part");
  int non_metal = 0;
  Group g;
  g.oxygen = atom;
  g.metals = f->metals;
  for (const Neighbour& nb : chem.connectivity.neighbours[atom]) {
    const gemmi::El el = crystal.atoms[nb.image.atom].element.elem;
    if (gemmi::is_hydrogen(el))
      throw FileError(crystal.source, a.line,
                      name + ": carries its hydrogen atom " + crystal.atoms[nb.image.atom].label + " already");
    if (gemmi::is_metal(el)) continue;
    if (++non_metal == 1) g.carrier = nb.image;
  }
  if (non_metal > 1)
    throw FileError(crystal.source, a.line,
                    name + ": bonded to " + std::to_string(non_metal) + " non-metal atoms, no room for a hydrogen");
  g.kind = non_metal == 1 ? GroupKind::hydroxyl : GroupKind::water;
  return g;
}

bool kind_wanted(GroupKind kind, const GroupOptions& options) {
  if (options.hydroxyl_only && kind != GroupKind::hydroxyl) return false;
  if (options.water_only && kind != GroupKind::water) return false;
  return true;
}

}  // namespace

GroupSearch find_groups(const Crystal& crystal, const Chemistry& chem, const GroupOptions& options) {
  GroupSearch out;
  if (!options.labels.empty()) {
    std::vector<bool> taken(crystal.atoms.size(), false);
    std::vector<Group> chosen;
    for (const std::string& label : options.labels) {
      Group g = chosen_group(crystal, chem, label);
      if (taken[g.oxygen]) continue;
      taken[g.oxygen] = true;
      const OxygenFinding* f = finding_of(chem, g.oxygen);
      const bool agrees = (g.kind == GroupKind::hydroxyl && f->role == OxygenRole::hydroxyl) ||
                          (g.kind == GroupKind::water && f->role == OxygenRole::water);
      if (!agrees)
        out.notes.push_back("group " + label + " chosen by hand; the chemistry found " + role_name(f->role) + " (" +
                            f->reason + ")");
      chosen.push_back(g);
    }
    for (std::size_t i = 0; i < crystal.atoms.size(); ++i)
      for (const Group& g : chosen)
        if (g.oxygen == static_cast<int>(i) && kind_wanted(g.kind, options)) out.groups.push_back(g);
    return out;
  }

  for (const OxygenFinding& f : chem.oxygens) {
    GroupKind kind;
    // An unsure anion's oxygen may as well carry the hydrogen.
    if (f.role == OxygenRole::hydroxyl || f.role == OxygenRole::hydroxide || (f.role == OxygenRole::anion && !f.sure))
      kind = GroupKind::hydroxyl;
    else if (f.role == OxygenRole::water)
      kind = GroupKind::water;
    else
      continue;
    if (!kind_wanted(kind, options)) continue;
    const bool placed_role = kind == GroupKind::water
                                 ? f.role == OxygenRole::water
                                 : f.role == OxygenRole::hydroxyl || f.role == OxygenRole::hydroxide;
    if (!f.sure || !placed_role) {
      out.possible.push_back(
          PossibleGroup{f.atom, kind, f.reason, f.bond_valence_sum, heavy_bonds(crystal, chem, f.atom)});
      continue;
    }
    Group g;
    g.oxygen = f.atom;
    g.kind = kind;
    g.carrier = kind == GroupKind::hydroxyl ? f.carrier : SiteImage{};
    g.metals = f.metals;
    g.evidence = f.reason;
    g.bond_valence_sum = f.bond_valence_sum;
    g.bonds = heavy_bonds(crystal, chem, f.atom);
    out.groups.push_back(g);
  }
  return out;
}

}  // namespace kaprino
