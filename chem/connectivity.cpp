// Bonds in the crystal, found on a grid over the unit cell.
#include "chem/connectivity.hpp"

#include <algorithm>  // for max, sort
#include <cmath>      // for floor, ceil, fabs
#include <cstdio>     // for snprintf

#include "crystal/file_error.hpp"

namespace kaprino {

namespace {

// One image of an atom in the unit cell: its fractional position in [0, 1)
// and the image that puts it there.
struct CellImage {
  SiteImage image;
  gemmi::Fractional frac;
};

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

double wrapped(double x, int& cell) {
  double f = std::floor(x);
  cell = static_cast<int>(f);
  double w = x - f;
  if (w >= 1.0) {  // rounding of a value just below an integer
    w = 0.0;
    ++cell;
  }
  return w;
}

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

  // Every distinct image of every used atom in the unit cell.
  std::vector<CellImage> images;
  double largest_radius = 0.0;
  for (int i = 0; i < n; ++i) {
    if (!con.used[i]) continue;
    const double radius = gemmi::covalent_radius(crystal.atoms[i].element.elem);
    largest_radius = std::max(largest_radius, radius);
    con.site_order[i] = symmetry.site_order(i);
    const std::size_t first = images.size();
    for (int k = 0; k < symmetry.size(); ++k) {
      gemmi::Fractional f = symmetry.position(SiteImage{i, k, {}});
      CellImage ci;
      int cx, cy, cz;
      ci.frac = gemmi::Fractional(wrapped(f.x, cx), wrapped(f.y, cy), wrapped(f.z, cz));
      ci.image = SiteImage{i, k, {-cx, -cy, -cz}};
      bool repeated = false;
      if (con.site_order[i] > 1) {
        for (std::size_t m = first; m < images.size() && !repeated; ++m) {
          gemmi::Fractional d(ci.frac.x - images[m].frac.x, ci.frac.y - images[m].frac.y, ci.frac.z - images[m].frac.z);
          d = gemmi::Fractional(d.x - std::floor(d.x + 0.5), d.y - std::floor(d.y + 0.5), d.z - std::floor(d.z + 0.5));
          repeated = cell.orthogonalize_difference(d).length() < 0.05;
        }
      }
      if (!repeated) images.push_back(ci);
    }
    con.multiplicity[i] = static_cast<int>(images.size() - first);
  }
  if (images.empty()) return con;

  // The grid: bins at least `reach` wide across each pair of cell faces.
  const double reach = 2.0 * largest_radius +
                       std::max({rules.heavy_tolerance, rules.hydrogen_tolerance, rules.shared_hydrogen_tolerance});
  int bins[3], span[3];
  for (int a = 0; a < 3; ++a) bins[a] = std::max(1, std::min(200, static_cast<int>(height[a] / reach)));
  // No more bins than a few per image: a large empty cell stays small.
  const long most_bins = std::max<long>(64, 4 * static_cast<long>(images.size()));
  while (static_cast<long>(bins[0]) * bins[1] * bins[2] > most_bins) {
    int widest = 0;
    for (int a = 1; a < 3; ++a)
      if (bins[a] > bins[widest]) widest = a;
    bins[widest] = (bins[widest] + 1) / 2;
  }
  for (int a = 0; a < 3; ++a) span[a] = static_cast<int>(std::ceil(reach / (height[a] / bins[a])));
  auto bin_of = [&](const gemmi::Fractional& f, int a) {
    double x = a == 0 ? f.x : a == 1 ? f.y : f.z;
    return std::min(bins[a] - 1, static_cast<int>(x * bins[a]));
  };
  std::vector<std::vector<int>> grid(static_cast<std::size_t>(bins[0]) * bins[1] * bins[2]);
  for (std::size_t m = 0; m < images.size(); ++m) {
    const gemmi::Fractional& f = images[m].frac;
    grid[(static_cast<std::size_t>(bin_of(f, 0)) * bins[1] + bin_of(f, 1)) * bins[2] + bin_of(f, 2)].push_back(
        static_cast<int>(m));
  }

  // Candidate partners of each atom within the bonding reach of its pair.
  std::vector<std::vector<Neighbour>> found(n);
  for (int i = 0; i < n; ++i) {
    if (!con.used[i]) continue;
    const gemmi::El ei = crystal.atoms[i].element.elem;
    const gemmi::Fractional& x = crystal.atoms[i].frac;
    int wc[3];
    gemmi::Fractional xw(wrapped(x.x, wc[0]), wrapped(x.y, wc[1]), wrapped(x.z, wc[2]));
    const int b[3] = {bin_of(xw, 0), bin_of(xw, 1), bin_of(xw, 2)};
    for (int o0 = -span[0]; o0 <= span[0]; ++o0)
      for (int o1 = -span[1]; o1 <= span[1]; ++o1)
        for (int o2 = -span[2]; o2 <= span[2]; ++o2) {
          const int c[3] = {b[0] + o0, b[1] + o1, b[2] + o2};
          int bin[3], lat[3];
          for (int a = 0; a < 3; ++a) {
            lat[a] = floor_div(c[a], bins[a]);
            bin[a] = c[a] - lat[a] * bins[a];
          }
          for (int m : grid[(static_cast<std::size_t>(bin[0]) * bins[1] + bin[1]) * bins[2] + bin[2]]) {
            const CellImage& ci = images[m];
            const int j = ci.image.atom;
            const double limit = bond_reach(ei, crystal.atoms[j].element.elem, rules);
            if (limit <= 0.0) continue;
            gemmi::Fractional d(ci.frac.x + lat[0] - xw.x, ci.frac.y + lat[1] - xw.y, ci.frac.z + lat[2] - xw.z);
            const double dist = cell.orthogonalize_difference(d).length();
            if (dist > limit) continue;
            SiteImage im = ci.image;
            for (int a = 0; a < 3; ++a) im.shift[a] += lat[a] + wc[a];
            if (j == i && dist < 0.05) continue;  // the atom itself, or its site repeated
            found[i].push_back(Neighbour{im, dist});
          }
        }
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
