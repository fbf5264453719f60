// Hybridisation and conjugation of the atoms of a chemical graph.
#include "chem/hybridisation.hpp"

#include <algorithm>  // for max

#include "chem/elements.hpp"

namespace kaprino {

namespace {

// Electrons an atom can put into a conjugated system; -1 when it cannot
// take part (a univalent element, more than three neighbours).
int conjugation_electrons(const ChemGraph& g, int atom) {
  const gemmi::El el = g.atoms[atom].el;
  const int usual = usual_valence(el);
  if (usual <= 1) return -1;
  const int degree = g.degree(atom);
  if (degree > 3) return -1;
  const int lone = std::max(outer_electrons(el) - usual - g.atoms[atom].charge, 0);
  int electrons = (usual - degree) + lone;
  if (electrons > 1 && g.valence(atom) - degree > 1) electrons = 1;  // a triple bond, or two double
  return electrons;
}

bool may_conjugate(const ChemGraph& g, int atom) {
  const gemmi::El el = g.atoms[atom].el;
  const int outer = outer_electrons(el);
  const bool kind_ok =
      gemmi::is_hydrogen(el) || el <= gemmi::El::Ne || (outer != 5 && outer != 6) || (outer == 6 && g.degree(atom) < 2);
  return kind_ok && outer > 0 && conjugation_electrons(g, atom) > 0;
}

}  // namespace

std::vector<bool> conjugated_bonds(const ChemGraph& g) {
  std::vector<bool> conj(g.bonds.size(), false);
  for (std::size_t i = 0; i < g.atoms.size(); ++i) {
    const int a = static_cast<int>(i);
    if (!may_conjugate(g, a)) continue;
    const int degree = g.degree(a);
    if (degree < 2 || degree > 3) continue;
    for (const ChemLink& l1 : g.links[a]) {
      if (g.bonds[l1.bond].order < 2) continue;
      for (const ChemLink& l2 : g.links[a]) {
        if (&l1 == &l2 || g.bonds[l2.bond].order == 0) continue;
        if (g.degree(l2.atom) > 3) continue;
        if (may_conjugate(g, l2.atom)) {
          conj[l1.bond] = true;
          conj[l2.bond] = true;
        }
      }
    }
  }
  return conj;
}

std::vector<Hybridisation> hybridisations(const ChemGraph& g, const std::vector<bool>& conjugated) {
  std::vector<Hybridisation> out(g.atoms.size(), Hybridisation::unknown);
  for (std::size_t i = 0; i < g.atoms.size(); ++i) {
    const int a = static_cast<int>(i);
    const gemmi::El el = g.atoms[a].el;
    int orbitals = g.degree(a);
    if (!gemmi::is_hydrogen(el)) {
      const int free_electrons = outer_electrons(el) - (g.valence(a) + g.atoms[a].charge);
      orbitals += free_electrons / 2;  // lone pairs (truncated as RDKit does)
    }
    switch (orbitals) {
      case 0:
      case 1: out[a] = Hybridisation::s; break;
      case 2: out[a] = Hybridisation::sp; break;
      case 3: out[a] = Hybridisation::sp2; break;
      case 4: {
        bool has_conjugated = false;
        for (const ChemLink& l : g.links[a]) has_conjugated = has_conjugated || conjugated[l.bond];
        out[a] = g.degree(a) > 3 || !has_conjugated ? Hybridisation::sp3 : Hybridisation::sp2;
        break;
      }
      case 5: out[a] = Hybridisation::sp3d; break;
      case 6: out[a] = Hybridisation::sp3d2; break;
      default: out[a] = Hybridisation::unknown;
    }
  }
  return out;
}

}  // namespace kaprino
