// Atomic charges for the run.
#include "chem/charges.hpp"

#include <cmath>  // for fabs

#include "chem/gasteiger.hpp"

namespace kaprino {

namespace {

// A direction away from the atom's bonded neighbours, for the position of
// an added hydrogen (it plays no part in the charges).
gemmi::Position away_from_neighbours(const ChemGraph& g, int atom, int which) {
  gemmi::Position sum(0, 0, 0);
  for (const ChemLink& l : g.links[atom]) {
    gemmi::Position d = g.atoms[l.atom].pos - g.atoms[atom].pos;
    const double len = d.length();
    if (len > 1e-6) sum += d / len;
  }
  gemmi::Position dir = sum.length() > 1e-6 ? gemmi::Position(sum * -1.0) : gemmi::Position(1, 0, 0);
  dir = dir / dir.length();
  if (which > 0) {  // the second of two: turned away from the first
    gemmi::Position side = std::fabs(dir.x) < 0.9 ? gemmi::Position(1, 0, 0) : gemmi::Position(0, 1, 0);
    gemmi::Position perp = side - dir * side.dot(dir);
    perp = perp / perp.length();
    dir = dir * 0.33 + perp * 0.94;
  }
  return g.atoms[atom].pos + dir * 0.97;
}

void add_missing_hydrogens(ChemGraph& g) {
  const std::size_t n = g.atoms.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (int h = 0; h < g.atoms[i].missing_h; ++h) {
      ChemAtom a;
      a.el = gemmi::El::H;
      a.pos = away_from_neighbours(g, static_cast<int>(i), h);
      const int k = g.add_atom(a);
      g.add_bond(static_cast<int>(i), k, 1, 0.97);
    }
    g.atoms[i].missing_h = 0;
  }
}

double water_hydrogen_charge(int iterations) {
  ChemGraph w;
  ChemAtom o;
  o.el = gemmi::El::O;
  w.add_atom(o);
  ChemAtom h;
  h.el = gemmi::El::H;
  w.add_bond(0, w.add_atom(h), 1, 0.97);
  w.add_bond(0, w.add_atom(h), 1, 0.97);
  return gasteiger_charges(w, iterations).charges[1];
}

}  // namespace

std::vector<ChemGraph> charge_graphs(const Crystal& crystal, const Chemistry& chem, const std::vector<Group>& groups,
                                     std::vector<std::string>* notes) {
  std::vector<ChemGraph> graphs = chem.graphs;
  for (const Group& group : groups) {
    const int mol = chem.molecules.molecule_of[group.oxygen];
    if (mol < 0) continue;
    ChemGraph& g = graphs[mol];
    const int wanted = missing_hydrogens(group.kind);
    bool changed = false;
    for (int o : graph_atoms_of(chem, group.oxygen)) {
      ChemAtom& a = g.atoms[o];
      if (a.missing_h == wanted) continue;
      // A group chosen by hand where the chemistry saw none: the oxygen
      // takes its hydrogen atoms and the charge that comes with them.
      a.charge += wanted - a.missing_h;
      if (group.kind == GroupKind::water) a.charge = 0;
      a.missing_h = wanted;
      changed = true;
    }
    if (changed && notes)
      notes->push_back("charges of " + crystal.atoms[group.oxygen].label + " taken with " + std::to_string(wanted) +
                       " hydrogen atom" + (wanted > 1 ? "s" : "") + " as its group needs");
  }
  for (ChemGraph& g : graphs) add_missing_hydrogens(g);
  return graphs;
}

Charges compute_charges(const Crystal& crystal, const Chemistry& chem, const std::vector<Group>& groups,
                        const ChargeOptions& options) {
  const std::size_t n = crystal.atoms.size();
  Charges out;
  out.unscaled_atom.assign(n, 0.0);
  std::vector<ChemGraph> graphs = charge_graphs(crystal, chem, groups, &out.notes);
  const double water_h = water_hydrogen_charge(options.iterations);

  std::vector<std::vector<double>> q(graphs.size());
  for (std::size_t m = 0; m < graphs.size(); ++m) {
    const ChemGraph& g = graphs[m];
    GasteigerResult r = gasteiger_charges(g, options.iterations);
    q[m] = r.charges;
    for (std::size_t i = 0; i < g.atoms.size(); ++i) {
      if (r.without_parameters[i] && g.atoms[i].member >= 0)
        out.notes.push_back(std::string("no Gasteiger parameters for ") + gemmi::element_name(g.atoms[i].el) + " (" +
                            crystal.atoms[chem.molecules.molecules[m].sites[g.atoms[i].member].atom].label +
                            "): its formal charge kept");
      // A hydroxide ion: O-H and nothing else.
      if (g.atoms[i].el == gemmi::El::O && g.links[i].size() == 1 && g.atoms[i].charge == -1 &&
          gemmi::is_hydrogen(g.atoms[g.links[i][0].atom].el) && g.links[g.links[i][0].atom].size() == 1) {
        q[m][g.links[i][0].atom] = water_h;
        q[m][i] = -1.0 - water_h;
      }
    }
  }

  for (std::size_t atom = 0; atom < n; ++atom) {
    if (!chem.connectivity.used[atom]) continue;
    if (gemmi::is_metal(crystal.atoms[atom].element.elem)) {
      out.unscaled_atom[atom] = chem.metal_charge[atom];
      continue;
    }
    const std::vector<int> images = graph_atoms_of(chem, static_cast<int>(atom));
    const int mol = chem.molecules.molecule_of[atom];
    double sum = 0.0;
    for (int k : images) sum += q[mol][k];
    out.unscaled_atom[atom] = images.empty() ? 0.0 : sum / static_cast<double>(images.size());
  }

  for (const Group& group : groups) {
    const int mol = chem.molecules.molecule_of[group.oxygen];
    double sum = 0.0;
    int count = 0;
    if (mol >= 0) {
      const ChemGraph& g = graphs[mol];
      for (int o : graph_atoms_of(chem, group.oxygen))
        for (const ChemLink& l : g.links[o])
          if (g.atoms[l.atom].member < 0 && gemmi::is_hydrogen(g.atoms[l.atom].el)) {
            sum += q[mol][l.atom];
            ++count;
          }
    }
    out.unscaled_group_h.push_back(count > 0 ? sum / count : 0.0);
  }

  out.atom = out.unscaled_atom;
  for (std::size_t atom = 0; atom < n; ++atom)
    if (!gemmi::is_metal(crystal.atoms[atom].element.elem)) out.atom[atom] *= options.scale;
  for (double h : out.unscaled_group_h) out.group_h.push_back(h * options.scale);
  return out;
}

}  // namespace kaprino
