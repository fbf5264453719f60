// The charge balance of the unit cell: which of the atoms that may take a
// proton take one, and which metals change their usual state.
#include <algorithm>  // for sort, stable_sort
#include <bitset>
#include <cmath>  // for fabs
#include <set>

#include "chem/chemistry_stages.hpp"
#include "chem/metal_charges.hpp"

namespace kaprino {

namespace {

using gemmi::El;

// The sites that may take a proton, sorted for the balance: open (the
// lengths leave it to the balance), reserve (the lengths say anion) and the
// oxo-acid OH the lengths gave a proton (which may give it back); and the
// protons the balance chose. The cell's charge is counted by its
// composition (every part by its occupancy), or, where that does not
// balance, with the kept parts counted whole.
struct Balance {
  std::vector<const ProtonSite*> open, reserve, oxo_acid, chosen;
  bool by_composition = true;
  double tolerance = kBalanced;
  double base = 0.0;  // the cell's charge before the balance
  bool balanced = false;
};

// Charge change of the cell when the given images of an atom gain a proton.
double cell_change(const Chemistry& chem, const ProtonSite& t, const Balance& b) {
  const double share = b.by_composition ? chem.sites.weight[t.atom] : 1.0;
  if (chem.molecules.molecules[t.molecule].extended) return chem.connectivity.multiplicity[t.atom] * share;
  return copies_in_cell(chem, t.molecule) * static_cast<double>(t.anion_images.size()) * share;
}

// The cell's charge as the balance counts it.
double balance_charge(const Chemistry& chem, const Balance& b) {
  if (b.by_composition) return cell_charge(chem);
  double q = 0.0;
  for (std::size_t atom = 0; atom < chem.connectivity.used.size(); ++atom)
    q += atom_cell_charge(chem, static_cast<int>(atom));
  return q;
}

// Whether the composition has partial shares that carry a charge: its
// charge is then known only as well as the refined occupancies, within
// kBalancedByOccupancy of a whole number.
bool partial_composition(const Chemistry& chem) {
  if (chem.left_out_charge != 0.0) return true;
  for (std::size_t atom = 0; atom < chem.sites.weight.size(); ++atom)
    if (chem.connectivity.used[atom] && chem.sites.weight[atom] < 1.0 &&
        atom_cell_charge(chem, static_cast<int>(atom)) != 0.0)
      return true;
  return false;
}

void protonate(Chemistry& chem, const ProtonSite& t) {
  ChemGraph& g = chem.graphs[t.molecule];
  for (int o : t.anion_images) {
    g.atoms[o].charge += 1;
    g.atoms[o].missing_h += 1;
  }
  chem.missing_hydrogens[t.atom] += 1;
}

// The open sites, most basic first, that take `need` protons per cell;
// whether they balance it.
bool protons_for(const Chemistry& chem, const std::vector<const ProtonSite*>& open, double need,
                 std::vector<const ProtonSite*>& chosen, const Balance& b) {
  chosen.clear();
  if (need < -b.tolerance) return false;
  for (const ProtonSite* t : open) {
    if (need < b.tolerance) break;
    const double c = cell_change(chem, *t, b);
    if (c <= need + b.tolerance) {
      chosen.push_back(t);
      need -= c;
    }
  }
  return std::fabs(need) < b.tolerance;
}

// Oxygen atoms whose bond lengths say they lost their hydrogen take it;
// the rest are sorted into open and reserve, most basic first.
void sort_proton_sites(ChemistryWork& w, Balance& b) {
  const Crystal& crystal = w.crystal;
  Chemistry& chem = w.chem;
  std::vector<OxygenFinding>& finding = w.finding;
  std::vector<const ProtonSite*>& open = b.open;
  std::vector<const ProtonSite*>& reserve = b.reserve;
  std::vector<const ProtonSite*>& oxo_acid = b.oxo_acid;
  for (const ProtonSite& t : w.terminal) {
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
  for (const ProtonSite& t : w.nitrogen) open.push_back(&t);
  for (const ProtonSite& t : w.on_metals) open.push_back(&t);
  auto most_basic_first = [](const ProtonSite* a, const ProtonSite* b) {
    if (a->evidence.basicity != b->evidence.basicity) return a->evidence.basicity > b->evidence.basicity;
    if (a->length != b->length) return a->length > b->length;
    return a->atom < b->atom;
  };
  std::sort(open.begin(), open.end(), most_basic_first);
  std::sort(reserve.begin(), reserve.end(), most_basic_first);
}

// The open sites, most basic first, take the protons the cell lacks;
// failing that, metals with another usual state change, fewest first;
// failing that, the reserve is weighed too. Whether that balances.
bool try_balance(ChemistryWork& w, Balance& b) {
  const Crystal& crystal = w.crystal;
  Chemistry& chem = w.chem;
  const Connectivity& con = chem.connectivity;
  const std::vector<int>& variable = w.variable;
  std::vector<const ProtonSite*>& open = b.open;
  const std::vector<const ProtonSite*>& reserve = b.reserve;
  std::vector<const ProtonSite*>& chosen = b.chosen;
  auto label = [&](int atom) { return w.label(atom); };
  auto protons_for = [&](double need, std::vector<const ProtonSite*>& out) {
    return kaprino::protons_for(chem, open, need, out, b);
  };
  b.base = balance_charge(chem, b);
  const double base = b.base;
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
          change +=
              (states[1] - states[0]) * con.multiplicity[atom] * (b.by_composition ? chem.sites.weight[atom] : 1.0);
        }
      if (protons_for(-(base + change), chosen)) {
        balanced = true;
        for (std::size_t v = 0; v < variable.size(); ++v)
          if (mask >> v & 1) {
            const int atom = variable[v];
            const El el = crystal.atoms[atom].element.elem;
            chem.metal_charge[atom] = oxidation_states(el)[1];
            chem.notes.push_back("charge balance: " + label(atom) + " taken as " + gemmi::element_name(el) +
                                 (chem.metal_charge[atom] > 0 ? "+" : "") + fixed_decimals(chem.metal_charge[atom], 0));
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
  return balanced;
}

// The balance by the composition; where that has partial shares and does
// not balance (a mineral's substitutions, occupancies refined apart), the
// kept parts counted whole, as they are placed.
void choose_protons(ChemistryWork& w, Balance& b) {
  const bool partial = partial_composition(w.chem);
  b.by_composition = true;
  b.tolerance = partial ? kBalancedByOccupancy : kBalanced;
  b.balanced = try_balance(w, b);
  if (b.balanced || !partial) return;
  const double by_composition = b.base;
  b.by_composition = false;
  b.tolerance = kBalanced;
  b.balanced = try_balance(w, b);
  if (b.balanced)
    w.chem.notes.push_back("charge balance: by the occupancy of every part the cell holds " +
                           fixed_decimals(by_composition, 2) + " e; the kept parts, counted whole, balance");
}

// Too many protons: an oxo-acid's oxygen lengthened by a strong hydrogen
// bond it accepts looks like an OH. Those with the weakest case (the
// largest bond-valence sum) give theirs back while that balances.
void give_back_protons(ChemistryWork& w, Balance& b) {
  if (b.balanced || b.base <= b.tolerance || b.oxo_acid.empty()) return;
  Chemistry& chem = w.chem;
  std::vector<OxygenFinding>& finding = w.finding;
  std::vector<const ProtonSite*>& oxo_acid = b.oxo_acid;
  std::sort(oxo_acid.begin(), oxo_acid.end(), [&](const ProtonSite* x, const ProtonSite* y) {
    const double vx = finding[x->atom].bond_valence_sum, vy = finding[y->atom].bond_valence_sum;
    return vx != vy ? vx > vy : x->atom < y->atom;
  });
  std::vector<const ProtonSite*> back;
  if (protons_for(chem, oxo_acid, b.base, back, b)) {
    b.balanced = true;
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

// The chosen sites take their protons; each oxygen's finding says what the
// balance made of it.
void record_protons(ChemistryWork& w, const Balance& balance) {
  const Crystal& crystal = w.crystal;
  Chemistry& chem = w.chem;
  std::vector<OxygenFinding>& finding = w.finding;
  const std::vector<const ProtonSite*>& open = balance.open;
  const std::vector<const ProtonSite*>& chosen = balance.chosen;
  auto label = [&](int atom) { return w.label(atom); };
  std::set<const ProtonSite*> given(chosen.begin(), chosen.end());
  std::set<const ProtonSite*> held_by_metals;
  for (const ProtonSite& t : w.on_metals) held_by_metals.insert(&t);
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
}

// The cell's charge with every choice made; where it does not balance,
// every open oxygen is a guess.
void check_balance(ChemistryWork& w, const Balance& b) {
  const Crystal& crystal = w.crystal;
  Chemistry& chem = w.chem;
  const Connectivity& con = chem.connectivity;
  std::vector<OxygenFinding>& finding = w.finding;
  const int n = w.size();
  chem.cell_charge = balance_charge(chem, b);
  if (std::fabs(chem.cell_charge) >= b.tolerance) {
    chem.notes.push_back("the charges do not balance: " + fixed_decimals(chem.cell_charge, 2) +
                         " e per cell (a counter-ion, a metal's state or an N-H hydrogen missing?)");
    for (const ProtonSite* t : b.open) {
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
}

}  // namespace

void balance_cell_charge(ChemistryWork& w) {
  Balance b;
  sort_proton_sites(w, b);
  choose_protons(w, b);
  give_back_protons(w, b);
  record_protons(w, b);
  check_balance(w, b);
}

}  // namespace kaprino
