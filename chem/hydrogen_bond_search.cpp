// The hydrogen bond of a placed hydrogen atom.
#include "chem/hydrogen_bond_search.hpp"

#include <cmath>

namespace kaprino {

namespace {

double acceptor_reach(gemmi::El el) {
  switch (el) {
    case gemmi::El::O:
    case gemmi::El::N:
    case gemmi::El::F: return 3.5;
    case gemmi::El::S:
    case gemmi::El::Cl:
    case gemmi::El::Br:
    case gemmi::El::I: return 3.8;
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
  const double dh = D.dist(H);
  // A fractional difference along axis i of an image within L angstrom is
  // at most L times the reciprocal length of that axis; A lies within
  // D...A + D-H of the hydrogen.
  const double recip[3] = {c.cell.ar, c.cell.br, c.cell.cr};
  const double hf[3] = {h.x, h.y, h.z};
  for (std::size_t j = 0; j < c.atoms.size(); ++j) {
    const double limit = acceptor_reach(c.atoms[j].element.elem);
    if (limit == 0.0) continue;
    const auto& x = c.atoms[j].frac;
    for (std::size_t n = 0; n < c.operations.size(); ++n) {
      const auto p = c.operations[n].apply_to_xyz({x.x, x.y, x.z});
      int lo[3], hi[3];
      for (int i = 0; i < 3; ++i) {
        lo[i] = static_cast<int>(std::ceil(hf[i] - p[i] - (limit + dh) * recip[i] - 1e-9));
        hi[i] = static_cast<int>(std::floor(hf[i] - p[i] + (limit + dh) * recip[i] + 1e-9));
      }
      for (int a = lo[0]; a <= hi[0]; ++a)
        for (int b = lo[1]; b <= hi[1]; ++b)
          for (int d = lo[2]; d <= hi[2]; ++d) {
            const gemmi::Position A = c.cell.orthogonalize(gemmi::Fractional(p[0] + a, p[1] + b, p[2] + d));
            const double da = D.dist(A);
            if (da < 0.5 || da > limit) continue;  // the donor itself, or too far
            const double ha = H.dist(A);
            if (!(ha < da)) continue;
            const double dha = angle_deg(D, H, A);
            if (dha < 110.0) continue;
            if (best.found && ha >= best.ha) continue;
            best.found = true;
            best.acceptor = c.atoms[j].label;
            best.symmetry = symmetry_code(static_cast<int>(n), a, b, d);
            best.dh = dh;
            best.ha = ha;
            best.da = da;
            best.dha = dha;
          }
    }
  }
  if (!best.found) best.dh = dh;
  return best;
}

}  // namespace kaprino
