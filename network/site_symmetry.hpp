// Site symmetry of an atom: the space-group operations (with a lattice
// translation) that map it onto itself, and the directions they all keep.
#pragma once

#include <vector>

#include <gemmi/math.hpp>  // for Mat33, Vec3

#include "crystal/crystal_images.hpp"

namespace kaprino {

struct SiteOperation {
  int operation = 0;  // index into Crystal::operations
  LatticeShift shift{};
  gemmi::Mat33 rotation;  // Cartesian, acting on directions from the site
};

struct SiteSymmetry {
  std::vector<SiteOperation> operations;  // the identity left out
  // Directions from the site that every operation keeps: 3 on a general
  // position, 2 on a mirror (normal in `axis`), 1 on an axis (along `axis`),
  // 0 where no direction is kept (an inversion centre, crossing axes).
  int fixed_dimension = 3;
  gemmi::Vec3 axis;
  gemmi::Mat33 projector;  // onto the kept directions

  bool special() const { return !operations.empty(); }
};

// The site symmetry of a point (an atom site); operations that bring the
// point back within 0.05 A count.
SiteSymmetry find_site_symmetry(const CrystalImages& images, const gemmi::Fractional& site);

// Whether every site operation maps the set of unit directions onto itself.
bool keeps_directions(const SiteSymmetry& site, const gemmi::Vec3* directions, int count, double tolerance = 1e-3);

// For each direction, the index of an earlier one of which a site operation
// makes it the image, or -1: the directions with -1 are the ones to write.
std::vector<int> site_image_of(const SiteSymmetry& site, const gemmi::Vec3* directions, int count,
                               double tolerance = 1e-3);

// An orthonormal pair perpendicular to a unit vector.
void perpendicular_basis(const gemmi::Vec3& a, gemmi::Vec3& e1, gemmi::Vec3& e2);

}  // namespace kaprino
