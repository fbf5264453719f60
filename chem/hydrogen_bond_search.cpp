// The hydrogen bond of a placed hydrogen atom.
#include "chem/hydrogen_bond_search.hpp"

#include <algorithm>  // for sort
#include <cmath>

#include "chem/elements.hpp"  // for acceptor_reach

namespace kaprino {

namespace {

constexpr double kLongestReach = 3.8;  // A, D...A

// D...A within which a hydrogen bond is reported.
double bond_reach(gemmi::El el) {
  switch (acceptor_reach(el)) {
    case AcceptorReach::short_reach: return 3.5;
    case AcceptorReach::long_reach: return kLongestReach;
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

namespace {

std::vector<bool> acceptor_atoms(const Crystal& c) {
  std::vector<bool> out(c.atoms.size());
  for (std::size_t j = 0; j < c.atoms.size(); ++j) out[j] = bond_reach(c.atoms[j].element.elem) > 0.0;
  return out;
}

}  // namespace

// Every image of an acceptor counts, also one that repeats another on a
// special position: no images are merged.
HydrogenBondSearch::HydrogenBondSearch(const Crystal& c)
    : crystal_(&c), acceptors_(c, acceptor_atoms(c), 0.0, kLongestReach) {}

HBondGeometry HydrogenBondSearch::best(int donor, const gemmi::Fractional& h) const {
  const Crystal& c = *crystal_;
  HBondGeometry best;
  const gemmi::Position D = c.cell.orthogonalize(c.atoms[static_cast<std::size_t>(donor)].frac);
  const gemmi::Position H = c.cell.orthogonalize(h);
  const double dh = D.dist(H);
  best.dh = dh;
  if (!std::isfinite(dh)) return best;
  // A lies within D...A + D-H of the hydrogen; the candidates in the order
  // of atom, operation and translation, which decides between equals.
  struct Candidate {
    const CellImage* image;
    LatticeShift shift;
  };
  std::vector<Candidate> near;
  LatticeShift to_cell;
  const gemmi::Fractional hw = into_cell(h, to_cell);
  acceptors_.visit_near(hw, kLongestReach + dh, [&](const CellImage& ci, const LatticeShift& lattice) {
    Candidate k{&ci, {}};
    for (int a = 0; a < 3; ++a) k.shift[a] = ci.to_cell[a] + lattice[a] - to_cell[a];
    near.push_back(k);
  });
  std::sort(near.begin(), near.end(), [](const Candidate& x, const Candidate& y) {
    if (x.image->atom != y.image->atom) return x.image->atom < y.image->atom;
    if (x.image->op != y.image->op) return x.image->op < y.image->op;
    return x.shift < y.shift;
  });
  for (const Candidate& k : near) {
    const int j = k.image->atom;
    const double limit = bond_reach(c.atoms[static_cast<std::size_t>(j)].element.elem);
    const gemmi::Fractional& p = k.image->image;
    const gemmi::Position A =
        c.cell.orthogonalize(gemmi::Fractional(p.x + k.shift[0], p.y + k.shift[1], p.z + k.shift[2]));
    const double da = D.dist(A);
    if (da < 0.5 || da > limit) continue;  // the donor itself, or too far
    const double ha = H.dist(A);
    if (!(ha < da)) continue;
    const double dha = angle_deg(D, H, A);
    if (dha < 110.0) continue;
    if (best.found && ha >= best.ha) continue;
    best.found = true;
    best.acceptor = c.atoms[static_cast<std::size_t>(j)].label;
    best.symmetry = symmetry_code(k.image->op, k.shift[0], k.shift[1], k.shift[2]);
    best.dh = dh;
    best.ha = ha;
    best.da = da;
    best.dha = dha;
  }
  return best;
}

HBondGeometry best_hydrogen_bond(const Crystal& c, int donor, const gemmi::Fractional& h) {
  return HydrogenBondSearch(c).best(donor, h);
}

}  // namespace kaprino
