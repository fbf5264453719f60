// Trial orientations of a group: torsions about a hydroxyl's carrier bond,
// water bisectors over a sphere with turns about them, within the site symmetry.
#include "network/candidates.hpp"

#include <algorithm>  // for min
#include <cmath>      // for acos, ceil, cos, fabs, sin, sqrt
#include <utility>    // for move

namespace kaprino {

namespace {

const double pi = std::acos(-1.0);
double radians(double deg) { return deg * pi / 180.0; }

// Number of steps of a grid that starts at 0 and stops short of end.
int grid_steps(double end, double step) { return static_cast<int>(std::ceil(end / step - 1e-9)); }

Orientation hydroxyl_orientation(const gemmi::Vec3& u) {
  Orientation o;
  o.hydrogens = 1;
  o.h[0] = u;
  return o;
}

// A water from its bisector b and the unit H-H direction p (perpendicular to b).
Orientation water_orientation(const gemmi::Vec3& b, const gemmi::Vec3& p, double half_angle) {
  Orientation o;
  o.hydrogens = 2;
  o.h[0] = std::cos(half_angle) * b + std::sin(half_angle) * p;
  o.h[1] = std::cos(half_angle) * b - std::sin(half_angle) * p;
  return o;
}

// Every turn of a water about its bisector b, over 0-180 degrees.
void add_turns(const gemmi::Vec3& b, double step, double half_angle, std::vector<Orientation>& out) {
  gemmi::Vec3 e1, e2;
  perpendicular_basis(b, e1, e2);
  for (int i = 0, n = grid_steps(180.0, step); i < n; ++i) {
    const double psi = radians(i * step);
    out.push_back(water_orientation(b, std::cos(psi) * e1 + std::sin(psi) * e2, half_angle));
  }
}

std::vector<Orientation> general_hydroxyl(const std::optional<gemmi::Vec3>& bond, const NetworkParameters& params) {
  std::vector<Orientation> out;
  if (!bond) {
    for (const gemmi::Vec3& d : sphere_directions(params.sphere_points)) out.push_back(hydroxyl_orientation(d));
    return out;
  }
  const gemmi::Vec3 a = bond->normalized();
  gemmi::Vec3 e1, e2;
  perpendicular_basis(a, e1, e2);
  const double th = radians(180.0 - params.hydroxyl_angle);
  const double step = params.hydroxyl_torsion_step;
  for (int i = 0, n = grid_steps(360.0, step); i < n; ++i) {
    const double tau = radians(i * step);
    out.push_back(hydroxyl_orientation(std::cos(th) * a + std::sin(th) * (std::cos(tau) * e1 + std::sin(tau) * e2)));
  }
  return out;
}

std::vector<Orientation> general_water(const NetworkParameters& params) {
  std::vector<Orientation> out;
  out.reserve(static_cast<size_t>(params.sphere_points) * grid_steps(180.0, params.water_turn_step));
  const double half = radians(params.water_angle / 2);
  for (const gemmi::Vec3& b : sphere_directions(params.sphere_points)) add_turns(b, params.water_turn_step, half, out);
  return out;
}

// Hydroxyl directions that the site symmetry keeps: in its mirror or along
// its axis, at the carrier-O-H angle when there is a carrier.
std::vector<Orientation> site_hydroxyl(const std::optional<gemmi::Vec3>& bond, const SiteSymmetry& site,
                                       const NetworkParameters& params) {
  std::vector<Orientation> out;
  if (site.fixed_dimension == 1) {
    for (const gemmi::Vec3& u : {site.axis, -site.axis})
      if (!bond || std::fabs(u.dot(bond->normalized()) - std::cos(radians(180.0 - params.hydroxyl_angle))) < 1e-3)
        out.push_back(hydroxyl_orientation(u));
  } else if (site.fixed_dimension == 2) {
    const gemmi::Vec3& n = site.axis;
    if (!bond) {
      gemmi::Vec3 e1, e2;
      perpendicular_basis(n, e1, e2);
      const double step = params.hydroxyl_torsion_step;
      for (int i = 0, k = grid_steps(360.0, step); i < k; ++i) {
        const double phi = radians(i * step);
        out.push_back(hydroxyl_orientation(std::cos(phi) * e1 + std::sin(phi) * e2));
      }
    } else {
      // u in the mirror with u . a = cos(180 - carrier-O-H).
      const gemmi::Vec3 a = bond->normalized();
      const gemmi::Vec3 in_plane = a - a.dot(n) * n;
      const double s = in_plane.length();
      const double k = std::cos(radians(180.0 - params.hydroxyl_angle));
      if (s > 1e-9 && k / s <= 1.0 + 1e-9) {
        const double c = std::min(1.0, k / s);
        const gemmi::Vec3 f = in_plane / s;
        const gemmi::Vec3 w = n.cross(f);
        const double r = std::sqrt(1.0 - c * c);
        out.push_back(hydroxyl_orientation(c * f + r * w));
        if (r > 1e-6) out.push_back(hydroxyl_orientation(c * f - r * w));
      }
    }
  }
  return out;
}

// Waters that the site symmetry keeps: the bisector in the mirror (both H in
// it, or the two H mirror images), or along the axis with the H-H direction
// turned onto itself by every operation (any turn on a twofold axis, the
// mirror planes where mirrors cross on it).
std::vector<Orientation> site_water(const SiteSymmetry& site, const NetworkParameters& params) {
  std::vector<Orientation> out;
  const double half = radians(params.water_angle / 2);
  const double step = params.axis_turn_step;
  if (site.fixed_dimension == 2) {
    const gemmi::Vec3& n = site.axis;
    gemmi::Vec3 e1, e2;
    perpendicular_basis(n, e1, e2);
    for (int i = 0, k = grid_steps(360.0, step); i < k; ++i) {
      const double phi = radians(i * step);
      const gemmi::Vec3 b = std::cos(phi) * e1 + std::sin(phi) * e2;
      out.push_back(water_orientation(b, n, half));
      out.push_back(water_orientation(b, b.cross(n), half));
    }
  } else if (site.fixed_dimension == 1) {
    for (const gemmi::Vec3& b : {site.axis, -site.axis}) {
      std::vector<gemmi::Vec3> turns;
      gemmi::Vec3 e1, e2;
      perpendicular_basis(b, e1, e2);
      for (int i = 0, k = grid_steps(180.0, step); i < k; ++i) {
        const double psi = radians(i * step);
        turns.push_back(std::cos(psi) * e1 + std::sin(psi) * e2);
      }
      // the directions a site operation keeps or reverses (mirror normals)
      for (const SiteOperation& op : site.operations) {
        gemmi::Vec3 best;
        for (int j = 0; j < 3; ++j) {
          gemmi::Vec3 c = gemmi::Vec3(j == 0, j == 1, j == 2) - op.rotation.column_copy(j);
          if (c.length_sq() > best.length_sq()) best = c;
        }
        gemmi::Vec3 p = best - best.dot(b) * b;
        if (p.length() > 1e-6) {
          p = p.normalized();
          turns.push_back(p);
          turns.push_back(b.cross(p));
        }
      }
      std::vector<gemmi::Vec3> kept;
      for (const gemmi::Vec3& p : turns) {
        bool ok = true;
        for (const SiteOperation& op : site.operations) {
          const gemmi::Vec3 rp = op.rotation.multiply(p);
          ok = ok && (rp.dist_sq(p) < 1e-8 || rp.dist_sq(-p) < 1e-8);
        }
        for (const gemmi::Vec3& q : kept) ok = ok && std::fabs(p.dot(q)) < 1.0 - 1e-9;
        if (ok) {
          kept.push_back(p);
          out.push_back(water_orientation(b, p, half));
        }
      }
    }
  }
  return out;
}

// Keeps the orientations every site operation maps onto themselves.
std::vector<Orientation> kept_by_site(const SiteSymmetry& site, std::vector<Orientation> in) {
  std::vector<Orientation> out;
  for (const Orientation& o : in)
    if (keeps_directions(site, o.h.data(), o.hydrogens)) out.push_back(o);
  return out;
}

}  // namespace

std::vector<gemmi::Vec3> sphere_directions(int count) {
  std::vector<gemmi::Vec3> out;
  const double turn = pi * (1.0 + std::sqrt(5.0));
  for (int k = 0; k < count; ++k) {
    const double i = k + 0.5;
    const double phi = std::acos(1.0 - 2.0 * i / count);
    const double th = turn * i;
    out.emplace_back(std::cos(th) * std::sin(phi), std::sin(th) * std::sin(phi), std::cos(phi));
  }
  return out;
}

CandidateOrientations CandidateGrids::hydroxyl(const std::optional<gemmi::Vec3>& bond, const SiteSymmetry& site) {
  CandidateOrientations out;
  if (site.special()) {
    std::vector<Orientation> kept = kept_by_site(site, site_hydroxyl(bond, site, params_));
    if (!kept.empty()) {
      out.orientations = std::make_shared<const std::vector<Orientation>>(std::move(kept));
      return out;
    }
    out.site_symmetric = false;
  }
  if (bond) {
    out.orientations = std::make_shared<const std::vector<Orientation>>(general_hydroxyl(bond, params_));
  } else {
    if (!sphere_) sphere_ = std::make_shared<const std::vector<Orientation>>(general_hydroxyl(bond, params_));
    out.orientations = sphere_;
  }
  return out;
}

CandidateOrientations CandidateGrids::water(const SiteSymmetry& site) {
  CandidateOrientations out;
  if (site.special()) {
    std::vector<Orientation> kept = kept_by_site(site, site_water(site, params_));
    if (!kept.empty()) {
      out.orientations = std::make_shared<const std::vector<Orientation>>(std::move(kept));
      return out;
    }
    out.site_symmetric = false;
  }
  if (!water_) water_ = std::make_shared<const std::vector<Orientation>>(general_water(params_));
  out.orientations = water_;
  return out;
}

}  // namespace kaprino
