// Bond valences of bonds to oxygen.
#include "chem/bond_valence.hpp"

#include <cmath>  // for exp

#include "chem/metal_charges.hpp"

namespace kaprino {

namespace {

using gemmi::El;

constexpr double kB = 0.37;  // A, the common softness of bonds to oxygen

struct R0 {
  El el;
  double r0;  // A, bond to O(-II)
};

// Non-metal (and semi-metal) cations bonded to oxygen, each in the state it
// usually has in an oxo-anion or an oxo-acid: B(III), C(IV), N(V), Si(IV),
// P(V), S(VI), Cl(VII), As(V), Se(VI), Te(VI), I(V). Values: N. E. Brese and
// M. O'Keeffe, Acta Cryst. B47 (1991) 192-197, R0 for b = 0.37 A. The
// metals' values are in metal_charges.cpp.
constexpr R0 kNonMetals[] = {
    {El::B, 1.371},  {El::C, 1.390},  {El::N, 1.432},  {El::Si, 1.624}, {El::P, 1.617}, {El::S, 1.624},
    {El::Cl, 1.632}, {El::As, 1.767}, {El::Se, 1.788}, {El::Te, 1.917}, {El::I, 2.003},
};

}  // namespace

double oxygen_r0(El el) {
  for (const R0& r : kNonMetals)
    if (r.el == el) return r.r0;
  return 0.0;
}

double oxygen_bond_valence(El el, double distance) {
  if (gemmi::is_metal(el)) return metal_oxygen_bond_valence(el, distance);
  const double r0 = oxygen_r0(el);
  if (r0 <= 0.0) return -1.0;
  return std::exp((r0 - distance) / kB);
}

}  // namespace kaprino
