// Site symmetry order and multiplicity by applying every operation to the
// site and measuring how far the image lies from the site or its lattice
// translations.
#include "crystal/site_multiplicity.hpp"

#include <algorithm>  // for max
#include <array>
#include <cmath>  // for round

namespace kaprino {

int site_symmetry_order(const Crystal& crystal, const gemmi::Fractional& site, double tolerance) {
  int order = 0;
  for (const gemmi::Op& op : crystal.operations) {
    const std::array<double, 3> image = op.apply_to_xyz({site.x, site.y, site.z});
    gemmi::Fractional d(image[0] - site.x, image[1] - site.y, image[2] - site.z);
    d = gemmi::Fractional(d.x - std::round(d.x), d.y - std::round(d.y), d.z - std::round(d.z));
    if (crystal.cell.orthogonalize_difference(d).length() < tolerance) ++order;
  }
  return std::max(order, 1);
}

int site_multiplicity(const Crystal& crystal, const gemmi::Fractional& site, double tolerance) {
  const int operations = std::max(static_cast<int>(crystal.operations.size()), 1);
  return std::max(operations / site_symmetry_order(crystal, site, tolerance), 1);
}

}  // namespace kaprino
