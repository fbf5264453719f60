// Metal ions: usual oxidation states and metal-oxygen bond valences.
#include "chem/metal_charges.hpp"

#include <cmath>      // for exp
#include <stdexcept>  // for invalid_argument

namespace kaprino {

namespace {

using gemmi::El;

struct MetalData {
  El el;
  std::vector<int> states;
  double r0;  // M-O bond-valence parameter for the first state; 0: not known
};

const std::vector<MetalData>& metal_table() {
  static const std::vector<MetalData> table = {
      {El::Li, {1}, 1.466},    {El::Be, {2}, 1.381},      {El::Na, {1}, 1.803},       {El::Mg, {2}, 1.693},
      {El::Al, {3}, 1.651},    {El::K, {1}, 2.132},       {El::Ca, {2}, 1.967},       {El::Sc, {3}, 1.849},
      {El::Ti, {4, 3}, 1.815}, {El::V, {4, 5, 3}, 1.784}, {El::Cr, {3, 2, 6}, 1.724}, {El::Mn, {2, 3, 4}, 1.790},
      {El::Fe, {3, 2}, 1.759}, {El::Co, {2, 3}, 1.692},   {El::Ni, {2}, 1.654},       {El::Cu, {2, 1}, 1.679},
      {El::Zn, {2}, 1.704},    {El::Ga, {3}, 1.730},      {El::Ge, {4}, 1.748},       {El::Rb, {1}, 2.263},
      {El::Sr, {2}, 2.118},    {El::Y, {3}, 2.019},       {El::Zr, {4}, 1.937},       {El::Nb, {5}, 1.911},
      {El::Mo, {6, 4}, 1.907}, {El::Tc, {7}, 0.0},        {El::Ru, {2, 3}, 0.0},      {El::Rh, {3}, 1.791},
      {El::Pd, {2}, 1.792},    {El::Ag, {1}, 1.805},      {El::Cd, {2}, 1.904},       {El::In, {3}, 1.902},
      {El::Sn, {4, 2}, 1.905}, {El::Sb, {3, 5}, 1.973},   {El::Cs, {1}, 2.417},       {El::Ba, {2}, 2.285},
      {El::La, {3}, 2.172},    {El::Ce, {3, 4}, 2.151},   {El::Pr, {3}, 2.138},       {El::Nd, {3}, 2.117},
      {El::Pm, {3}, 0.0},      {El::Sm, {3, 2}, 2.088},   {El::Eu, {3, 2}, 2.076},    {El::Gd, {3}, 2.065},
      {El::Tb, {3}, 2.049},    {El::Dy, {3}, 2.036},      {El::Ho, {3}, 2.023},       {El::Er, {3}, 2.010},
      {El::Tm, {3}, 2.000},    {El::Yb, {3, 2}, 1.985},   {El::Lu, {3}, 1.971},       {El::Hf, {4}, 1.923},
      {El::Ta, {5}, 1.920},    {El::W, {6}, 1.917},       {El::Re, {7}, 1.970},       {El::Os, {4}, 0.0},
      {El::Ir, {3}, 0.0},      {El::Pt, {2, 4}, 1.768},   {El::Au, {1, 3}, 0.0},      {El::Hg, {2, 1}, 1.972},
      {El::Tl, {1, 3}, 2.124}, {El::Pb, {2, 4}, 2.112},   {El::Bi, {3}, 2.094},       {El::Po, {4}, 0.0},
      {El::Fr, {1}, 0.0},      {El::Ra, {2}, 0.0},        {El::Ac, {3}, 0.0},         {El::Th, {4}, 2.167},
      {El::Pa, {5}, 0.0},      {El::U, {6, 4}, 2.075},    {El::Np, {5}, 0.0},         {El::Pu, {4}, 0.0},
      {El::Am, {3}, 0.0},
  };
  return table;
}

const MetalData* find_metal(El el) {
  for (const MetalData& m : metal_table())
    if (m.el == el) return &m;
  return nullptr;
}

}  // namespace

std::vector<int> oxidation_states(El metal) {
  const MetalData* m = find_metal(metal);
  return m ? m->states : std::vector<int>{};
}

double metal_oxygen_bond_valence(El metal, double distance) {
  const MetalData* m = find_metal(metal);
  if (!m || m->r0 <= 0.0) return -1.0;
  return std::exp((m->r0 - distance) / 0.37);
}

bool is_metal_symbol(const std::string& symbol) {
  const El el = gemmi::find_element(symbol.c_str());
  return el != El::X && gemmi::is_metal(el);
}

std::map<El, double> metal_charge_overrides(const std::map<std::string, double>& by_symbol) {
  std::map<El, double> out;
  for (const auto& [symbol, charge] : by_symbol) {
    if (!is_metal_symbol(symbol))
      throw std::invalid_argument("metal charge for \"" + symbol + "\": not a metal element");
    out[gemmi::find_element(symbol.c_str())] = charge;
  }
  return out;
}

}  // namespace kaprino
