// Bond orders and formal charges of a molecule from its geometry: valence
// states from each atom's neighbour count, double bonds from bond lengths.
#pragma once

#include <string>
#include <vector>

#include <gemmi/elem.hpp>  // for El

#include "chem/chem_graph.hpp"

namespace kaprino {

// A valence state of an atom with a given number of bonds: how many
// pi bonds it makes (a double bond one, a triple two), its formal charge,
// and a cost that makes charged and unusual states the last resort.
struct ValenceState {
  int pi = 0;
  int charge = 0;
  double cost = 0.0;
};

// How an atom's bonds are arranged, where the geometry is known: two bonds
// in a line or bent, three in a plane or a pyramid.
enum class BondShape { unknown, linear, bent, planar, pyramidal };

// The states of an element with `degree` bonds, cheapest first (O with one
// bond: C=O, else O-; N with three: amine, else N+ with a double bond).
// The shape rules some out: a bent N with two bonds makes no two double
// bonds (=N+=), a pyramidal N with three none at all.
std::vector<ValenceState> valence_states(gemmi::El el, int degree, BondShape shape = BondShape::unknown);

// The shape of an atom's bonds in the graph (unknown in a periodic graph,
// whose atoms stand for several images).
BondShape bond_shape(const ChemGraph& g, int atom);

// Cost of a bond between two elements at `length` A carrying `pi` extra
// bonds (0 single, 1 double, 2 triple): the squared deviation from the
// usual length of that order, in units of 0.05 A, times 0.25.
double bond_order_cost(gemmi::El a, gemmi::El b, int pi, double length);

// Sets the order of every bond of the graph (shared-proton bonds stay 0)
// and the formal charge of every atom not fixed, choosing per atom one of
// its valence states so that the pi bonds match up, at the lowest total
// cost of states and bond lengths: a charge costs about as much as one
// bond 0.1 A off its usual length, so the lengths decide between an amide
// N- and an imidate O-, a phenolate and a quinone (a branch-and-bound
// search over each conjugated piece, cut off after many steps with the
// best found).
// Terminal oxygen atoms without a double bond come out as O-; whether they
// need a hydrogen is decided later, from the charge balance.
void perceive_bond_orders(ChemGraph& g, std::vector<std::string>& notes);

}  // namespace kaprino
