// Disorder: the major part of each disordered site.
#include "chem/disorder.hpp"

#include <algorithm>  // for min
#include <cmath>      // for floor
#include <cstdio>     // for snprintf
#include <map>
#include <numeric>  // for iota

#include "crystal/file_error.hpp"
#include "crystal/neighbour_search.hpp"

namespace kaprino {

namespace {

constexpr double kSameSiteReach = 3.0;   // A between atoms of one part in one disordered site
constexpr double kOtherPartReach = 1.8;  // A between atoms of two parts standing in each other's place
constexpr double kSharedSite = 0.5;      // A between atoms sharing one site
constexpr double kSameSpot = 0.02;       // A between two copies of one atom site
constexpr double kPiledUp = 0.5;         // A: atoms this close overlap
constexpr int kMostPiledUp = 64;         // other atoms within kPiledUp of one atom

// Shortest distance from the atom to each atom with an image within reach
// (the atom's own images left out), found on the grid of the images.
std::map<int, double> atoms_within(const NeighbourSearch& search, const Crystal& c, int atom, double reach) {
  std::map<int, double> out;
  LatticeShift to_cell;
  const gemmi::Fractional x = into_cell(c.atoms[atom].frac, to_cell);
  search.visit_near(x, reach, [&](const CellImage& ci, const LatticeShift& lattice) {
    if (ci.atom == atom) return;
    const gemmi::Fractional d(ci.frac.x + lattice[0] - x.x, ci.frac.y + lattice[1] - x.y, ci.frac.z + lattice[2] - x.z);
    const double dist = c.cell.orthogonalize_difference(d).length();
    if (dist >= reach) return;
    auto it = out.emplace(ci.atom, dist).first;
    it->second = std::min(it->second, dist);
  });
  return out;
}

// Atoms piled up on one spot, more than any disorder puts there (an atom
// slightly off a special position meets its own images, which do not
// count): coordinates scaled wrongly or rows repeated. Refused before the
// searches whose work grows with the atoms near each atom.
void refuse_piled_up_atoms(const NeighbourSearch& search, const Crystal& c) {
  for (int i = 0; i < static_cast<int>(c.atoms.size()); ++i) {
    LatticeShift to_cell;
    const gemmi::Fractional x = into_cell(c.atoms[i].frac, to_cell);
    int piled = 0, nearest = -1;
    double nearest_distance = kPiledUp;
    search.visit_near(x, kPiledUp, [&](const CellImage& ci, const LatticeShift& lattice) {
      if (ci.atom == i) return true;
      const gemmi::Fractional d(ci.frac.x + lattice[0] - x.x, ci.frac.y + lattice[1] - x.y,
                                ci.frac.z + lattice[2] - x.z);
      const double dist = c.cell.orthogonalize_difference(d).length();
      if (dist >= kPiledUp) return true;
      if (dist < nearest_distance) {
        nearest_distance = dist;
        nearest = ci.atom;
      }
      return ++piled <= kMostPiledUp;
    });
    if (piled > kMostPiledUp) {
      char text[96];
      std::snprintf(text, sizeof text, " other atoms within %.1f A (%s at %.3f A)", kPiledUp,
                    c.atoms[nearest].label.c_str(), nearest_distance);
      throw FileError(c.source, c.atoms[i].line,
                      "atom " + c.atoms[i].label + " has more than " + std::to_string(kMostPiledUp) + text +
                          ": no crystal packs atoms so closely (coordinates scaled wrongly, or rows repeated?)");
    }
  }
}

int find_root(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

std::string occupancy_text(double occ) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", occ);
  return buf;
}

}  // namespace

SiteSelection select_major_sites(const Crystal& crystal, const SymmetryTable& symmetry) {
  const int n = static_cast<int>(crystal.atoms.size());
  SiteSelection sel;
  sel.kept.assign(n, true);
  std::vector<double> occupancy(n);
  for (int i = 0; i < n; ++i) occupancy[i] = crystal.atoms[i].occupancy * symmetry.site_order(i);

  // Atoms near each other, on the grid of every image in the unit cell.
  const NeighbourSearch search(crystal, {}, kSameSpot, kSameSiteReach);
  refuse_piled_up_atoms(search, crystal);

  // An unmarked atom site written twice under two labels (the same element
  // on the same spot as an earlier unmarked atom): one site.
  for (int i = 0; i < n; ++i) {
    if (crystal.atoms[i].part != 0) continue;
    for (const auto& [j, dist] : atoms_within(search, crystal, i, kSameSpot))
      if (j < i && sel.kept[j] && crystal.atoms[j].part == 0 && crystal.atoms[j].element == crystal.atoms[i].element &&
          crystal.atoms[j].label != crystal.atoms[i].label) {
        sel.kept[i] = false;
        sel.warnings.push_back("left out " + crystal.atoms[i].label + ": the site of " + crystal.atoms[j].label +
                               " written twice");
        break;
      }
  }

  // Unmarked atoms below half occupancy, unless they share their site with
  // other such atoms (a mineral's site held by several elements): the one
  // with the most occupancy stands for the site when together they fill at
  // least half of it.
  std::vector<int> partial;
  for (int i = 0; i < n; ++i)
    if (sel.kept[i] && crystal.atoms[i].part == 0 && occupancy[i] < 0.5 - 1e-6) partial.push_back(i);
  std::vector<bool> is_partial(n, false);
  for (int i : partial) is_partial[i] = true;
  for (int i : partial) {
    double together = occupancy[i];
    bool strongest = true;
    for (const auto& [j, dist] : atoms_within(search, crystal, i, kSharedSite)) {
      if (!is_partial[j]) continue;
      together += occupancy[j];
      strongest = strongest && (occupancy[j] < occupancy[i] || (occupancy[j] == occupancy[i] && j > i));
    }
    if (strongest && together >= 0.5 - 1e-6) continue;
    sel.kept[i] = false;
    sel.warnings.push_back("left out " + crystal.atoms[i].label + ": occupancy " + occupancy_text(occupancy[i]) +
                           " with no disorder part");
  }

  // Disordered sites: atoms of one part within reach of each other, and
  // atoms of different parts that stand in each other's place. Negative
  // parts count as parts too: where one is alone in its site it is a site
  // disordered about a symmetry element, completed by its own image, and kept.
  std::vector<int> disordered;
  for (int i = 0; i < n; ++i)
    if (crystal.atoms[i].part != 0) disordered.push_back(i);
  std::vector<int> parent(disordered.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<int> index_of(n, -1);  // place of each disordered atom in `disordered`
  for (std::size_t x = 0; x < disordered.size(); ++x) index_of[disordered[x]] = static_cast<int>(x);
  for (std::size_t x = 0; x < disordered.size(); ++x)
    for (const auto& [j, dist] : atoms_within(search, crystal, disordered[x], kSameSiteReach)) {
      const int y = index_of[j];
      if (y <= static_cast<int>(x)) continue;
      const CrystalAtom& a = crystal.atoms[disordered[x]];
      const CrystalAtom& b = crystal.atoms[j];
      double reach = kSameSiteReach;
      if (a.part != b.part)
        reach = gemmi::is_hydrogen(a.element.elem) || gemmi::is_hydrogen(b.element.elem) ? 0.0 : kOtherPartReach;
      if (reach > 0.0 && dist < reach) parent[find_root(parent, static_cast<int>(x))] = find_root(parent, y);
    }

  std::map<int, std::vector<int>> sites;  // root -> atoms
  for (std::size_t x = 0; x < disordered.size(); ++x)
    sites[find_root(parent, static_cast<int>(x))].push_back(disordered[x]);
  for (const auto& site : sites) {
    std::map<int, std::vector<int>> parts;  // part number -> atoms
    for (int i : site.second) parts[crystal.atoms[i].part].push_back(i);
    int best_part = -1;
    double best_mean = -1.0;
    for (const auto& [part, atoms] : parts) {
      double sum = 0.0;
      for (int i : atoms) sum += occupancy[i];
      double mean = sum / static_cast<double>(atoms.size());
      if (mean > best_mean + 1e-6) {
        best_mean = mean;
        best_part = part;
      }
    }
    // A part alone in its site is weighed against an empty site.
    if (parts.size() == 1 && (best_mean >= 0.5 - 1e-6 || parts.begin()->first < 0)) continue;
    for (const auto& [part, atoms] : parts) {
      if (part == best_part && parts.size() > 1) continue;
      std::string labels;
      double sum = 0.0;
      for (int i : atoms) {
        if (!sel.kept[i]) continue;
        sel.kept[i] = false;
        labels += (labels.empty() ? "" : " ") + crystal.atoms[i].label;
        sum += occupancy[i];
      }
      if (!labels.empty())
        sel.warnings.push_back("left out disorder part " + std::to_string(part) + " (occupancy " +
                               occupancy_text(sum / static_cast<double>(atoms.size())) +
                               (parts.size() > 1 ? "; part " + std::to_string(best_part) + " kept" : "") +
                               "): " + labels);
    }
  }
  for (int i = 0; i < n; ++i)
    if (!sel.kept[i]) sel.left_out.push_back(i);
  return sel;
}

}  // namespace kaprino
