// The chemistry of a structure as read: molecules, charges, oxygen roles.
#include "chem/chemistry.hpp"

#include <algorithm>  // for find
#include <cmath>      // for floor

#include "chem/bond_orders.hpp"
#include "chem/bond_valence.hpp"
#include "chem/chemistry_stages.hpp"
#include "chem/implicit_hydrogens.hpp"
#include "chem/metal_charges.hpp"

namespace kaprino {

namespace {

using gemmi::El;
// A lattice water has N or O atoms within this reach (A): the
// donors and acceptors of its hydrogen bonds, 2.6-3.2 A away.
constexpr double kWaterPartnerReach = 3.5;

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
      out[o] = c.atoms[nearest].label + " at " + fixed_decimals(best, 2) + " A (occupancy " +
               fixed_decimals(c.atoms[nearest].occupancy, 2) +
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

// Whether a member is the first image of its atom in the molecule.
bool graph_atoms_of_first(const Molecule& m, std::size_t member) {
  for (std::size_t k = 0; k < member; ++k)
    if (m.sites[k].atom == m.sites[member].atom) return false;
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

// The molecule's copies in the unit cell.
double copies_in_cell(const Chemistry& chem, int molecule) {
  const Molecule& m = chem.molecules.molecules[molecule];
  if (m.extended) return 1.0;  // counted per atom below
  const int atom = m.sites[0].atom;
  int count = 0;
  for (const SiteImage& s : m.sites) count += s.atom == atom;
  return static_cast<double>(chem.connectivity.multiplicity[atom]) / count;
}

double atom_cell_charge(const Chemistry& chem, int atom) {
  if (!chem.connectivity.used[atom]) return 0.0;
  const int m = chem.molecules.molecule_of[atom];
  if (m < 0) {
    const std::vector<int>& metals = chem.molecules.metals;
    const bool metal = std::find(metals.begin(), metals.end(), atom) != metals.end();
    return metal ? chem.metal_charge[atom] * chem.connectivity.multiplicity[atom] : 0.0;
  }
  const ChemGraph& g = chem.graphs[m];
  double q = 0.0;
  for (int k : graph_atoms_of(chem, atom)) q += g.atoms[k].charge;
  return q * (chem.molecules.molecules[m].extended ? chem.connectivity.multiplicity[atom] : copies_in_cell(chem, m));
}

double cell_charge(const Chemistry& chem) {
  double q = chem.left_out_charge;
  for (std::size_t atom = 0; atom < chem.sites.weight.size(); ++atom)
    q += atom_cell_charge(chem, static_cast<int>(atom)) * chem.sites.weight[atom];
  return q;
}

void resolve_structure(ChemistryWork& w) {
  const Crystal& crystal = w.crystal;
  const SymmetryTable& symmetry = w.symmetry;
  Chemistry& chem = w.chem;
  const int n = w.size();
  chem.sites = select_major_sites(crystal, symmetry);
  if (w.selection) chem.sites.kept = *w.selection;
  chem.notes = chem.sites.warnings;
  chem.connectivity = find_connectivity(crystal, symmetry, chem.sites.kept, w.options.bonds);
  const Connectivity& con = chem.connectivity;
  chem.notes.insert(chem.notes.end(), con.notes.begin(), con.notes.end());
  chem.molecules = assemble_molecules(crystal, symmetry, con);
  chem.metal_charge.assign(n, 0.0);
  chem.missing_hydrogens.assign(n, 0);
  w.finding.assign(n, OxygenFinding{});
  w.decided.assign(n, false);
}

void find_metal_bonds(ChemistryWork& w) {
  const Crystal& crystal = w.crystal;
  const Connectivity& con = w.chem.connectivity;
  const int n = w.size();
  std::vector<std::vector<SiteImage>>& metals_of = w.metals_of;
  std::vector<double>& metal_bvs = w.metal_bvs;
  metals_of.assign(n, {});
  metal_bvs.assign(n, 0.0);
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
}

void find_hydrogen_sites(ChemistryWork& w) {
  w.site_h = hydrogen_sites_on_oxygen(w.crystal, w.symmetry, w.chem.connectivity.used, w.options.bonds);
}

namespace {

// An oxygen held by metals only (or by nothing), k of graph g (molecule
// `molecule`, not yet in chem.graphs), with `hydrogens` hydrogen atoms (0 or
// 1): a water, a hydroxide or an oxide by the bond-valence sum it receives;
// with one hydrogen present, a water lacking the other or a hydroxide.
void decide_metal_oxygen(ChemistryWork& w, ChemGraph& g, std::size_t k, int molecule, int hydrogens) {
  Chemistry& chem = w.chem;
  const int atom = chem.molecules.molecules[molecule].sites[k].atom;
  const double bvs_sum = w.metal_bvs[atom];
  const std::vector<std::string>& site_h = w.site_h;
  OxygenFinding& f = w.finding[atom];
  f.metals = w.metals_of[atom];
  f.metal_bond_valence = bvs_sum;
  f.bond_valence_sum = bvs_sum;
  const std::string bvs = bvs_sum >= 0.0 ? fixed_decimals(bvs_sum, 2) : "unknown";
  const int nm = static_cast<int>(f.metals.size());
  const std::string where =
      nm == 0 ? "no bonded atom"
              : "bound to " + std::to_string(nm) + " metal atom" + (nm > 1 ? "s" : "") + ", bond-valence sum " + bvs;
  const MetalOxygen kind = classify_metal_oxygen(bvs_sum, nm);
  g.atoms[k].fixed = true;
  const bool waterlike = kind == MetalOxygen::water || kind == MetalOxygen::water_or_hydroxide;
  if (hydrogens == 0 && !site_h[atom].empty()) {
    f.role = OxygenRole::has_hydrogen;
    f.reason = where + ", hydrogen site " + site_h[atom] + ": " + (waterlike ? "water" : "hydroxide");
    g.atoms[k].charge = waterlike ? 0 : -1;
  } else if (hydrogens == 0 && nm == 0 &&
             nearest_hydrogen_bond_partner(w.crystal, w.symmetry, atom, kWaterPartnerReach) > kWaterPartnerReach) {
    // A lone oxygen with nothing to hydrogen-bond with is no lattice
    // water one could place hydrogen atoms on (nor a likely one).
    f.role = OxygenRole::water;
    f.sure = false;
    f.reason = where + " and no N, O, S or halogen atom within " + fixed_decimals(kWaterPartnerReach, 1) +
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
      t.molecule = molecule;
      t.anion_images.push_back(static_cast<int>(k));
      t.images = 1;
      t.length = 3.0 - std::max(0.0, bvs_sum);  // the weaker the bonds, the more basic
      t.evidence.basicity = 15.0;
      t.evidence.reason = f.reason;
      w.on_metals.push_back(t);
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
  w.decided[atom] = true;
}

}  // namespace

void build_graphs(ChemistryWork& w) {
  const Crystal& crystal = w.crystal;
  const SymmetryTable& symmetry = w.symmetry;
  Chemistry& chem = w.chem;
  const Connectivity& con = chem.connectivity;
  std::string& lacking = w.lacking;
  auto label = [&](int atom) { return w.label(atom); };
  chem.graphs.reserve(chem.molecules.molecules.size());
  for (const Molecule& mol : chem.molecules.molecules) {
    ChemGraph g = chem_graph(crystal, symmetry, con, mol);
    for (std::size_t k = 0; k < g.atoms.size(); ++k) {
      g.atoms[k].missing_h = implicit_hydrogens(g, static_cast<int>(k));
      if (g.atoms[k].missing_h > 0 && graph_atoms_of_first(mol, k)) lacking += " " + label(mol.sites[k].atom);
    }
    for (std::size_t k = 0; k < g.atoms.size(); ++k) {
      if (g.atoms[k].el != El::O) continue;
      const int hydrogens = g.hydrogen_count(static_cast<int>(k));
      const int heavy = static_cast<int>(g.links[k].size()) - hydrogens;
      if (heavy > 0 || hydrogens > 1) continue;
      decide_metal_oxygen(w, g, k, static_cast<int>(chem.graphs.size()), hydrogens);
    }
    perceive_bond_orders(g, chem.notes);
    chem.graphs.push_back(std::move(g));
  }

  if (!lacking.empty())
    chem.notes.push_back("hydrogen atoms missing from the structure, added for the charges, on" + lacking);
}

void classify_bonded_oxygen(ChemistryWork& w) {
  const Crystal& crystal = w.crystal;
  Chemistry& chem = w.chem;
  const Connectivity& con = chem.connectivity;
  const int n = w.size();
  const std::vector<std::vector<SiteImage>>& metals_of = w.metals_of;
  const std::vector<double>& metal_bvs = w.metal_bvs;
  const std::vector<std::string>& site_h = w.site_h;
  std::vector<OxygenFinding>& finding = w.finding;
  const std::vector<bool>& decided = w.decided;
  std::vector<ProtonSite>& terminal = w.terminal;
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
      f.reason = std::string(gemmi::element_name(g.atoms[x].el)) + "=O " + fixed_decimals(length, 3) + " A";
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
}

void find_nitrogen_sites(ChemistryWork& w) {
  const Crystal& crystal = w.crystal;
  Chemistry& chem = w.chem;
  const Connectivity& con = chem.connectivity;
  const int n = w.size();
  const std::string& lacking = w.lacking;
  std::vector<ProtonSite>& nitrogen = w.nitrogen;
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
}

void set_metal_charges(ChemistryWork& w) {
  const Crystal& crystal = w.crystal;
  Chemistry& chem = w.chem;
  const ChemistryOptions& options = w.options;
  std::vector<int>& variable = w.variable;
  auto label = [&](int atom) { return w.label(atom); };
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
}

void count_left_out_parts(ChemistryWork& w) {
  Chemistry& chem = w.chem;
  const SiteSelection& sites = chem.sites;
  std::vector<int> counted;  // left-out atoms with a share
  for (int atom = 0; atom < w.size(); ++atom)
    if (!sites.kept[atom] && sites.alternative[atom] && sites.weight[atom] > 0.0) counted.push_back(atom);
  chem.left_out_charge = 0.0;
  if (counted.empty()) return;
  // The same analysis of the cell with the left-out parts in place of the
  // kept ones: the formal charges they have there.
  ChemistryWork other(w.crystal, w.symmetry, w.options);
  other.selection = &sites.alternative;
  resolve_structure(other);
  find_metal_bonds(other);
  find_hydrogen_sites(other);
  build_graphs(other);
  classify_bonded_oxygen(other);
  set_metal_charges(other);
  std::string charged;
  for (int atom : counted) {
    const double q = atom_cell_charge(other.chem, atom) * sites.weight[atom];
    if (q == 0.0) continue;
    chem.left_out_charge += q;
    charged += " " + w.label(atom);
  }
  if (!charged.empty())
    chem.notes.push_back("charge balance: parts left out counted by their occupancy, " +
                         fixed_decimals(chem.left_out_charge, 2) + " e per cell:" + charged);
}

Chemistry analyse_chemistry(const Crystal& crystal, const SymmetryTable& symmetry, const ChemistryOptions& options) {
  ChemistryWork w(crystal, symmetry, options);
  resolve_structure(w);
  find_metal_bonds(w);
  find_hydrogen_sites(w);
  build_graphs(w);
  classify_bonded_oxygen(w);
  find_nitrogen_sites(w);
  set_metal_charges(w);
  count_left_out_parts(w);
  balance_cell_charge(w);
  return std::move(w.chem);
}

}  // namespace kaprino
