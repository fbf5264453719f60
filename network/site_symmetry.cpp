// Site symmetry of an atom: the space-group operations (with a lattice
// translation) that map it onto itself, and the directions they all keep.
#include "network/site_symmetry.hpp"

#include <cmath>  // for fabs, round

#include "crystal/site_multiplicity.hpp"

namespace kaprino {

namespace {

// The longest column of a matrix, as a unit vector.
gemmi::Vec3 longest_column(const gemmi::Mat33& m) {
  gemmi::Vec3 best;
  for (int j = 0; j < 3; ++j) {
    gemmi::Vec3 c = m.column_copy(j);
    if (c.length_sq() > best.length_sq()) best = c;
  }
  return best.normalized();
}

}  // namespace

void perpendicular_basis(const gemmi::Vec3& a, gemmi::Vec3& e1, gemmi::Vec3& e2) {
  gemmi::Vec3 t = std::fabs(a.x) < 0.9 ? gemmi::Vec3(1, 0, 0) : gemmi::Vec3(0, 1, 0);
  e1 = a.cross(t).normalized();
  e2 = a.cross(e1);
}

SiteSymmetry find_site_symmetry(const CrystalImages& images, const gemmi::Fractional& site) {
  SiteSymmetry out;
  for (const SiteImage& op : site_operations(images.crystal(), site)) {
    const gemmi::Transform t = images.cartesian(op.op, op.shift);
    if (t.mat.approx(gemmi::Mat33(), 1e-9) && t.vec.length() < 1e-9) continue;  // the identity
    out.operations.push_back(SiteOperation{op.op, op.shift, t.mat});
  }
  // The average of the operations of the site's point group (identity
  // included) projects onto the directions they all keep.
  gemmi::Mat33 sum;
  for (const SiteOperation& op : out.operations) sum = sum + op.rotation;
  const double n = out.operations.size() + 1.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out.projector[i][j] = sum[i][j] / n;
  const double trace = out.projector[0][0] + out.projector[1][1] + out.projector[2][2];
  out.fixed_dimension = static_cast<int>(std::round(trace));
  if (out.fixed_dimension == 1)
    out.axis = longest_column(out.projector);
  else if (out.fixed_dimension == 2)
    out.axis = longest_column(gemmi::Mat33() - out.projector);
  return out;
}

bool keeps_directions(const SiteSymmetry& site, const gemmi::Vec3* directions, int count, double tolerance) {
  const double tol_sq = tolerance * tolerance;
  for (const SiteOperation& op : site.operations)
    for (int i = 0; i < count; ++i) {
      gemmi::Vec3 image = op.rotation.multiply(directions[i]);
      bool found = false;
      for (int j = 0; j < count && !found; ++j) found = image.dist_sq(directions[j]) < tol_sq;
      if (!found) return false;
    }
  return true;
}

std::vector<int> site_image_of(const SiteSymmetry& site, const gemmi::Vec3* directions, int count, double tolerance) {
  const double tol_sq = tolerance * tolerance;
  std::vector<int> out(count, -1);
  for (int i = 1; i < count; ++i)
    for (int j = 0; j < i && out[i] < 0; ++j) {
      if (out[j] >= 0) continue;
      for (const SiteOperation& op : site.operations)
        if (op.rotation.multiply(directions[j]).dist_sq(directions[i]) < tol_sq) {
          out[i] = j;
          break;
        }
    }
  return out;
}

}  // namespace kaprino
