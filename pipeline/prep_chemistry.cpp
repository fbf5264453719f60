// The chemistry of preparation (provisional: simple rules until the group
// and charge models are in).
#include "pipeline/prep_chemistry.hpp"

namespace kaprino {

PrepChemistry prep_chemistry(const Crystal& c, const SymmetryTable&, const Connectivity& con, const MoleculeSet&,
                             const std::vector<bool>& kept, const PrepOptions& options) {
  PrepChemistry r;
  r.charges.assign(c.atoms.size(), 0.0);
  r.model = "none (provisional)";
  for (std::size_t i = 0; i < c.atoms.size(); ++i) {
    if (!kept[i] || c.atoms[i].element != gemmi::El::O) continue;
    int h = 0, nonmetal = 0, carrier = -1;
    for (const auto& n : con.neighbours[i]) {
      const auto& el = c.atoms[static_cast<std::size_t>(n.image.atom)].element;
      if (el == gemmi::El::H || el == gemmi::El::D) ++h;
      else if (!el.is_metal()) { ++nonmetal; carrier = n.image.atom; }
    }
    PreparedGroup g;
    g.group.oxygen = static_cast<int>(i);
    if (!options.groups.empty()) {
      bool chosen = false;
      for (const auto& l : options.groups) chosen = chosen || l == c.atoms[i].label;
      if (!chosen) continue;
      g.group.kind = nonmetal == 0 ? GroupKind::water : GroupKind::hydroxyl;
    } else if (h > 0) {
      continue;
    } else if (nonmetal == 0) {
      g.group.kind = GroupKind::water;
    } else {
      continue;
    }
    g.carrier = g.group.kind == GroupKind::hydroxyl ? carrier : -1;
    if ((options.hydroxyl_only && g.group.kind != GroupKind::hydroxyl) ||
        (options.water_only && g.group.kind != GroupKind::water))
      continue;
    r.groups.push_back(g);
  }
  return r;
}

}  // namespace kaprino
