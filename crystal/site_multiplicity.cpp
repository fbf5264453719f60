// Site symmetry order and multiplicity by applying every operation to the
// site and measuring how far the image lies from the site or its lattice
// translations.
#include "crystal/site_multiplicity.hpp"

#include <algorithm>  // for max
#include <array>
#include <cmath>  // for fabs, round

namespace kaprino {

std::vector<SiteImage> site_operations(const Crystal& crystal, const gemmi::Fractional& site, double tolerance) {
  std::vector<SiteImage> out;
  for (std::size_t k = 0; k < crystal.operations.size(); ++k) {
    const std::array<double, 3> image = crystal.operations[k].apply_to_xyz({site.x, site.y, site.z});
    const std::array<double, 3> diff{image[0] - site.x, image[1] - site.y, image[2] - site.z};
    const std::array<double, 3> cells{std::round(diff[0]), std::round(diff[1]), std::round(diff[2])};
    const gemmi::Fractional d(diff[0] - cells[0], diff[1] - cells[1], diff[2] - cells[2]);
    if (!(crystal.cell.orthogonalize_difference(d).length() < tolerance)) continue;
    if (std::fabs(cells[0]) > 1e6 || std::fabs(cells[1]) > 1e6 || std::fabs(cells[2]) > 1e6) continue;  // no real site
    out.push_back(SiteImage{-1,
                            static_cast<int>(k),
                            {-static_cast<int>(cells[0]), -static_cast<int>(cells[1]), -static_cast<int>(cells[2])}});
  }
  return out;
}

int site_symmetry_order(const Crystal& crystal, const gemmi::Fractional& site, double tolerance) {
  return std::max(static_cast<int>(site_operations(crystal, site, tolerance).size()), 1);
}

int site_multiplicity(const Crystal& crystal, const gemmi::Fractional& site, double tolerance) {
  const int operations = std::max(static_cast<int>(crystal.operations.size()), 1);
  return std::max(operations / site_symmetry_order(crystal, site, tolerance), 1);
}

}  // namespace kaprino
