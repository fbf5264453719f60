// A molecule or ion as a chemical graph.
#include "chem/chem_graph.hpp"

#include <map>
#include <vector>

namespace kaprino {

int ChemGraph::add_atom(const ChemAtom& atom) {
  atoms.push_back(atom);
  links.emplace_back();
  return static_cast<int>(atoms.size()) - 1;
}

int ChemGraph::add_bond(int a, int b, int order, double length) {
  const int index = static_cast<int>(bonds.size());
  bonds.push_back(ChemBond{a, b, order, length});
  links[a].push_back(ChemLink{b, index});
  if (a != b) links[b].push_back(ChemLink{a, index});
  return index;
}

int ChemGraph::degree(int atom) const {
  int n = atoms[atom].missing_h;
  for (const ChemLink& l : links[atom]) n += bonds[l.bond].order > 0;
  return n;
}

int ChemGraph::valence(int atom) const {
  int n = atoms[atom].missing_h;
  for (const ChemLink& l : links[atom]) n += bonds[l.bond].order;
  return n;
}

int ChemGraph::hydrogen_count(int atom) const {
  int n = 0;
  for (const ChemLink& l : links[atom]) n += gemmi::is_hydrogen(atoms[l.atom].el) && l.atom != atom;
  return n;
}

int ChemGraph::total_charge() const {
  int q = 0;
  for (const ChemAtom& a : atoms) q += a.charge;
  return q;
}

namespace {

// A hydrogen with no bond that counts is a proton: shared by the atoms
// around it (charge +1), or alone (left neutral; a model error).
void fix_lone_protons(ChemGraph& g) {
  for (std::size_t i = 0; i < g.atoms.size(); ++i) {
    ChemAtom& a = g.atoms[i];
    if (!gemmi::is_hydrogen(a.el) || g.degree(static_cast<int>(i)) > 0) continue;
    a.fixed = true;
    a.charge = g.links[i].empty() ? 0 : 1;
  }
}

}  // namespace

ChemGraph chem_graph(const Crystal& crystal, const SymmetryTable& symmetry, const Connectivity& con,
                     const Molecule& molecule) {
  ChemGraph g;
  g.periodic = molecule.extended;
  for (std::size_t m = 0; m < molecule.sites.size(); ++m) {
    ChemAtom a;
    a.el = crystal.atoms[molecule.sites[m].atom].element.elem;
    a.member = static_cast<int>(m);
    a.pos = symmetry.cartesian(molecule.sites[m]);
    g.add_atom(a);
  }
  auto is_shared_proton = [&](int member) {
    const int atom = molecule.sites[member].atom;
    return gemmi::is_hydrogen(crystal.atoms[atom].element.elem) && molecule.bonds[member].size() > 1;
  };
  auto order_of = [&](int m, int t) { return is_shared_proton(m) || is_shared_proton(t) ? 0 : 1; };

  if (!molecule.extended) {
    for (std::size_t m = 0; m < molecule.sites.size(); ++m)
      for (const MemberBond& b : molecule.bonds[m])
        if (static_cast<int>(m) < b.member) g.add_bond(static_cast<int>(m), b.member, order_of(m, b.member), b.length);
    fix_lone_protons(g);
    return g;
  }

  // A network: each bond is seen from both of its atoms, as an image of the
  // other one; the two views are joined into one bond. A view from i to an
  // image T of j is met again from j as the image of i where T^-1 puts it.
  struct View {
    int from, to, bond;
    gemmi::Position expected;  // where the far side will see `from`
  };
  std::map<int, int> member_of_atom;
  for (std::size_t m = 0; m < molecule.sites.size(); ++m) member_of_atom[molecule.sites[m].atom] = static_cast<int>(m);
  std::vector<View> open_views;
  for (std::size_t m = 0; m < molecule.sites.size(); ++m) {
    const int atom = molecule.sites[m].atom;
    for (const Neighbour& nb : con.neighbours[atom]) {
      auto to = member_of_atom.find(nb.image.atom);
      if (to == member_of_atom.end()) continue;  // a metal
      const gemmi::Position here = symmetry.cartesian(nb.image);
      int bond = -1;
      for (std::size_t v = 0; v < open_views.size(); ++v) {
        const View& w = open_views[v];
        if (w.from == nb.image.atom && w.to == atom && w.expected.dist(here) < 0.01) {
          bond = w.bond;
          open_views.erase(open_views.begin() + static_cast<long>(v));
          break;
        }
      }
      if (bond < 0) {
        bond = static_cast<int>(g.bonds.size());
        g.bonds.push_back(
            ChemBond{static_cast<int>(m), to->second, order_of(static_cast<int>(m), to->second), nb.distance});
        SiteImage back = symmetry.inverse(nb.image);
        back.atom = atom;
        const gemmi::Position expected = symmetry.cartesian(back);
        // A bond to the atom's own image that is its own reverse (through an
        // inversion centre, a two-fold axis) is one view only.
        if (!(nb.image.atom == atom && expected.dist(here) < 0.01))
          open_views.push_back(View{atom, nb.image.atom, bond, expected});
      }
      g.links[m].push_back(ChemLink{to->second, bond});
    }
  }
  fix_lone_protons(g);
  return g;
}

}  // namespace kaprino
