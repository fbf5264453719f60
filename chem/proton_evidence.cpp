// What the geometry says about an atom that may lack a proton.
#include "chem/proton_evidence.hpp"

#include <cstdio>  // for snprintf

#include "chem/bond_valence.hpp"

namespace kaprino {

using gemmi::El;

std::string fixed_decimals(double x, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  return buf;
}

MetalOxygen classify_metal_oxygen(double bvs, int metals) {
  if (metals == 0) return MetalOxygen::water;
  if (bvs < 0.0) return metals <= 2 ? MetalOxygen::water : MetalOxygen::water_or_hydroxide;
  // On one metal a water and a terminal hydroxide receive much the same.
  if (bvs < 0.7 || (metals == 1 && bvs < 0.95)) return MetalOxygen::water;
  if (bvs < 0.95) return MetalOxygen::water_or_hydroxide;
  if (bvs < 1.45) return MetalOxygen::hydroxide;
  if (bvs < 1.7) return MetalOxygen::hydroxide_or_oxide;
  return MetalOxygen::oxide;
}

std::string bond_text(El x, double length) {
  return std::string(gemmi::element_name(x)) + "-O " + fixed_decimals(length, 3) + " A";
}

double oxygen_bvs(El carrier, double length, double metal_bvs) {
  const double s = oxygen_bond_valence(carrier, length);
  if (s < 0.0 || metal_bvs < 0.0) return -1.0;
  return s + metal_bvs;
}

Evidence weigh(const ChemGraph& g, int o, int x, double length, double metal_bvs, int metals) {
  const El el = g.atoms[x].el;
  // The carrier's other terminal oxygen atoms without hydrogen, shortest first.
  double partner = 0.0;
  for (const ChemLink& l : g.links[x]) {
    if (l.atom == o || g.atoms[l.atom].el != El::O || g.degree(l.atom) != 1) continue;
    const double d = g.bonds[l.bond].length;
    if (partner == 0.0 || d < partner) partner = d;
  }
  Evidence e;
  const std::string here = bond_text(el, length);
  switch (el) {
    case El::C:
      if (partner > 0.0) {
        e.basicity = 4.0;
        const std::string pair = here + " beside C=O " + fixed_decimals(partner, 3) + " A";
        if (length >= 1.295 && length - partner >= 0.07) {
          e.verdict = 1;
          e.reason = pair + ": carboxylic acid";
        } else if (length < 1.285 && length - partner < 0.03) {
          e.verdict = -1;
          e.reason = pair + ": carboxylate";
        } else {
          e.reason = pair + ": carboxylate or carboxylic acid";
        }
      } else if (g.degree(x) >= 4) {
        e.basicity = 16.0;
        e.verdict = length >= 1.37 ? 1 : 0;
        e.reason = here + (e.verdict ? ": alcohol" : " on an sp3 carbon: alcohol or alkoxide");
      } else {
        e.basicity = 10.0;
        e.verdict = length >= 1.33 ? 1 : 0;
        e.reason = here + (e.verdict ? ": phenol or enol" : ": phenolate or phenol");
      }
      break;
    case El::N:
      e.basicity = 12.0;
      e.verdict = length >= 1.36 ? 1 : length <= 1.30 ? -1 : 0;
      e.reason = here + (e.verdict > 0 ? ": oxime or N-hydroxy group" : e.verdict < 0 ? ": N-oxide" : ": N-OH or N-O-");
      break;
    case El::S:
    case El::Se:
    case El::Te: {
      const double acid = el == El::S ? 1.52 : 1.68, anion = el == El::S ? 1.485 : 1.65;
      e.basicity = el == El::S ? 1.0 : 3.0;
      if (length >= acid && (partner == 0.0 || length - partner >= 0.05)) {
        e.verdict = 1;
        e.reason = here + ": " + gemmi::element_name(el) + "-OH of an acid";
      } else if (length <= anion) {
        e.verdict = -1;
        e.reason = here + ": sulfonate or sulfate oxygen";
      } else {
        e.reason = here + ": acid or anion";
      }
      break;
    }
    case El::P:
    case El::As: {
      const double acid = el == El::P ? 1.555 : 1.70, anion = el == El::P ? 1.515 : 1.665;
      e.basicity = 7.0;
      e.verdict = length >= acid ? 1 : length <= anion ? -1 : 0;
      e.reason = here + (e.verdict > 0 ? ": P-OH" : e.verdict < 0 ? ": phosphate oxygen" : ": P-OH or P-O-");
      if (el == El::As)
        e.reason = here + (e.verdict > 0 ? ": As-OH" : e.verdict < 0 ? ": arsenate oxygen" : ": As-OH or As-O-");
      break;
    }
    case El::B: {
      e.basicity = 9.0;
      bool organic = false;
      for (const ChemLink& l : g.links[x]) organic = organic || g.atoms[l.atom].el == El::C;
      e.verdict = organic ? 1 : 0;
      e.reason = here + (organic ? ": boronic acid" : ": B-OH or borate O-");
      break;
    }
    case El::Si:
      e.basicity = 10.0;
      e.verdict = length >= 1.63 ? 1 : 0;
      e.reason = here + (e.verdict ? ": silanol" : ": silanol or silicate O-");
      break;
    case El::I: {
      // I=O of iodate and periodate about 1.80 A, I-OH about 1.93 A.
      const double s = oxygen_bond_valence(el, length);
      e.basicity = 1.0;
      e.verdict = s <= 1.35 ? 1 : s >= 1.6 ? -1 : 0;
      e.reason = here + (e.verdict > 0 ? ": I-OH" : e.verdict < 0 ? ": iodate or periodate oxygen" : ": I-OH or I-O-");
      break;
    }
    case El::Cl:
    case El::Br:
      e.basicity = -5.0;
      e.verdict = -1;
      e.reason = here + ": oxygen of a halogen oxo-anion";
      break;
    default: e.basicity = 5.0; e.reason = here;
  }
  if (el != El::C && el != El::N && metals == 0) {
    const double bvs = oxygen_bvs(el, length, 0.0);
    if (bvs >= 0.0) e.reason += " (bond-valence sum " + fixed_decimals(bvs, 2) + ")";
  }
  if (el != El::C && metals > 0) {
    // An oxo-anion's oxygen on metals: the bond-valence sum it receives
    // from its carrier and the metals says whether a hydrogen has room.
    const double bvs = oxygen_bvs(el, length, metal_bvs);
    if (bvs >= 0.0) {
      e.reason +=
          ", on metal" + std::string(metals > 1 ? "s" : "") + " (bond-valence sum " + fixed_decimals(bvs, 2) + ")";
      if (bvs >= 1.7) {
        e.verdict = -1;
        e.reason += ": no room for a hydrogen";
      } else if (e.verdict > 0 && bvs >= 1.45) {
        e.verdict = 0;
      }
      return e;
    }
  }
  // Bound to metals as strongly as a hydroxyl rarely is: an alkoxide or a
  // phenolate may bridge them.
  if (e.verdict > 0 && (metal_bvs >= 0.5 || (metal_bvs < 0.0 && metals >= 2))) {
    e.verdict = 0;
    e.reason += ", but bound to metal" + std::string(metals > 1 ? "s" : "") +
                (metal_bvs >= 0.0 ? " (bond-valence sum " + fixed_decimals(metal_bvs, 2) + ")" : "");
  }
  return e;
}

bool nitrogen_site(const ChemGraph& g, int n, ProtonSite& site) {
  if (g.atoms[n].el != gemmi::El::N || g.hydrogen_count(n) > 0 || g.atoms[n].fixed) return false;
  if (g.atoms[n].charge == -1) {
    site.evidence.basicity = 14.0;
    return true;
  }
  if (g.atoms[n].charge != 0 || g.degree(n) != 3) return false;
  bool next_to_pi = false;
  for (const ChemLink& l : g.links[n]) {
    if (g.bonds[l.bond].order != 1) return false;
    for (const ChemLink& m : g.links[l.atom]) next_to_pi = next_to_pi || g.bonds[m.bond].order > 1;
  }
  site.evidence.basicity = next_to_pi ? 5.0 : 10.0;
  return true;
}

}  // namespace kaprino
