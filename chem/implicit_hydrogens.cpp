// Hydrogen atoms a structure lacks on carbon and nitrogen.
#include "chem/implicit_hydrogens.hpp"

#include <algorithm>  // for max, min
#include <cmath>      // for acos
#include <vector>

namespace kaprino {

namespace {

// Mean angle (degrees) between the atom's bonds; 0 with fewer than two.
double mean_bond_angle(const ChemGraph& g, int atom) {
  std::vector<gemmi::Position> dirs;
  for (const ChemLink& l : g.links[atom]) {
    if (g.bonds[l.bond].order == 0) continue;
    gemmi::Position d = g.atoms[l.atom].pos - g.atoms[atom].pos;
    if (d.length() < 1e-6) return 0.0;
    dirs.push_back(d / d.length());
  }
  double sum = 0.0;
  int pairs = 0;
  for (std::size_t i = 0; i < dirs.size(); ++i)
    for (std::size_t j = i + 1; j < dirs.size(); ++j) {
      sum += std::acos(std::max(-1.0, std::min(1.0, dirs[i].dot(dirs[j]))));
      ++pairs;
    }
  return pairs ? sum / pairs * 180.0 / 3.14159265358979323846 : 0.0;
}

// Whether every bond of the atom is as long as a single bond, within 0.03 A.
bool single_bonds_only(const ChemGraph& g, int atom) {
  for (const ChemLink& l : g.links[atom]) {
    const ChemBond& b = g.bonds[l.bond];
    if (b.order == 0 || gemmi::is_hydrogen(g.atoms[l.atom].el)) continue;
    const double single = gemmi::covalent_radius(g.atoms[atom].el) + gemmi::covalent_radius(g.atoms[l.atom].el);
    if (b.length < single - 0.03) return false;
  }
  return true;
}

}  // namespace

int implicit_hydrogens(const ChemGraph& g, int atom) {
  if (g.periodic || g.atoms[atom].fixed) return 0;
  const gemmi::El el = g.atoms[atom].el;
  if (el != gemmi::El::C && el != gemmi::El::N) return 0;
  const int bonds = g.degree(atom);
  if (el == gemmi::El::C) {
    // An sp2 carbon has a bond shorter than a single bond; an sp3 one's
    // angles stay near 109.5 degrees (a CH2 between two carbons up to 118).
    const double angle = mean_bond_angle(g, atom);
    const bool single = single_bonds_only(g, atom);
    if (bonds == 3) return single && angle < 117.0 ? 1 : 0;
    if (bonds == 2) {
      if (angle > 155.0) return 0;
      return single && angle < 125.0 ? 2 : 1;
    }
  }
  if (bonds != 1) return 0;
  // A terminal atom: its one bond's length against the single-bond length.
  const ChemLink* link = nullptr;
  for (const ChemLink& l : g.links[atom])
    if (g.bonds[l.bond].order > 0) link = &l;
  if (!link) return 0;
  const gemmi::El other = g.atoms[link->atom].el;
  if (gemmi::is_hydrogen(other)) return 0;
  const double length = g.bonds[link->bond].length;
  const double single = gemmi::covalent_radius(el) + gemmi::covalent_radius(other);
  if (el == gemmi::El::C) {
    if (other == gemmi::El::O || other == gemmi::El::N) return length >= single - 0.04 ? 3 : 0;
    if (length >= single + 0.02) return 3;  // C-C from 1.48 A
    return length >= single - 0.18 ? 2 : 1;
  }
  // Nitrogen.
  if (other != gemmi::El::C) return 0;
  if (length >= 1.30) return 2;
  return length >= 1.20 ? 1 : 0;
}

}  // namespace kaprino
