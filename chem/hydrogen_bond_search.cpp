// The hydrogen bond of a placed hydrogen atom.
#include "chem/hydrogen_bond_search.hpp"

#include <cmath>
#include <vector>

#include "chem/elements.hpp"  // for acceptor_reach
#include "crystal/crystal_images.hpp"

namespace kaprino {

namespace {

// D...A within which a hydrogen bond is reported.
double bond_reach(gemmi::El el) {
  switch (acceptor_reach(el)) {
    case AcceptorReach::short_reach: return 3.5;
    case AcceptorReach::long_reach: return 3.8;
    default: return 0.0;
  }
}

double angle_deg(const gemmi::Position& a, const gemmi::Position& b, const gemmi::Position& c) {
  const gemmi::Vec3 u = a - b, v = c - b;
  const double d = u.length() * v.length();
  if (d <= 0) return 0;
  double cosine = u.dot(v) / d;
  cosine = std::fmax(-1.0, std::fmin(1.0, cosine));
  return std::acos(cosine) * 180.0 / 3.14159265358979323846;
}

}  // namespace

std::string symmetry_code(int op, int t1, int t2, int t3) {
  if (op == 0 && t1 == 0 && t2 == 0 && t3 == 0) return ".";
  return std::to_string(op + 1) + "_" + std::to_string(5 + t1) + std::to_string(5 + t2) + std::to_string(5 + t3);
}

double angle_at(const gemmi::UnitCell& cell, const gemmi::Fractional& o, const gemmi::Fractional& h1,
                const gemmi::Fractional& h2) {
  return angle_deg(cell.orthogonalize(h1), cell.orthogonalize(o), cell.orthogonalize(h2));
}

HBondGeometry best_hydrogen_bond(const Crystal& c, int donor, const gemmi::Fractional& h) {
  HBondGeometry best;
  const gemmi::Position D = c.cell.orthogonalize(c.atoms[static_cast<std::size_t>(donor)].frac);
  const gemmi::Position H = c.cell.orthogonalize(h);
  best.dh = D.dist(H);
  std::vector<int> acceptors;
  for (std::size_t j = 0; j < c.atoms.size(); ++j)
    if (bond_reach(c.atoms[j].element.elem) > 0.0) acceptors.push_back(static_cast<int>(j));
  if (acceptors.empty()) return best;
  // Ordered by atom, operation and translation: of two images at the same
  // H...A the first is reported.
  const CrystalImages images(c);
  for (const AtomImage& a : images.near(c.atoms[static_cast<std::size_t>(donor)].frac, 3.8, acceptors)) {
    const double da = a.distance;
    if (da < 0.5 || da > bond_reach(c.atoms[a.atom].element.elem)) continue;  // the donor itself, or too far
    const double ha = H.dist(a.pos);
    if (!(ha < da)) continue;
    const double dha = angle_deg(D, H, a.pos);
    if (dha < 110.0) continue;
    if (best.found && ha >= best.ha) continue;
    best.found = true;
    best.acceptor = c.atoms[a.atom].label;
    best.symmetry = symmetry_code(a.op, a.shift[0], a.shift[1], a.shift[2]);
    best.ha = ha;
    best.da = da;
    best.dha = dha;
  }
  return best;
}

}  // namespace kaprino
