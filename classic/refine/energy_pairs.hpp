// The pairs of a rotation scan that can add to its energy: environment
// entries that come within the cut-off of a moving atom somewhere on its turn.
#pragma once

#include <vector>

#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"
#include "classic/refine/energy.hpp"

namespace kaprino {

// One (environment entry, moving atom) pair with what does not change along
// the turn: the potential parameters, the product of the charges and whether
// the short-range penalty applies.
struct EnergyPair {
  int entry = 0;  // environment entry, 1..NENV
  int atom = 0;   // fragment entry, 3..NFRG
  PairPotential potential;
  float charges = 0.0f;  // FRGQ(atom) ENVQ(entry)
  bool penalty = false;  // the entry's species is not a hydrogen-bond acceptor
};

// The pairs in the order of the energy sum: entries ascending, then atoms.
using EnergyPairs = std::vector<EnergyPair>;

// Every pair that can lie within 7.0 angstrom at one of the positions
// (each a set of fragment coordinates, entries 1..NFRG): a pair is left out
// only when the entry is farther than 7.0 angstrom, with a margin for the
// rounding of the distance, from the ball that holds all positions of the
// moving atom.
EnergyPairs pairs_within_reach(const Model& m, const FragmentList& frg, const EnvironmentList& env,
                               const std::vector<std::vector<Vec3>>& positions);

// ENERMOL over the given pairs only, at the coordinates FRGXO: the pairs left
// out contribute exactly nothing, and the others are summed in the same
// order and with the same operations, so the energy is the same to the bit
// whenever FRGXO is one of the positions the pairs were chosen for.
float ENERMOL(float HBFAC, const std::vector<Vec3>& FRGXO, const EnvironmentList& env, const EnergyPairs& pairs);

}  // namespace kaprino
