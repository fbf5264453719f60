// What surrounds a group O: the atoms bonded to it, the hydrogen-bond
// acceptors within reach with their weights, and the atoms its H must avoid.
#pragma once

#include <optional>
#include <vector>

#include <gemmi/unitcell.hpp>  // for Position

#include "chem/group.hpp"
#include "network/bonding.hpp"
#include "network/network_parameters.hpp"

namespace kaprino {

struct Acceptor {
  AtomImage image;      // distance: O...A
  double weight = 0.0;  // element, crowding and distance ramp together
};

// An atom the group's H keep away from: energy k * occupancy * (reach - d)^2.
struct RepulsionSite {
  gemmi::Position pos;
  double reach = 0.0;
  double occupancy = 1.0;
};

struct GroupSurroundings {
  gemmi::Position oxygen;
  std::vector<AtomImage> bonded;           // non-hydrogen atoms bonded to the O
  std::optional<gemmi::Position> carrier;  // nearest bonded atom that is not a metal
  std::vector<gemmi::Position> metals;     // bonded metals
  std::vector<Acceptor> acceptors;
  std::vector<RepulsionSite> repulsions;  // only those an H can reach
};

// Weight of an atom as an acceptor before the distance ramp (0: accepts no
// hydrogen bond). group_kind: the kind of group the atom is the O of, if any;
// its missing H count among its neighbours.
double acceptor_weight(int atom, std::optional<GroupKind> group_kind, BondedNeighbours& bonds,
                       const NetworkParameters& params);

// groups: the groups being placed (their O are acceptors whose H are not yet known).
GroupSurroundings group_surroundings(const Group& group, const std::vector<Group>& groups, BondedNeighbours& bonds,
                                     const CrystalImages& images, const NetworkParameters& params);

}  // namespace kaprino
