// Disorder: the major part of each disordered site.
#include "chem/disorder.hpp"

#include <algorithm>  // for clamp, min
#include <cmath>      // for floor
#include <cstdio>     // for snprintf
#include <map>
#include <numeric>  // for iota

namespace kaprino {

namespace {

constexpr double kSameSiteReach = 3.0;   // A between atoms of one part in one disordered site
constexpr double kOtherPartReach = 1.8;  // A between atoms of two parts standing in each other's place
constexpr double kSharedSite = 0.5;      // A between atoms sharing one site
constexpr double kSameSpot = 0.02;       // A between two copies of one atom site

// Shortest distance between atom a and any image of atom b.
double shortest_distance(const SymmetryTable& symmetry, int a, int b) {
  const Crystal& c = symmetry.crystal();
  const gemmi::Fractional& fa = c.atoms[a].frac;
  double best = 1e9;
  for (int k = 0; k < symmetry.size(); ++k) {
    gemmi::Fractional fb = symmetry.apply(SiteImage{b, k, {}}, c.atoms[b].frac);
    gemmi::Fractional d(fb.x - fa.x, fb.y - fa.y, fb.z - fa.z);
    d = gemmi::Fractional(d.x - std::floor(d.x + 0.5), d.y - std::floor(d.y + 0.5), d.z - std::floor(d.z + 0.5));
    best = std::min(best, c.cell.orthogonalize_difference(d).length());
  }
  return best;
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
  sel.weight.resize(n);
  for (int i = 0; i < n; ++i) sel.weight[i] = std::clamp(occupancy[i], 0.0, 1.0);
  sel.alternative.assign(n, true);

  // An unmarked atom site written twice under two labels (the same element
  // on the same spot as an earlier unmarked atom): one site.
  for (int i = 0; i < n; ++i) {
    if (crystal.atoms[i].part != 0) continue;
    for (int j = 0; j < i; ++j)
      if (sel.kept[j] && crystal.atoms[j].part == 0 && crystal.atoms[j].element == crystal.atoms[i].element &&
          crystal.atoms[j].label != crystal.atoms[i].label && shortest_distance(symmetry, i, j) < kSameSpot) {
        sel.kept[i] = false;
        sel.weight[i] = 0.0;
        sel.alternative[i] = false;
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
  for (int i : partial) {
    double together = occupancy[i];
    bool strongest = true;
    for (int j : partial) {
      if (j == i || shortest_distance(symmetry, i, j) >= kSharedSite) continue;
      together += occupancy[j];
      strongest = strongest && (occupancy[j] < occupancy[i] || (occupancy[j] == occupancy[i] && j > i));
    }
    if (strongest && together >= 0.5 - 1e-6) {
      sel.weight[i] = std::min(together, 1.0);
      continue;
    }
    sel.kept[i] = false;
    // Where the site's strongest atom stands for it, the others count in it.
    if (together >= 0.5 - 1e-6) {
      sel.weight[i] = 0.0;
      sel.alternative[i] = false;
    }
    sel.warnings.push_back("left out " + crystal.atoms[i].label + ": occupancy " + occupancy_text(occupancy[i]) +
                           " with no disorder part");
  }
  // A site shared by several elements (a mineral's substitution) counts in
  // the composition as its kept atom, with the occupancy of them all.
  for (int i : partial) {
    if (sel.kept[i] || sel.weight[i] == 0.0) continue;
    for (int j = 0; j < n; ++j) {
      if (!sel.kept[j] || crystal.atoms[j].part != 0 || shortest_distance(symmetry, i, j) >= kSharedSite) continue;
      sel.weight[j] = std::min(1.0, sel.weight[j] + occupancy[i]);
      sel.weight[i] = 0.0;
      sel.alternative[i] = false;
      break;
    }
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
  for (std::size_t x = 0; x < disordered.size(); ++x)
    for (std::size_t y = x + 1; y < disordered.size(); ++y) {
      const CrystalAtom& a = crystal.atoms[disordered[x]];
      const CrystalAtom& b = crystal.atoms[disordered[y]];
      double reach = kSameSiteReach;
      if (a.part != b.part)
        reach = gemmi::is_hydrogen(a.element.elem) || gemmi::is_hydrogen(b.element.elem) ? 0.0 : kOtherPartReach;
      if (reach > 0.0 && shortest_distance(symmetry, disordered[x], disordered[y]) < reach)
        parent[find_root(parent, static_cast<int>(x))] = find_root(parent, static_cast<int>(y));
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
    if (parts.size() == 1 && (best_mean >= 0.5 - 1e-6 || parts.begin()->first < 0)) {
      if (parts.begin()->first < 0)
        for (int i : site.second) sel.weight[i] = 1.0;
      continue;
    }
    // The composition: the kept part with its own occupancy; the second
    // part, in place of the kept one, with that of every minor part.
    if (parts.size() > 1) {
      int second = 0;
      double second_mean = -1.0, minor = 0.0;
      for (const auto& [part, atoms] : parts) {
        if (part == best_part) continue;
        double sum = 0.0;
        for (int i : atoms) sum += occupancy[i];
        const double mean = sum / static_cast<double>(atoms.size());
        minor += mean;
        if (mean > second_mean + 1e-6) {
          second_mean = mean;
          second = part;
        }
      }
      for (const auto& [part, atoms] : parts)
        for (int i : atoms) {
          sel.alternative[i] = part == second;
          if (part == best_part) sel.weight[i] = std::clamp(occupancy[i], 0.0, 1.0);
          if (part == second) sel.weight[i] = std::clamp(minor, 0.0, 1.0);
          if (part != best_part && part != second) sel.weight[i] = 0.0;
        }
    }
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
