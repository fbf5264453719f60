// Bonds in the crystal, found on a grid over the unit cell.
#include "chem/connectivity.hpp"

#include <algorithm>  // for max, sort
#include <cmath>      // for fabs
#include <cstdio>     // for snprintf

#include "crystal/file_error.hpp"
#include "crystal/neighbour_search.hpp"

namespace kaprino {

namespace {

constexpr double kSameSite = 0.05;  // A between two images of an atom on one site

enum class Kind { hydrogen, metal, other };

Kind kind_of(gemmi::El el) {
  if (gemmi::is_hydrogen(el)) return Kind::hydrogen;
  if (gemmi::is_metal(el)) return Kind::metal;
  return Kind::other;
}

// Largest bonding distance between two elements; 0 when they never bond.
double bond_reach(gemmi::El a, gemmi::El b, const BondRules& rules) {
  Kind ka = kind_of(a), kb = kind_of(b);
  double radii = gemmi::covalent_radius(a) + gemmi::covalent_radius(b);
  if (ka == Kind::hydrogen || kb == Kind::hydrogen) {
    if (ka == kb || ka == Kind::metal || kb == Kind::metal) return 0.0;
    return radii + std::max(rules.hydrogen_tolerance, rules.shared_hydrogen_tolerance);
  }
  if (ka == Kind::metal && kb == Kind::metal) return 0.0;
  return radii + rules.heavy_tolerance;
}

std::string distance_text(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", d);
  return buf;
}

}  // namespace

Connectivity find_connectivity(const Crystal& crystal, const SymmetryTable& symmetry, const std::vector<bool>& used_in,
                               const BondRules& rules) {
  const int n = static_cast<int>(crystal.atoms.size());
  Connectivity con;
  con.used = used_in.empty() ? std::vector<bool>(n, true) : used_in;
  con.neighbours.assign(n, {});
  con.site_order.assign(n, 1);
  con.multiplicity.assign(n, 0);
  const gemmi::UnitCell& cell = crystal.cell;

  // Inputs the grid cannot take: coordinates far outside the cell (or not
  // numbers), a cell with no volume.
  for (int i = 0; i < n; ++i) {
    const gemmi::Fractional& f = crystal.atoms[i].frac;
    if (con.used[i] && !(std::fabs(f.x) < 1e4 && std::fabs(f.y) < 1e4 && std::fabs(f.z) < 1e4))
      throw FileError(crystal.source, crystal.atoms[i].line,
                      "atom " + crystal.atoms[i].label + ": coordinates out of range");
  }
  const double height[3] = {1.0 / cell.ar, 1.0 / cell.br, 1.0 / cell.cr};
  for (double h : height)
    if (!(h > 1.0 && h < 1e4))
      throw FileError(crystal.source, 0, "the cell is too flat or too large to hold a structure");

  // Every distinct image of every used atom in the unit cell, on a grid
  // whose bins are the longest bonding reach wide.
  double largest_radius = 0.0;
  for (int i = 0; i < n; ++i) {
    if (!con.used[i]) continue;
    largest_radius = std::max(largest_radius, double(gemmi::covalent_radius(crystal.atoms[i].element.elem)));
    con.site_order[i] = symmetry.site_order(i);
  }
  const double reach = 2.0 * largest_radius +
                       std::max({rules.heavy_tolerance, rules.hydrogen_tolerance, rules.shared_hydrogen_tolerance});
  const NeighbourSearch search(crystal, con.used, kSameSite, reach);
  for (int i = 0; i < n; ++i) con.multiplicity[i] = search.multiplicity(i);
  if (search.images().empty()) return con;

  // Candidate partners of each atom within the bonding reach of its pair.
  std::vector<std::vector<Neighbour>> found(n);
  for (int i = 0; i < n; ++i) {
    if (!con.used[i]) continue;
    const gemmi::El ei = crystal.atoms[i].element.elem;
    LatticeShift to_cell;
    const gemmi::Fractional xw = into_cell(crystal.atoms[i].frac, to_cell);
    search.visit_near(xw, reach, [&](const CellImage& ci, const LatticeShift& lat) {
      const int j = ci.atom;
      const double limit = bond_reach(ei, crystal.atoms[j].element.elem, rules);
      if (limit <= 0.0) return;
      gemmi::Fractional d(ci.frac.x + lat[0] - xw.x, ci.frac.y + lat[1] - xw.y, ci.frac.z + lat[2] - xw.z);
      const double dist = cell.orthogonalize_difference(d).length();
      if (dist > limit) return;
      if (j == i && dist < kSameSite) return;  // the atom itself, or its site repeated
      SiteImage im{j, ci.op, {}};
      for (int a = 0; a < 3; ++a) im.shift[a] = ci.to_cell[a] + lat[a] - to_cell[a];
      found[i].push_back(Neighbour{im, dist});
    });
  }

  // Hydrogen atoms: their nearest partner, and a shared proton's partners.
  std::vector<double> nearest(n, 1e9);  // per hydrogen: its nearest partner
  for (int i = 0; i < n; ++i) {
    if (!con.used[i] || !gemmi::is_hydrogen(crystal.atoms[i].element.elem)) continue;
    for (const Neighbour& nb : found[i]) nearest[i] = std::min(nearest[i], nb.distance);
  }
  auto hydrogen_bond_ok = [&](int h, int other, double dist) {
    const double radii = gemmi::covalent_radius(crystal.atoms[h].element.elem) +
                         gemmi::covalent_radius(crystal.atoms[other].element.elem);
    if (dist > nearest[h] + 0.1) return false;
    if (nearest[h] <= radii + rules.hydrogen_tolerance + 1e-9) return dist <= radii + rules.hydrogen_tolerance;
    return true;  // no partner within the usual reach: a shared proton
  };
  for (int i = 0; i < n; ++i) {
    if (!con.used[i]) continue;
    const bool i_h = gemmi::is_hydrogen(crystal.atoms[i].element.elem);
    for (const Neighbour& nb : found[i]) {
      const int j = nb.image.atom;
      const bool j_h = gemmi::is_hydrogen(crystal.atoms[j].element.elem);
      if (i_h && !hydrogen_bond_ok(i, j, nb.distance)) continue;
      if (j_h && !hydrogen_bond_ok(j, i, nb.distance)) continue;
      if (!i_h && !j_h && nb.distance < rules.overlap) {
        if (i <= j)
          con.notes.push_back("atoms " + crystal.atoms[i].label + " and " + crystal.atoms[j].label + " overlap (" +
                              distance_text(nb.distance) + " A): an unresolved disorder? not bonded");
        continue;
      }
      con.neighbours[i].push_back(nb);
    }
  }
  // A bond belongs to both its atoms, and the molecules are assembled on
  // that. Measured from each end, a distance right at the bonding reach can
  // fall on either side of it (the cell parameters as rounded in the file
  // give symmetry-equivalent distances that differ in their last digits):
  // the bond found from one end is given to the other too.
  for (int i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < con.neighbours[i].size(); ++k) {
      const Neighbour nb = con.neighbours[i][k];
      const int j = nb.image.atom;
      SiteImage back = symmetry.inverse(nb.image);
      back.atom = i;
      const gemmi::Position at = symmetry.cartesian(back);
      bool known = false;
      for (const Neighbour& other : con.neighbours[j])
        if (other.image.atom == i && symmetry.cartesian(other.image).dist(at) < 0.05) known = true;
      if (!known) con.neighbours[j].push_back(Neighbour{back, nb.distance});
    }
  }
  for (int i = 0; i < n; ++i) {
    if (!con.used[i]) continue;
    const bool i_h = gemmi::is_hydrogen(crystal.atoms[i].element.elem);
    std::sort(con.neighbours[i].begin(), con.neighbours[i].end(), [](const Neighbour& a, const Neighbour& b) {
      if (a.distance != b.distance) return a.distance < b.distance;
      if (a.image.atom != b.image.atom) return a.image.atom < b.image.atom;
      if (a.image.op != b.image.op) return a.image.op < b.image.op;
      return a.image.shift < b.image.shift;
    });
    if (i_h && con.neighbours[i].size() > 1)
      con.notes.push_back("hydrogen " + crystal.atoms[i].label + " is shared by " +
                          std::to_string(con.neighbours[i].size()) + " atoms at " +
                          distance_text(con.neighbours[i][0].distance) + " A");
  }
  return con;
}

}  // namespace kaprino
