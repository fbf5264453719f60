// Gasteiger-Marsili partial charges.
#include "chem/gasteiger.hpp"

#include <cmath>  // for fabs

namespace kaprino {

namespace {

using gemmi::El;

struct ParameterRow {
  El el;
  Hybridisation h;
  double a, b, c;
};

// Hydrogen has one row for every hybridisation; sulfur with five or six
// electron pairs has rows of its own (below).
const ParameterRow kRows[] = {
    {El::C, Hybridisation::sp3, 7.98, 9.18, 1.88},     {El::C, Hybridisation::sp2, 8.79, 9.32, 1.51},
    {El::C, Hybridisation::sp, 10.39, 9.45, 0.73},     {El::N, Hybridisation::sp3, 11.54, 10.82, 1.36},
    {El::N, Hybridisation::sp2, 12.87, 11.15, 0.85},   {El::N, Hybridisation::sp, 15.68, 11.70, -0.27},
    {El::O, Hybridisation::sp3, 14.18, 12.92, 1.39},   {El::O, Hybridisation::sp2, 17.07, 13.79, 0.47},
    {El::F, Hybridisation::sp3, 14.66, 13.85, 2.31},   {El::Cl, Hybridisation::sp3, 11.00, 9.69, 1.35},
    {El::Br, Hybridisation::sp3, 10.08, 8.47, 1.16},   {El::I, Hybridisation::sp3, 9.90, 7.96, 0.96},
    {El::S, Hybridisation::sp3, 10.14, 9.13, 1.38},    {El::S, Hybridisation::sp2, 10.88, 9.49, 1.33},
    {El::P, Hybridisation::sp3, 8.90, 8.24, 0.96},     {El::P, Hybridisation::sp2, 9.665, 8.530, 0.735},
    {El::Si, Hybridisation::sp3, 7.300, 6.567, 0.657}, {El::Si, Hybridisation::sp2, 7.905, 6.748, 0.443},
    {El::Si, Hybridisation::sp, 9.065, 7.027, -0.002}, {El::B, Hybridisation::sp3, 5.980, 6.820, 1.605},
    {El::B, Hybridisation::sp2, 6.420, 6.807, 1.322},  {El::Be, Hybridisation::sp3, 3.845, 6.755, 3.165},
    {El::Be, Hybridisation::sp2, 4.005, 6.725, 3.035}, {El::Mg, Hybridisation::sp2, 3.565, 5.572, 2.197},
    {El::Mg, Hybridisation::sp3, 3.300, 5.587, 2.447}, {El::Mg, Hybridisation::sp, 4.040, 5.472, 1.823},
    {El::Al, Hybridisation::sp3, 5.375, 4.953, 0.867}, {El::Al, Hybridisation::sp2, 5.795, 5.020, 0.695},
};

constexpr std::array<double, 3> kHydrogen = {7.17, 6.24, -0.56};
constexpr double kHydrogenCation = 20.02;  // chi+ of hydrogen in the denominators
constexpr double kDamping = 0.5;

}  // namespace

std::optional<std::array<double, 3>> gasteiger_parameters(El el, Hybridisation h, int oxygen_neighbours) {
  if (gemmi::is_hydrogen(el)) return kHydrogen;
  const bool usual = h == Hybridisation::sp3 || h == Hybridisation::sp2 || h == Hybridisation::sp;
  if (!usual) {
    // Sulfur beyond sp3 by its oxygen count (a sulfoxide-like or
    // sulfone-like centre); any other element has no row then.
    if (el != El::S) return std::nullopt;
    if (oxygen_neighbours == 2) return std::array<double, 3>{12.00, 10.81, 1.20};
    if (oxygen_neighbours == 1) return std::array<double, 3>{10.14, 9.13, 1.38};
    h = Hybridisation::sp3;
  }
  for (const ParameterRow& r : kRows)
    if (r.el == el && r.h == h) return std::array<double, 3>{r.a, r.b, r.c};
  return std::nullopt;
}

GasteigerResult gasteiger_charges(const ChemGraph& g, int iterations) {
  const std::size_t n = g.atoms.size();
  const std::vector<bool> conj = conjugated_bonds(g);
  const std::vector<Hybridisation> hyb = hybridisations(g, conj);

  GasteigerResult res;
  res.charges.assign(n, 0.0);
  res.without_parameters.assign(n, false);
  std::vector<std::array<double, 3>> p(n, std::array<double, 3>{0.0, 0.0, 0.0});
  std::vector<double> cation(n, 0.0);  // chi+ = a + b + c
  for (std::size_t i = 0; i < n; ++i) {
    int oxygens = 0;
    for (const ChemLink& l : g.links[i]) oxygens += g.atoms[l.atom].el == El::O;
    auto par = gasteiger_parameters(g.atoms[i].el, hyb[i], oxygens);
    if (!par) {
      res.without_parameters[i] = true;
      continue;
    }
    p[i] = *par;
    cation[i] = gemmi::is_hydrogen(g.atoms[i].el) ? kHydrogenCation : p[i][0] + p[i][1] + p[i][2];
  }

  // Starting charges: a formal charge shared with the atoms of the same
  // element two conjugated bonds away (both O of a carboxylate start at
  // -1/2, the three O of a carbonate at -2/3).
  std::vector<double>& q = res.charges;
  for (std::size_t i = 0; i < n; ++i) {
    double formal = g.atoms[i].charge;
    if (std::fabs(formal) < 1e-12 || std::fabs(q[i]) > 1e-12) continue;
    std::vector<int> sharing{static_cast<int>(i)};
    for (const ChemLink& l1 : g.links[i]) {
      if (!conj[l1.bond]) continue;
      const int mid = l1.atom;
      for (const ChemLink& l2 : g.links[mid]) {
        if (l2.bond == l1.bond || !conj[l2.bond]) continue;
        if (g.atoms[l2.atom].el == g.atoms[i].el) {
          formal += g.atoms[l2.atom].charge;
          sharing.push_back(l2.atom);
        }
      }
    }
    for (int s : sharing) q[s] = formal / static_cast<double>(sharing.size());
  }
  // Atoms without parameters keep their formal charge whole.
  for (std::size_t i = 0; i < n; ++i)
    if (res.without_parameters[i]) q[i] = g.atoms[i].charge;

  std::vector<double> chi(n, 0.0);
  double damping = kDamping;
  for (int step = 0; step < iterations; ++step) {
    for (std::size_t i = 0; i < n; ++i) chi[i] = p[i][0] + q[i] * (p[i][1] + p[i][2] * q[i]);
    std::vector<double> next = q;
    for (std::size_t i = 0; i < n; ++i) {
      if (res.without_parameters[i]) continue;
      double dq = 0.0;
      for (const ChemLink& l : g.links[i]) {
        const int j = l.atom;
        if (res.without_parameters[j]) continue;
        const double dx = chi[j] - chi[i];
        dq += dx / (dx < 0.0 ? cation[j] : cation[i]);
      }
      next[i] = q[i] + damping * dq;
    }
    q = next;
    damping *= kDamping;
  }
  return res;
}

}  // namespace kaprino
