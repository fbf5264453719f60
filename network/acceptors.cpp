// What surrounds a group O: the atoms bonded to it, the hydrogen-bond
// acceptors within reach with their weights, and the atoms its H must avoid.
#include "network/acceptors.hpp"

#include <algorithm>  // for max, min

#include "chem/elements.hpp"  // for acceptor_reach

namespace kaprino {

namespace {

bool near_acceptor(gemmi::El e) { return acceptor_reach(e) == AcceptorReach::short_reach; }
bool far_acceptor(gemmi::El e) { return acceptor_reach(e) == AcceptorReach::long_reach; }

std::optional<GroupKind> kind_of(int atom, const std::vector<Group>& groups) {
  for (const Group& g : groups)
    if (g.oxygen == atom) return g.kind;
  return std::nullopt;
}

}  // namespace

double acceptor_weight(int atom, std::optional<GroupKind> group_kind, BondedNeighbours& bonds,
                       const NetworkParameters& params) {
  const std::vector<CrystalAtom>& atoms = bonds.images().crystal().atoms;
  const gemmi::El el = placement_element(atoms[atom]);
  const std::vector<AtomImage>& nb = bonds.of(atom);
  int hydrogens = 0, metals = 0, carbons = 0;
  for (const AtomImage& n : nb) {
    const gemmi::El e = placement_element(atoms[n.atom]);
    hydrogens += e == gemmi::El::H;
    metals += gemmi::is_metal(e);
    carbons += e == gemmi::El::C;
  }
  const int heavy = static_cast<int>(nb.size()) - hydrogens;
  switch (el) {
    case gemmi::El::N:  // only a free lone pair accepts
      return hydrogens || metals || nb.size() >= 3 ? 0.0 : params.weight_n;
    case gemmi::El::O: {
      const size_t coordination = nb.size() + (group_kind ? missing_hydrogens(*group_kind) : 0);
      return coordination >= 3 ? params.weight_o * params.crowded_oxygen : params.weight_o;
    }
    case gemmi::El::F: return carbons ? params.weight_f * params.halogen_on_carbon : params.weight_f;
    case gemmi::El::Cl: return carbons ? params.weight_cl * params.halogen_on_carbon : params.weight_cl;
    case gemmi::El::Br: return carbons ? params.weight_br * params.halogen_on_carbon : params.weight_br;
    case gemmi::El::I: return carbons ? params.weight_i * params.halogen_on_carbon : params.weight_i;
    case gemmi::El::S:  // a sulfonyl or sulfonate S has no lone pair
      return heavy >= 3 ? 0.0 : params.weight_s;
    default: return 0.0;
  }
}

GroupSurroundings group_surroundings(const Group& group, const std::vector<Group>& groups, BondedNeighbours& bonds,
                                     const CrystalImages& images, const NetworkParameters& params) {
  const std::vector<CrystalAtom>& atoms = images.crystal().atoms;
  GroupSurroundings out;
  out.oxygen = images.position(group.oxygen);
  double carrier_distance = 0.0;
  for (const AtomImage& n : bonds.of(group.oxygen)) {
    const gemmi::El e = placement_element(atoms[n.atom]);
    if (e == gemmi::El::H) continue;
    out.bonded.push_back(n);
    if (gemmi::is_metal(e)) {
      out.metals.push_back(n.pos);
    } else if (!out.carrier || n.distance < carrier_distance) {
      out.carrier = n.pos;
      carrier_distance = n.distance;
    }
  }
  const double reach = std::max({params.short_reach, params.long_reach, params.reach_metal + params.scoring_oh,
                                 params.reach_carbon + params.scoring_oh, params.reach_other + params.scoring_oh,
                                 params.reach_hydrogen + params.scoring_oh});
  for (const AtomImage& im : images.near(atoms[group.oxygen].frac, reach)) {
    if (im.distance < 0.3) continue;
    bool bonded = false;
    for (const AtomImage& b : out.bonded) bonded = bonded || b.pos.dist_sq(im.pos) < 0.05 * 0.05;
    if (bonded) continue;
    const gemmi::El e = placement_element(atoms[im.atom]);
    double r0 = params.reach_other;
    if (near_acceptor(e) || far_acceptor(e)) {
      const double w = acceptor_weight(im.atom, kind_of(im.atom, groups), bonds, params);
      if (w > 0) {
        const double full = near_acceptor(e) ? params.short_full : params.long_full;
        const double limit = near_acceptor(e) ? params.short_reach : params.long_reach;
        if (im.distance < limit)
          out.acceptors.push_back(Acceptor{im, w * std::min(1.0, (limit - im.distance) / (limit - full))});
        r0 = params.reach_acceptor;
      }
    } else if (e == gemmi::El::H) {
      r0 = params.reach_hydrogen;
    } else if (e == gemmi::El::C) {
      r0 = params.reach_carbon;
    } else if (gemmi::is_metal(e)) {
      r0 = params.reach_metal;
    }
    // an H at scoring_oh from the O comes no closer to X than d(O, X) - scoring_oh
    if (im.distance < r0 + params.scoring_oh)
      out.repulsions.push_back(RepulsionSite{im.pos, r0, atoms[im.atom].occupancy});
  }
  return out;
}

}  // namespace kaprino
