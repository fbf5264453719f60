// The pair term between two groups: crowding of their hydrogens, summed over
// every symmetry image of the second group near the first.
#pragma once

#include <vector>

#include <gemmi/math.hpp>      // for Transform
#include <gemmi/unitcell.hpp>  // for Position

#include "chem/group.hpp"
#include "crystal/crystal_images.hpp"
#include "network/network_parameters.hpp"
#include "network/orientation.hpp"

namespace kaprino {

// An image of a group near another: the Cartesian map from the group as
// given to its image.
struct GroupImage {
  int group = -1;  // index into the group list
  gemmi::Transform map;
};

// Images of every group's O within pair_reach of group `group`'s O, each
// position once, the O itself left out.
std::vector<GroupImage> group_images_near(int group, const std::vector<Group>& groups, const CrystalImages& images,
                                          const NetworkParameters& params);

// Pair term between two groups for every pair of their kept orientations.
struct PairTerm {
  int first = -1, second = -1;  // group indices, first < second
  int columns = 0;              // orientations kept for the second group
  std::vector<double> values;   // [a * columns + b]
  double at(int a, int b) const { return values[a * columns + b]; }
};

// k * sum over H of the first, H' of the images of the second of
// max(0, hh_reach - d(H, H'))^2, H at the scoring O-H length.
PairTerm pair_term(int first, const gemmi::Position& first_oxygen, const std::vector<Orientation>& first_kept,
                   int second, const gemmi::Position& second_oxygen, const std::vector<Orientation>& second_kept,
                   const std::vector<gemmi::Transform>& second_images, const NetworkParameters& params);

}  // namespace kaprino
