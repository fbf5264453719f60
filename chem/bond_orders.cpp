// Bond orders and formal charges of a molecule from its geometry.
#include "chem/bond_orders.hpp"

#include <algorithm>  // for min, max, sort, swap
#include <cmath>      // for acos
#include <limits>
#include <utility>  // for pair

#include "chem/elements.hpp"

namespace kaprino {

namespace {

using gemmi::El;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr long kSearchSteps = 200000;        // states and ways of sharing, per conjugated piece
constexpr std::size_t kLargestPiece = 2000;  // atoms; larger pieces keep single bonds

// Usual lengths of single, double and triple bonds (A); where the table
// has no pair, the sum of covalent radii shortened by 0.18 and 0.32 A.
struct BondLengths {
  El a, b;
  double single, dbl, triple;
};

const BondLengths kLengths[] = {
    {El::C, El::C, 1.51, 1.34, 1.20},  {El::C, El::N, 1.46, 1.28, 1.15},  {El::C, El::O, 1.41, 1.22, 1.13},
    {El::C, El::S, 1.79, 1.63, 1.55},  {El::C, El::P, 1.83, 1.66, 1.54},  {El::C, El::Se, 1.94, 1.80, 1.70},
    {El::N, El::N, 1.43, 1.25, 1.10},  {El::N, El::O, 1.41, 1.22, 1.06},  {El::N, El::S, 1.68, 1.54, 1.44},
    {El::O, El::S, 1.57, 1.44, 1.40},  {El::O, El::P, 1.58, 1.48, 1.42},  {El::O, El::Cl, 1.60, 1.43, 1.40},
    {El::O, El::Se, 1.75, 1.61, 1.55}, {El::O, El::As, 1.73, 1.65, 1.60}, {El::O, El::I, 1.95, 1.80, 1.75},
    {El::O, El::Br, 1.80, 1.62, 1.58}, {El::N, El::P, 1.70, 1.57, 1.50},  {El::S, El::S, 2.05, 1.90, 1.85},
    {El::S, El::P, 2.10, 1.95, 1.90},
};

double usual_length(El a, El b, int pi) {
  if (a == El::D) a = El::H;
  if (b == El::D) b = El::H;
  for (const BondLengths& l : kLengths)
    if ((l.a == a && l.b == b) || (l.a == b && l.b == a)) return pi == 0 ? l.single : pi == 1 ? l.dbl : l.triple;
  const double single = gemmi::covalent_radius(a) + gemmi::covalent_radius(b);
  return pi == 0 ? single : pi == 1 ? single - 0.18 : single - 0.32;
}

// The search for the cheapest assignment of states and pi bonds over one
// piece of the graph whose atoms are joined by bonds that may carry pi.
class Search {
 public:
  Search(ChemGraph& g, const std::vector<std::vector<ValenceState>>& states, const std::vector<int>& atoms,
         const std::vector<int>& bond_max)
      : g_(g), states_(states), order_(atoms), bond_max_(bond_max) {}

  // False when no assignment exists; `exhausted` when cut off.
  bool run(std::vector<int>& choice, std::vector<int>& bond_pi, bool& exhausted) {
    const int n = static_cast<int>(g_.atoms.size());
    pos_.assign(n, -1);
    for (std::size_t k = 0; k < order_.size(); ++k) pos_[order_[k]] = static_cast<int>(k);
    atom_pi_.assign(n, 0);
    cap_.assign(n, 0);
    bond_pi_ = bond_pi;
    choice_ = choice;
    for (int i : order_)
      for (const ChemLink& l : g_.links[i])
        if (bond_pi_[l.bond] < 0) cap_[i] += bond_max_[l.bond];
    lower_.assign(n, 0.0);
    bound_ = 0.0;
    for (int i : order_) {
      lower_[i] = state_floor(i);
      bound_ += lower_[i];
    }
    for (int i : order_)
      for (const ChemLink& l : g_.links[i])
        if (bond_pi_[l.bond] < 0 && owner(l.bond) == i && first_link(i, l)) bound_ += bond_floor(l.bond);
    visit(0, 0.0);
    exhausted = steps_ > kSearchSteps;
    if (best_ == kInf) return false;
    choice = best_choice_;
    bond_pi = best_bond_pi_;
    return true;
  }

 private:
  ChemGraph& g_;
  const std::vector<std::vector<ValenceState>>& states_;
  std::vector<int> order_, pos_, atom_pi_, cap_, bond_pi_, choice_, best_choice_, best_bond_pi_;
  const std::vector<int>& bond_max_;
  std::vector<double> lower_;
  double bound_ = 0.0;  // lower bound of the cost still to come
  double best_ = kInf;
  long steps_ = 0;

  // The atom that decides a bond: the earlier of its two in the order.
  int owner(int bond) const {
    const ChemBond& b = g_.bonds[bond];
    return pos_[b.a] <= pos_[b.b] ? b.a : b.b;
  }
  // Whether this link is the first of the atom's links to the bond.
  bool first_link(int atom, const ChemLink& link) const {
    for (const ChemLink& l : g_.links[atom]) {
      if (l.bond == link.bond) return &l == &link;
    }
    return false;
  }
  int links_to(int atom, int bond) const {
    int m = 0;
    for (const ChemLink& l : g_.links[atom]) m += l.bond == bond;
    return m;
  }
  double cost_of(int bond, int pi) const {
    const ChemBond& b = g_.bonds[bond];
    return bond_order_cost(g_.atoms[b.a].el, g_.atoms[b.b].el, pi, b.length);
  }
  double bond_floor(int bond) const {
    double f = kInf;
    for (int p = 0; p <= bond_max_[bond]; ++p) f = std::min(f, cost_of(bond, p));
    return f;
  }
  // Cheapest state the atom can still reach with the pi it has and may get.
  double state_floor(int atom) const {
    double f = kInf;
    for (const ValenceState& s : states_[atom])
      if (s.pi >= atom_pi_[atom] && s.pi <= atom_pi_[atom] + cap_[atom]) f = std::min(f, s.cost);
    return f;
  }

  void visit(std::size_t k, double cost) {
    if (cost + bound_ >= best_ - 1e-9 || ++steps_ > kSearchSteps) return;
    if (k == order_.size()) {
      best_ = cost;
      best_choice_ = choice_;
      best_bond_pi_ = bond_pi_;
      return;
    }
    const int i = order_[k];
    std::vector<int> open;  // undecided bonds of this atom, each once
    for (const ChemLink& l : g_.links[i])
      if (bond_pi_[l.bond] < 0 && std::find(open.begin(), open.end(), l.bond) == open.end()) open.push_back(l.bond);
    const double own_floor = lower_[i];
    bound_ -= own_floor;
    for (std::size_t s = 0; s < states_[i].size(); ++s) {
      const ValenceState& st = states_[i][s];
      const int need = st.pi - atom_pi_[i];
      if (need < 0 || need > cap_[i]) continue;
      choice_[i] = static_cast<int>(s);
      share(k, i, open, 0, need, cost + st.cost);
    }
    bound_ += own_floor;
  }

  // Gives the atom's remaining pi bonds to its undecided bonds, in turn.
  void share(std::size_t k, int i, const std::vector<int>& open, std::size_t t, int need, double cost) {
    // Each way of sharing is a step too: an atom with many undecided bonds
    // can try a great many without ever completing a state.
    if (++steps_ > kSearchSteps) return;
    if (t == open.size()) {
      if (need == 0) visit(k + 1, cost);
      return;
    }
    const int bond = open[t];
    const ChemBond& b = g_.bonds[bond];
    const int j = b.a == i ? b.b : b.a;
    const int mult_i = links_to(i, bond);
    const int mult_j = j == i ? 0 : links_to(j, bond);
    // The cheaper orders first.
    int tries[3] = {0, 1, 2};
    const int top = bond_max_[bond];
    std::sort(tries, tries + top + 1, [&](int x, int y) { return cost_of(bond, x) < cost_of(bond, y); });
    const double floor = bond_floor(bond);
    for (int q = 0; q <= top; ++q) {
      const int pi = tries[q];
      if (pi * mult_i > need) continue;
      // Decide the bond; update the far atom's reach and its floor.
      bond_pi_[bond] = pi;
      cap_[i] -= top * mult_i;
      atom_pi_[i] += pi * mult_i;
      double old_floor = 0.0;
      if (j != i) {
        cap_[j] -= top * mult_j;
        atom_pi_[j] += pi * mult_j;
        old_floor = lower_[j];
        lower_[j] = state_floor(j);
      }
      const double delta = j != i ? lower_[j] - old_floor : 0.0;
      if (lower_[j] < kInf || j == i) {
        bound_ += delta - floor;
        share(k, i, open, t + 1, need - pi * mult_i, cost + cost_of(bond, pi));
        bound_ -= delta - floor;
      }
      if (j != i) {
        lower_[j] = old_floor;
        atom_pi_[j] -= pi * mult_j;
        cap_[j] += top * mult_j;
      }
      atom_pi_[i] -= pi * mult_i;
      cap_[i] += top * mult_i;
      bond_pi_[bond] = -1;
    }
  }
};

}  // namespace

std::vector<ValenceState> valence_states(El el, int d, BondShape shape) {
  if (gemmi::is_hydrogen(el)) return {{0, 0, 0.0}};
  switch (outer_electrons(el)) {
    case 3:  // boron
      if (d == 4) return {{0, -1, 0.0}};
      return {{0, 0, 0.0}};
    case 4:
      if (el == El::C) {
        switch (d) {
          case 4: return {{0, 0, 0.0}};
          case 3: return {{1, 0, 0.0}, {0, 1, 3.0}, {0, -1, 3.0}};
          case 2: return {{2, 0, 0.0}, {1, -1, 3.0}, {1, 1, 3.0}};
          case 1: return {{2, -1, 1.0}};  // cyanide, isocyanide, carbon monoxide
          default: return {{0, 0, 5.0}};
        }
      }
      switch (d) {  // silicon, germanium
        case 5: return {{0, -1, 0.0}};
        case 6: return {{0, -2, 0.0}};
        case 3: return {{1, 0, 2.0}, {0, 1, 3.0}};
        default: return {{0, 0, 0.0}};
      }
    case 5:
      if (el == El::N) {
        switch (d) {
          case 4: return {{0, 1, 0.0}};
          case 3:
            if (shape == BondShape::pyramidal) return {{0, 0, 0.0}};
            return {{0, 0, 0.0}, {1, 1, 1.0}};
          case 2:
            if (shape == BondShape::bent) return {{1, 0, 0.0}, {0, -1, 1.0}};
            return {{1, 0, 0.0}, {0, -1, 1.0}, {2, 1, 2.0}};
          case 1: return {{2, 0, 0.0}, {1, -1, 2.0}};
          default: return {{0, 0, 0.0}};
        }
      }
      switch (d) {  // phosphorus, arsenic
        case 4: return {{1, 0, 0.0}, {0, 1, 0.5}};
        case 3: return {{0, 0, 0.0}, {2, 0, 1.0}};
        case 2: return {{1, 0, 0.0}, {0, -1, 1.0}};
        case 1: return {{2, 0, 0.0}};
        case 6: return {{0, -1, 0.0}};
        default: return {{0, 0, 0.0}};
      }
    case 6:
      if (el == El::O) {
        switch (d) {
          case 3: return {{0, 1, 0.0}};
          case 2: return {{0, 0, 0.0}, {1, 1, 3.0}};
          case 1: return {{1, 0, 0.0}, {0, -1, 1.0}, {2, 1, 4.0}};
          default: return {{0, 0, 0.0}};  // held by metals only: decided before
        }
      }
      switch (d) {  // sulfur, selenium, tellurium
        case 0: return {{0, -2, 0.0}};
        case 1: return {{1, 0, 0.0}, {0, -1, 1.0}};
        case 2: return {{0, 0, 0.0}, {2, 0, 1.0}, {1, 1, 2.0}};
        case 3: return {{1, 0, 0.0}, {0, 1, 1.0}, {3, 0, 1.0}};
        case 4: return {{2, 0, 0.0}, {0, 0, 1.0}};
        case 5: return {{1, 0, 0.0}};
        default: return {{0, 0, 0.0}};
      }
    case 7:  // halogens
      switch (d) {
        case 0: return {{0, -1, 0.0}};
        case 1: return {{0, 0, 0.0}};
        case 2: return {{0, -1, 1.0}, {0, 1, 3.0}};
        case 3: return {{2, 0, 0.0}};
        case 4: return {{3, 0, 0.0}};
        default: return {{0, 0, 0.0}};
      }
    default: return {{0, 0, 0.0}};
  }
}

BondShape bond_shape(const ChemGraph& g, int atom) {
  if (g.periodic) return BondShape::unknown;
  std::vector<gemmi::Position> dirs;
  for (const ChemLink& l : g.links[atom]) {
    if (g.bonds[l.bond].order == 0) continue;
    gemmi::Position d = g.atoms[l.atom].pos - g.atoms[atom].pos;
    if (d.length() < 1e-6) return BondShape::unknown;
    dirs.push_back(d / d.length());
  }
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  auto angle = [&](int x, int y) { return std::acos(std::max(-1.0, std::min(1.0, dirs[x].dot(dirs[y])))) / kDegree; };
  if (dirs.size() == 2) return angle(0, 1) > 155.0 ? BondShape::linear : BondShape::bent;
  if (dirs.size() == 3)
    return angle(0, 1) + angle(0, 2) + angle(1, 2) > 345.0 ? BondShape::planar : BondShape::pyramidal;
  return BondShape::unknown;
}

double bond_order_cost(El a, El b, int pi, double length) {
  const double dev = (length - usual_length(a, b, pi)) / 0.05;
  return 0.25 * dev * dev;
}

void perceive_bond_orders(ChemGraph& g, std::vector<std::string>& notes) {
  const int n = static_cast<int>(g.atoms.size());
  std::vector<std::vector<ValenceState>> states(n);
  std::vector<int> max_pi(n, 0);
  for (int i = 0; i < n; ++i) {
    if (g.atoms[i].fixed) {
      states[i] = {{0, g.atoms[i].charge, 0.0}};
    } else {
      states[i] = valence_states(g.atoms[i].el, g.degree(i), bond_shape(g, i));
    }
    for (const ValenceState& s : states[i]) max_pi[i] = std::max(max_pi[i], s.pi);
  }
  std::vector<int> bond_max(g.bonds.size(), 0);
  for (std::size_t t = 0; t < g.bonds.size(); ++t) {
    const ChemBond& b = g.bonds[t];
    if (b.order == 0) continue;  // a shared proton's bond
    int top = std::min({2, max_pi[b.a], max_pi[b.b]});
    if (b.a == b.b) {  // a bond to the atom's own image, seen once or twice
      int m = 0;
      for (const ChemLink& l : g.links[b.a]) m += l.bond == static_cast<int>(t);
      top = std::min(2, max_pi[b.a] / std::max(m, 1));
    }
    bond_max[t] = top;
  }

  // Pieces joined by bonds that may carry pi, searched one at a time, each
  // in breadth-first order from its most constrained atom.
  std::vector<int> choice(n, 0), bond_pi(g.bonds.size(), -1);
  for (std::size_t t = 0; t < g.bonds.size(); ++t)
    if (bond_max[t] == 0) bond_pi[t] = 0;
  std::vector<bool> seen(n, false);
  for (int start = 0; start < n; ++start) {
    if (seen[start]) continue;
    std::vector<int> piece{start};
    seen[start] = true;
    for (std::size_t k = 0; k < piece.size(); ++k)
      for (const ChemLink& l : g.links[piece[k]])
        if (bond_max[l.bond] > 0 && !seen[l.atom]) {
          seen[l.atom] = true;
          piece.push_back(l.atom);
        }
    // Reorder breadth-first from the atom with the fewest states.
    int root = piece[0];
    for (int i : piece)
      if (states[i].size() < states[root].size()) root = i;
    std::vector<int> order{root};
    std::vector<bool> placed(n, false);
    placed[root] = true;
    for (std::size_t k = 0; k < order.size(); ++k)
      for (const ChemLink& l : g.links[order[k]])
        if (bond_max[l.bond] > 0 && !placed[l.atom]) {
          placed[l.atom] = true;
          order.push_back(l.atom);
        }
    if (order.size() > kLargestPiece) {
      notes.push_back("a conjugated piece of " + std::to_string(order.size()) +
                      " atoms is too large for a valence structure: single bonds and no charges taken there");
      for (int i : order) {
        choice[i] = -1;
        for (const ChemLink& l : g.links[i]) bond_pi[l.bond] = 0;
      }
      continue;
    }
    bool exhausted = false;
    Search search(g, states, order, bond_max);
    if (!search.run(choice, bond_pi, exhausted)) {
      notes.push_back("no valence structure found for a piece of " + std::to_string(order.size()) +
                      " atoms: single bonds and no charges taken there");
      for (int i : order) {
        choice[i] = -1;
        for (const ChemLink& l : g.links[i])
          if (bond_pi[l.bond] < 0) bond_pi[l.bond] = 0;
      }
    } else if (exhausted) {
      notes.push_back("valence structure of a piece of " + std::to_string(order.size()) +
                      " atoms: search cut short, the best found taken");
    }
  }
  for (int i = 0; i < n; ++i)
    if (!g.atoms[i].fixed) g.atoms[i].charge = choice[i] >= 0 ? states[i][choice[i]].charge : 0;
  for (std::size_t t = 0; t < g.bonds.size(); ++t)
    if (g.bonds[t].order > 0) g.bonds[t].order = 1 + std::max(0, bond_pi[t]);
}

}  // namespace kaprino
