// The pair term between two groups: crowding of their hydrogens, summed over
// every symmetry image of the second group near the first.
#include "network/pair_terms.hpp"

#include <cmath>  // for sqrt

namespace kaprino {

std::vector<GroupImage> group_images_near(int group, const std::vector<Group>& groups, const CrystalImages& images,
                                          const NetworkParameters& params) {
  std::vector<int> oxygens;
  for (const Group& g : groups) oxygens.push_back(g.oxygen);
  const CrystalAtom& centre = images.crystal().atoms[groups[group].oxygen];
  std::vector<GroupImage> out;
  for (const AtomImage& im : images.near(centre.frac, params.pair_reach, oxygens)) {
    if (im.distance < 0.05) continue;  // the O itself; its site symmetry is kept by the candidates
    for (size_t j = 0; j < groups.size(); ++j)
      if (groups[j].oxygen == im.atom)
        out.push_back(GroupImage{static_cast<int>(j), images.cartesian(im.op, im.shift)});
  }
  return out;
}

PairTerm pair_term(int first, const gemmi::Position& first_oxygen, const std::vector<Orientation>& first_kept,
                   int second, const gemmi::Position& second_oxygen, const std::vector<Orientation>& second_kept,
                   const std::vector<gemmi::Transform>& second_images, const NetworkParameters& params) {
  PairTerm out;
  out.first = first;
  out.second = second;
  out.columns = static_cast<int>(second_kept.size());
  out.values.assign(first_kept.size() * second_kept.size(), 0.0);
  const double d = params.scoring_oh;
  const double reach = params.hh_reach;
  for (const gemmi::Transform& t : second_images) {
    const gemmi::Vec3 image_oxygen = t.apply(second_oxygen);
    for (size_t a = 0; a < first_kept.size(); ++a)
      for (size_t b = 0; b < second_kept.size(); ++b) {
        double e = 0.0;
        for (int i = 0; i < first_kept[a].hydrogens; ++i) {
          const gemmi::Vec3 h = gemmi::Vec3(first_oxygen) + d * first_kept[a].h[i];
          for (int j = 0; j < second_kept[b].hydrogens; ++j) {
            const gemmi::Vec3 h2 = image_oxygen + d * t.mat.multiply(second_kept[b].h[j]);
            const double d_sq = h.dist_sq(h2);
            if (d_sq < reach * reach) {
              const double over = reach - std::sqrt(d_sq);
              e += over * over;
            }
          }
        }
        out.values[a * out.columns + b] += params.repulsion * e;
      }
  }
  return out;
}

}  // namespace kaprino
