// The chemistry of a structure as read: molecules, charges, oxygen roles.
#include "chem/chemistry.hpp"

#include <algorithm>  // for sort, stable_sort
#include <bitset>
#include <cmath>   // for fabs, floor
#include <cstdio>  // for snprintf
#include <set>

#include "chem/bond_orders.hpp"
#include "chem/bond_valence.hpp"
#include "chem/implicit_hydrogens.hpp"
#include "chem/metal_charges.hpp"

namespace kaprino {

namespace {

using gemmi::El;
constexpr double kBalanced = 1e-3;  // e per cell
// A lattice water has N or O atoms within this reach (A): the
// donors and acceptors of its hydrogen bonds, 2.6-3.2 A away.
constexpr double kWaterPartnerReach = 3.5;

std::string fixed(double x, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  return buf;
}

// Oxygen held by metals only: the bond-valence sum it receives tells a
// water (about 0.4) from a hydroxide (about 1.1) and an oxide (about 1.8);
// between them the charge balance decides.
enum class MetalOxygen { water, water_or_hydroxide, hydroxide, hydroxide_or_oxide, oxide };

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

// What the geometry says about a terminal X-O without hydrogen: +1 it has
// lost its hydrogen, -1 it is an anion's oxygen, 0 the charge balance
// decides; and how readily it takes a proton (roughly the pKa of its acid).
struct Evidence {
  int verdict = 0;
  double basicity = 0.0;
  std::string reason;
};

// An atom that may take a proton: a terminal O- (a group if it does), or,
// in a structure that lacks hydrogen atoms on C and N, a nitrogen without
// any (an amide N-, an amine).
struct ProtonSite {
  int atom = -1;  // asymmetric-unit atom
  int molecule = -1;
  std::vector<int> anion_images;  // graph atoms of its images that take it
  int images = 0;                 // all its images in the molecule
  double length = 0.0;            // X-O
  Evidence evidence;
};

std::string bond_text(El x, double length) {
  return std::string(gemmi::element_name(x)) + "-O " + fixed(length, 3) + " A";
}

// The bond-valence sum an oxygen receives from its carrier and its metals;
// negative when a parameter is missing.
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
        const std::string pair = here + " beside C=O " + fixed(partner, 3) + " A";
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
    if (bvs >= 0.0) e.reason += " (bond-valence sum " + fixed(bvs, 2) + ")";
  }
  if (el != El::C && metals > 0) {
    // An oxo-anion's oxygen on metals: the bond-valence sum it receives
    // from its carrier and the metals says whether a hydrogen has room.
    const double bvs = oxygen_bvs(el, length, metal_bvs);
    if (bvs >= 0.0) {
      e.reason += ", on metal" + std::string(metals > 1 ? "s" : "") + " (bond-valence sum " + fixed(bvs, 2) + ")";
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
                (metal_bvs >= 0.0 ? " (bond-valence sum " + fixed(metal_bvs, 2) + ")" : "");
  }
  return e;
}

// Per atom: for an oxygen atom with a hydrogen site of the file within
// bonding reach (any occupancy, any disorder part, kept or not, symmetry
// images included), that site as text; empty otherwise.
std::vector<std::string> hydrogen_sites_on_oxygen(const Crystal& c, const SymmetryTable& symmetry,
                                                  const std::vector<bool>& used, const BondRules& rules) {
  const int n = static_cast<int>(c.atoms.size());
  std::vector<std::string> out(n);
  const double reach = gemmi::covalent_radius(El::O) + gemmi::covalent_radius(El::H) + rules.hydrogen_tolerance;
  std::vector<int> hydrogens;
  for (int i = 0; i < n; ++i)
    if (gemmi::is_hydrogen(c.atoms[i].element.elem)) hydrogens.push_back(i);
  for (int o = 0; o < n; ++o) {
    if (!used[o] || c.atoms[o].element.elem != El::O) continue;
    const gemmi::Fractional& fo = c.atoms[o].frac;
    double best = reach;
    int nearest = -1;
    for (int h : hydrogens)
      for (int k = 0; k < symmetry.size(); ++k) {
        const gemmi::Fractional fh = symmetry.apply(SiteImage{h, k, {}}, c.atoms[h].frac);
        gemmi::Fractional d(fh.x - fo.x, fh.y - fo.y, fh.z - fo.z);
        d = gemmi::Fractional(d.x - std::floor(d.x + 0.5), d.y - std::floor(d.y + 0.5), d.z - std::floor(d.z + 0.5));
        const double r = c.cell.orthogonalize_difference(d).length();
        if (r <= best) {
          best = r;
          nearest = h;
        }
      }
    if (nearest >= 0)
      out[o] = c.atoms[nearest].label + " at " + fixed(best, 2) + " A (occupancy " +
               fixed(c.atoms[nearest].occupancy, 2) +
               (c.atoms[nearest].part != 0 ? ", part " + std::to_string(c.atoms[nearest].part) : "") + ")";
  }
  return out;
}

// The distance from an oxygen atom to the nearest atom of the file (any
// image, any occupancy: a partner may sit in a minor disorder part) that a
// water could donate a hydrogen bond to or receive one from: N, O, F, S,
// Cl, Br, I. Beyond the given reach when there is none.
double nearest_hydrogen_bond_partner(const Crystal& c, const SymmetryTable& symmetry, int o, double reach) {
  const gemmi::Fractional& fo = c.atoms[o].frac;
  double best = reach + 1.0;
  for (std::size_t a = 0; a < c.atoms.size(); ++a) {
    const El el = c.atoms[a].element.elem;
    if (!(el == El::N || el == El::O || el == El::F || el == El::S || el == El::Cl || el == El::Br || el == El::I))
      continue;
    for (int k = 0; k < symmetry.size(); ++k) {
      const gemmi::Fractional fa = symmetry.apply(SiteImage{static_cast<int>(a), k, {}}, c.atoms[a].frac);
      gemmi::Fractional d(fa.x - fo.x, fa.y - fo.y, fa.z - fo.z);
      d = gemmi::Fractional(d.x - std::floor(d.x + 0.5), d.y - std::floor(d.y + 0.5), d.z - std::floor(d.z + 0.5));
      const double r = c.cell.orthogonalize_difference(d).length();
      if (r > 0.1 && r < best) best = r;  // the atom itself at its own place is no partner
    }
  }
  return best;
}

// The molecule's copies in the unit cell.
double copies_in_cell(const Chemistry& chem, int molecule) {
  const Molecule& m = chem.molecules.molecules[molecule];
  if (m.extended) return 1.0;  // counted per atom below
  const int atom = m.sites[0].atom;
  int count = 0;
  for (const SiteImage& s : m.sites) count += s.atom == atom;
  return static_cast<double>(chem.connectivity.multiplicity[atom]) / count;
}

// Whether a member is the first image of its atom in the molecule.
bool graph_atoms_of_first(const Molecule& m, std::size_t member) {
  for (std::size_t k = 0; k < member; ++k)
    if (m.sites[k].atom == m.sites[member].atom) return false;
  return true;
}

// Charge change of the cell when the given images of an atom gain a proton.
double cell_change(const Chemistry& chem, const ProtonSite& t) {
  if (chem.molecules.molecules[t.molecule].extended) return chem.connectivity.multiplicity[t.atom];
  return copies_in_cell(chem, t.molecule) * static_cast<double>(t.anion_images.size());
}

void protonate(Chemistry& chem, const ProtonSite& t) {
  ChemGraph& g = chem.graphs[t.molecule];
  for (int o : t.anion_images) {
    g.atoms[o].charge += 1;
    g.atoms[o].missing_h += 1;
  }
  chem.missing_hydrogens[t.atom] += 1;
}

// A nitrogen without hydrogen in a structure that lacks them: an N- takes
// one readily, an amine (three single bonds, no double) as an ammonium.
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

}  // namespace

const char* role_name(OxygenRole role) {
  switch (role) {
    case OxygenRole::has_hydrogen: return "has its hydrogen";
    case OxygenRole::bridging: return "bridging";
    case OxygenRole::double_bonded: return "double-bonded";
    case OxygenRole::anion: return "anion";
    case OxygenRole::hydroxyl: return "hydroxyl";
    case OxygenRole::water: return "water";
    case OxygenRole::hydroxide: return "hydroxide";
    case OxygenRole::oxide: return "oxide";
  }
  return "?";
}

std::vector<int> graph_atoms_of(const Chemistry& chem, int atom) {
  std::vector<int> out;
  const int mol = chem.molecules.molecule_of[atom];
  if (mol < 0) return out;
  const Molecule& m = chem.molecules.molecules[mol];
  for (std::size_t k = 0; k < m.sites.size(); ++k)
    if (m.sites[k].atom == atom) out.push_back(static_cast<int>(k));
  return out;
}

double cell_charge(const Chemistry& chem) {
  double q = 0.0;
  for (int atom : chem.molecules.metals) q += chem.metal_charge[atom] * chem.connectivity.multiplicity[atom];
  for (std::size_t m = 0; m < chem.graphs.size(); ++m) {
    const ChemGraph& g = chem.graphs[m];
    const Molecule& mol = chem.molecules.molecules[m];
    if (mol.extended) {
      for (std::size_t k = 0; k < g.atoms.size(); ++k)
        q += g.atoms[k].charge * chem.connectivity.multiplicity[mol.sites[k].atom];
    } else {
      q += g.total_charge() * copies_in_cell(chem, static_cast<int>(m));
    }
  }
  return q;
}

Chemistry analyse_chemistry(const Crystal& crystal, const SymmetryTable& symmetry, const ChemistryOptions& options) {
  Chemistry chem;
  const int n = static_cast<int>(crystal.atoms.size());
  chem.sites = select_major_sites(crystal, symmetry);
  chem.notes = chem.sites.warnings;
  chem.connectivity = find_connectivity(crystal, symmetry, chem.sites.kept, options.bonds);
  const Connectivity& con = chem.connectivity;
  chem.notes.insert(chem.notes.end(), con.notes.begin(), con.notes.end());
  chem.molecules = assemble_molecules(crystal, symmetry, con);
  chem.metal_charge.assign(n, 0.0);
  chem.missing_hydrogens.assign(n, 0);
  auto label = [&](int atom) { return crystal.atoms[atom].label; };

  // Metals bonded to each oxygen, and their bond-valence sum.
  std::vector<std::vector<SiteImage>> metals_of(n);
  std::vector<double> metal_bvs(n, 0.0);
  for (int i = 0; i < n; ++i) {
    if (!con.used[i] || crystal.atoms[i].element.elem != El::O) continue;
    for (const Neighbour& nb : con.neighbours[i]) {
      const El el = crystal.atoms[nb.image.atom].element.elem;
      if (!gemmi::is_metal(el)) continue;
      metals_of[i].push_back(nb.image);
      const double s = metal_oxygen_bond_valence(el, nb.distance);
      metal_bvs[i] = (s < 0.0 || metal_bvs[i] < 0.0) ? -1.0 : metal_bvs[i] + s;
    }
  }

  // Hydrogen sites of the file on each oxygen, whatever their occupancy or
  // disorder part and whether or not they were kept: an oxygen with one is
  // no group, and counts with its hydrogen in the charge balance.
  const std::vector<std::string> site_h = hydrogen_sites_on_oxygen(crystal, symmetry, con.used, options.bonds);

  // Oxygen atoms held by metals only (or by nothing): a water, a hydroxide
  // or an oxide by their bond-valence sum; with one hydrogen present, a
  // water lacking the other or a hydroxide.
  std::vector<OxygenFinding> finding(n);
  std::vector<bool> decided(n, false);
  std::vector<ProtonSite> on_metals;  // oxygen on metals only that the balance may protonate
  chem.graphs.reserve(chem.molecules.molecules.size());
  std::string lacking;  // C and N atoms without all their hydrogen atoms
  for (const Molecule& mol : chem.molecules.molecules) {
    ChemGraph g = chem_graph(crystal, symmetry, con, mol);
    for (std::size_t k = 0; k < g.atoms.size(); ++k) {
      g.atoms[k].missing_h = implicit_hydrogens(g, static_cast<int>(k));
      if (g.atoms[k].missing_h > 0 && graph_atoms_of_first(mol, k)) lacking += " " + label(mol.sites[k].atom);
    }
    for (std::size_t k = 0; k < g.atoms.size(); ++k) {
      const int atom = mol.sites[k].atom;
      if (g.atoms[k].el != El::O) continue;
      const int hydrogens = g.hydrogen_count(static_cast<int>(k));
      const int heavy = static_cast<int>(g.links[k].size()) - hydrogens;
      if (heavy > 0 || hydrogens > 1) continue;
      OxygenFinding& f = finding[atom];
      f.metals = metals_of[atom];
      f.metal_bond_valence = metal_bvs[atom];
      f.bond_valence_sum = metal_bvs[atom];
      const std::string bvs = metal_bvs[atom] >= 0.0 ? fixed(metal_bvs[atom], 2) : "unknown";
      const int nm = static_cast<int>(f.metals.size());
      const std::string where = nm == 0 ? "no bonded atom"
                                        : "bound to " + std::to_string(nm) + " metal atom" + (nm > 1 ? "s" : "") +
                                              ", bond-valence sum " + bvs;
      const MetalOxygen kind = classify_metal_oxygen(metal_bvs[atom], nm);
      g.atoms[k].fixed = true;
      const bool waterlike = kind == MetalOxygen::water || kind == MetalOxygen::water_or_hydroxide;
      if (hydrogens == 0 && !site_h[atom].empty()) {
        f.role = OxygenRole::has_hydrogen;
        f.reason = where + ", hydrogen site " + site_h[atom] + ": " + (waterlike ? "water" : "hydroxide");
        g.atoms[k].charge = waterlike ? 0 : -1;
      } else if (hydrogens == 0 && nm == 0 &&
                 nearest_hydrogen_bond_partner(crystal, symmetry, atom, kWaterPartnerReach) > kWaterPartnerReach) {
        // A lone oxygen with nothing to hydrogen-bond with is no lattice
        // water one could place hydrogen atoms on (nor a likely one).
        f.role = OxygenRole::water;
        f.sure = false;
        f.reason = where + " and no N, O, S or halogen atom within " + fixed(kWaterPartnerReach, 1) +
                   " A to hydrogen-bond with: nothing orients its hydrogen atoms";
        g.atoms[k].charge = 0;
        g.atoms[k].missing_h = 2;
        chem.missing_hydrogens[atom] = 2;
      } else if (hydrogens == 0) {
        switch (kind) {
          case MetalOxygen::water:
            f.role = OxygenRole::water;
            f.reason = where + ": water";
            g.atoms[k].charge = 0;
            g.atoms[k].missing_h = 2;
            chem.missing_hydrogens[atom] = 2;
            break;
          case MetalOxygen::water_or_hydroxide:
          case MetalOxygen::hydroxide:
            f.role = OxygenRole::hydroxide;
            f.reason = where + (kind == MetalOxygen::hydroxide ? ": hydroxide" : ": water or hydroxide");
            g.atoms[k].charge = -1;
            g.atoms[k].missing_h = 1;
            chem.missing_hydrogens[atom] = 1;
            break;
          case MetalOxygen::hydroxide_or_oxide:
          case MetalOxygen::oxide:
            f.role = OxygenRole::oxide;
            f.reason = where + (kind == MetalOxygen::oxide ? ": oxide" : ": hydroxide or oxide");
            g.atoms[k].charge = -2;
            break;
        }
        // Where the sum leaves it open, the charge balance may add a proton.
        if (kind == MetalOxygen::water_or_hydroxide || kind == MetalOxygen::hydroxide_or_oxide) {
          ProtonSite t;
          t.atom = atom;
          t.molecule = static_cast<int>(chem.graphs.size());
          t.anion_images.push_back(static_cast<int>(k));
          t.images = 1;
          t.length = 3.0 - std::max(0.0, metal_bvs[atom]);  // the weaker the bonds, the more basic
          t.evidence.basicity = 15.0;
          t.evidence.reason = f.reason;
          on_metals.push_back(t);
        }
      } else if (waterlike) {
        f.role = OxygenRole::water;
        f.sure = false;
        f.reason = where + " and one hydrogen: a water lacking its second hydrogen";
        g.atoms[k].charge = 0;
        g.atoms[k].missing_h = 1;
        chem.missing_hydrogens[atom] = 1;
      } else {
        f.role = OxygenRole::has_hydrogen;
        f.reason = where + " and one hydrogen: hydroxide";
        g.atoms[k].charge = -1;
      }
      decided[atom] = true;
    }
    perceive_bond_orders(g, chem.notes);
    chem.graphs.push_back(std::move(g));
  }

  if (!lacking.empty())
    chem.notes.push_back("hydrogen atoms missing from the structure, added for the charges, on" + lacking);

  // Every other oxygen by its bonds; terminal O- collected per atom.
  std::vector<ProtonSite> terminal, nitrogen;
  for (int atom = 0; atom < n; ++atom) {
    if (!con.used[atom] || crystal.atoms[atom].element.elem != El::O) continue;
    OxygenFinding& f = finding[atom];
    f.atom = atom;
    f.metals = metals_of[atom];
    f.metal_bond_valence = metal_bvs[atom];
    if (decided[atom]) continue;
    const int mol = chem.molecules.molecule_of[atom];
    const ChemGraph& g = chem.graphs[mol];
    const std::vector<int> images = graph_atoms_of(chem, atom);
    const int o = images.front();
    const int hydrogens = g.hydrogen_count(o);
    const int heavy = static_cast<int>(g.links[o].size()) - hydrogens;
    // The carrier as seen from the oxygen atom of the asymmetric unit.
    for (const Neighbour& nb : con.neighbours[atom]) {
      const El el = crystal.atoms[nb.image.atom].element.elem;
      if (!gemmi::is_metal(el) && !gemmi::is_hydrogen(el)) {
        f.carrier = nb.image;
        break;
      }
    }
    if (hydrogens > 0) {
      f.role = OxygenRole::has_hydrogen;
      f.reason = std::to_string(hydrogens) + " bonded hydrogen atom" + (hydrogens > 1 ? "s" : "");
      continue;
    }
    if (!site_h[atom].empty()) {
      // Its hydrogen is in the file, on a site not taken into the chemistry
      // (a minor part, a low occupancy): an O- counts as OH.
      f.role = OxygenRole::has_hydrogen;
      f.reason = "hydrogen site " + site_h[atom];
      ChemGraph& gm = chem.graphs[mol];
      for (int im : images)
        if (gm.atoms[im].charge == -1) gm.atoms[im].charge = 0;
      continue;
    }
    if (heavy >= 2) {
      f.role = OxygenRole::bridging;
      f.reason = "bonded to " + std::to_string(heavy) + " non-metal atoms";
      f.carrier = SiteImage{};
      continue;
    }
    const ChemLink& link = g.links[o].front();
    const int x = link.atom;
    const double length = g.bonds[link.bond].length;
    f.bond_valence_sum = oxygen_bvs(g.atoms[x].el, length, metal_bvs[atom]);
    ProtonSite t;
    t.atom = atom;
    t.molecule = mol;
    t.length = length;
    t.images = static_cast<int>(images.size());
    for (int im : images)
      if (g.atoms[im].charge == -1) t.anion_images.push_back(im);
    if (t.anion_images.empty()) {
      f.role = OxygenRole::double_bonded;
      f.reason = std::string(gemmi::element_name(g.atoms[x].el)) + "=O " + fixed(length, 3) + " A";
      continue;
    }
    f.role = OxygenRole::anion;
    if (g.atoms[x].charge > 0) {
      f.reason = bond_text(g.atoms[x].el, length) + " on a positive " + gemmi::element_name(g.atoms[x].el) +
                 (g.atoms[x].el == El::N ? ": nitro, nitrate or N-oxide oxygen" : "");
      continue;
    }
    t.evidence = weigh(g, o, x, length, metal_bvs[atom], static_cast<int>(metals_of[atom].size()));
    f.reason = t.evidence.reason;
    terminal.push_back(t);
  }

  // Nitrogen atoms that may lack a hydrogen, where the structure lacks
  // hydrogen atoms on C or N.
  if (!lacking.empty()) {
    for (int atom = 0; atom < n; ++atom) {
      if (!con.used[atom] || crystal.atoms[atom].element.elem != El::N) continue;
      const int mol = chem.molecules.molecule_of[atom];
      ProtonSite site;
      site.atom = atom;
      site.molecule = mol;
      for (int k : graph_atoms_of(chem, atom)) {
        ProtonSite image;
        if (nitrogen_site(chem.graphs[mol], k, image)) {
          site.anion_images.push_back(k);
          site.evidence.basicity = image.evidence.basicity;
        }
      }
      if (!site.anion_images.empty()) nitrogen.push_back(site);
    }
  }

  // Metals at their usual (or the user's) charge.
  std::vector<int> variable;  // metal atoms with another usual state
  for (int atom : chem.molecules.metals) {
    const El el = crystal.atoms[atom].element.elem;
    auto given = options.metal_charges.find(el);
    if (given != options.metal_charges.end()) {
      chem.metal_charge[atom] = given->second;
      continue;
    }
    const std::vector<int> states = oxidation_states(el);
    if (states.empty()) {
      chem.notes.push_back(std::string("no usual oxidation state known for ") + gemmi::element_name(el) + " (" +
                           label(atom) + "): charge 0 taken; give it as a metal charge");
      continue;
    }
    chem.metal_charge[atom] = states.front();
    if (states.size() > 1) variable.push_back(atom);
  }

  // Oxygen atoms whose bond lengths say they lost their hydrogen.
  std::vector<const ProtonSite*> open, reserve, oxo_acid;
  for (const ProtonSite& t : terminal) {
    if (t.evidence.verdict > 0) {
      protonate(chem, t);
      finding[t.atom].role = OxygenRole::hydroxyl;
      const SiteImage& carrier = finding[t.atom].carrier;
      if (carrier.atom >= 0 && crystal.atoms[carrier.atom].element.elem != El::C &&
          crystal.atoms[carrier.atom].element.elem != El::N)
        oxo_acid.push_back(&t);
    } else if (t.evidence.verdict == 0) {
      open.push_back(&t);
    } else if (t.evidence.basicity > 0.0) {
      reserve.push_back(&t);  // the lengths say anion; taken only when nothing else balances
    }
  }
  for (const ProtonSite& t : nitrogen) open.push_back(&t);
  for (const ProtonSite& t : on_metals) open.push_back(&t);
  auto most_basic_first = [](const ProtonSite* a, const ProtonSite* b) {
    if (a->evidence.basicity != b->evidence.basicity) return a->evidence.basicity > b->evidence.basicity;
    if (a->length != b->length) return a->length > b->length;
    return a->atom < b->atom;
  };
  std::sort(open.begin(), open.end(), most_basic_first);
  std::sort(reserve.begin(), reserve.end(), most_basic_first);

  // The charge balance: the open oxygen atoms, most basic first, take the
  // protons the cell lacks; failing that, metals with another usual state
  // change, fewest first.
  const double base = cell_charge(chem);
  auto protons_for = [&](double need, std::vector<const ProtonSite*>& chosen) {
    chosen.clear();
    if (need < -kBalanced) return false;
    for (const ProtonSite* t : open) {
      if (need < kBalanced) break;
      const double c = cell_change(chem, *t);
      if (c <= need + kBalanced) {
        chosen.push_back(t);
        need -= c;
      }
    }
    return std::fabs(need) < kBalanced;
  };
  std::vector<const ProtonSite*> chosen;
  bool balanced = protons_for(-base, chosen);
  if (!balanced && !variable.empty() && variable.size() <= 12) {
    // Other states of the variable metals, fewest changes first.
    const std::size_t combos = std::size_t{1} << variable.size();
    std::vector<std::size_t> masks;
    for (std::size_t mask = 1; mask < combos; ++mask) masks.push_back(mask);
    auto changes = [](std::size_t mask) { return std::bitset<64>(mask).count(); };
    std::stable_sort(masks.begin(), masks.end(), [&](std::size_t a, std::size_t b) { return changes(a) < changes(b); });
    for (std::size_t mask : masks) {
      // Each changed metal tries its second usual state.
      double change = 0.0;
      for (std::size_t v = 0; v < variable.size(); ++v)
        if (mask >> v & 1) {
          const int atom = variable[v];
          const std::vector<int> states = oxidation_states(crystal.atoms[atom].element.elem);
          change += (states[1] - states[0]) * con.multiplicity[atom];
        }
      if (protons_for(-(base + change), chosen)) {
        balanced = true;
        for (std::size_t v = 0; v < variable.size(); ++v)
          if (mask >> v & 1) {
            const int atom = variable[v];
            const El el = crystal.atoms[atom].element.elem;
            chem.metal_charge[atom] = oxidation_states(el)[1];
            chem.notes.push_back("charge balance: " + label(atom) + " taken as " + gemmi::element_name(el) +
                                 (chem.metal_charge[atom] > 0 ? "+" : "") + fixed(chem.metal_charge[atom], 0));
          }
        break;
      }
    }
    if (!balanced) protons_for(-base, chosen);
  }
  if (!balanced && !reserve.empty()) {
    // Nothing open balances the cell: the oxygen atoms whose lengths say
    // anion (a carboxylic acid whose hydrogen is shared or disordered, an
    // acid phosphate with even bonds) are weighed too, most basic first.
    const std::size_t first_reserve = open.size();
    open.insert(open.end(), reserve.begin(), reserve.end());
    balanced = protons_for(-base, chosen);
    if (!balanced) {
      open.resize(first_reserve);
      protons_for(-base, chosen);
    }
  }
  if (!balanced && base > kBalanced && !oxo_acid.empty()) {
    // Too many protons: an oxo-acid's oxygen lengthened by a strong hydrogen
    // bond it accepts looks like an OH. Those with the weakest case (the
    // largest bond-valence sum) give theirs back while that balances.
    std::sort(oxo_acid.begin(), oxo_acid.end(), [&](const ProtonSite* a, const ProtonSite* b) {
      const double va = finding[a->atom].bond_valence_sum, vb = finding[b->atom].bond_valence_sum;
      return va != vb ? va > vb : a->atom < b->atom;
    });
    double excess = base;
    std::vector<const ProtonSite*> back;
    for (const ProtonSite* t : oxo_acid) {
      if (excess < kBalanced) break;
      const double c = cell_change(chem, *t);
      if (c <= excess + kBalanced) {
        back.push_back(t);
        excess -= c;
      }
    }
    if (std::fabs(excess) < kBalanced) {
      balanced = true;
      for (const ProtonSite* t : back) {
        ChemGraph& g = chem.graphs[t->molecule];
        for (int o : t->anion_images) {
          g.atoms[o].charge -= 1;
          g.atoms[o].missing_h -= 1;
        }
        chem.missing_hydrogens[t->atom] -= 1;
        OxygenFinding& f = finding[t->atom];
        f.role = OxygenRole::anion;
        f.sure = false;
        f.reason += "; but the charges balance only without its hydrogen";
      }
    }
  }
  std::set<const ProtonSite*> given(chosen.begin(), chosen.end());
  std::set<const ProtonSite*> held_by_metals;
  for (const ProtonSite& t : on_metals) held_by_metals.insert(&t);
  std::string nitrogen_protons;
  for (const ProtonSite* t : chosen) {
    protonate(chem, *t);
    if (crystal.atoms[t->atom].element.elem != El::O) {
      nitrogen_protons += " " + label(t->atom);
      continue;
    }
    OxygenFinding& f = finding[t->atom];
    if (held_by_metals.count(t)) {
      f.role = chem.missing_hydrogens[t->atom] >= 2 ? OxygenRole::water : OxygenRole::hydroxide;
      f.reason += std::string("; the charge balance makes it ") + role_name(f.role);
      continue;
    }
    f.role = OxygenRole::hydroxyl;
    f.reason += t->evidence.verdict < 0 ? "; no other oxygen balances the charges: it takes a hydrogen"
                                        : "; the charge balance gives it a hydrogen";
  }
  if (!nitrogen_protons.empty())
    chem.notes.push_back("charge balance: a hydrogen missing from the structure added on" + nitrogen_protons);
  for (const ProtonSite* t : open)
    if (!given.count(t) && crystal.atoms[t->atom].element.elem == El::O)
      finding[t->atom].reason += held_by_metals.count(t)
                                     ? std::string("; the charge balance leaves it ") + role_name(finding[t->atom].role)
                                     : "; the charge balance leaves it without hydrogen";
  // Where equally basic oxygen atoms of the same length were split by the
  // balance, which of them carries the proton is a guess.
  for (const ProtonSite* a : open)
    for (const ProtonSite* b : open) {
      if (!given.count(a) || given.count(b)) continue;
      if (crystal.atoms[a->atom].element.elem != El::O || crystal.atoms[b->atom].element.elem != El::O) continue;
      if (a->evidence.basicity == b->evidence.basicity && std::fabs(a->length - b->length) < 0.02) {
        finding[a->atom].sure = finding[b->atom].sure = false;
        finding[a->atom].reason += " (as likely as " + label(b->atom) + ")";
      }
    }

  chem.cell_charge = cell_charge(chem);
  if (std::fabs(chem.cell_charge) >= kBalanced) {
    chem.notes.push_back("the charges do not balance: " + fixed(chem.cell_charge, 2) +
                         " e per cell (a counter-ion, a metal's state or an N-H hydrogen missing?)");
    for (const ProtonSite* t : open) {
      if (crystal.atoms[t->atom].element.elem != El::O) continue;
      OxygenFinding& f = finding[t->atom];
      f.sure = false;
      f.reason += "; the charges do not balance";
    }
  }
  for (int atom = 0; atom < n; ++atom)
    if (con.used[atom] && crystal.atoms[atom].element.elem == El::O) {
      finding[atom].atom = atom;
      chem.oxygens.push_back(finding[atom]);
    }
  return chem;
}

}  // namespace kaprino
