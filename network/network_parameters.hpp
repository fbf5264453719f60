// Settings of the network placement of hydroxyl and water hydrogens: the
// hydrogen-bond score, the repulsions, the candidate grids and the joint search.
#pragma once

#include <cstdint>  // for uint64_t

namespace kaprino {

// Defaults are the values tuned on structures with experimentally located H.
struct NetworkParameters {
  // Geometry of the placed groups.
  double scoring_oh = 0.97;       // O-H length at which orientations are scored (A)
  double written_oh = 0.97;       // O-H length of the hydrogens handed back (A)
  double hydroxyl_angle = 109.5;  // carrier-O-H (deg)
  double water_angle = 105.5;     // H-O-H (deg)

  // Hydrogen bond per H: -weight * ((1 - cos(O-H...A)) / 2)^angle_power,
  // weight ramped from full at *_full to zero at *_reach (O...A, A).
  double angle_power = 3.0;
  double short_full = 2.75, short_reach = 3.5;  // O, N, F
  double long_full = 3.15, long_reach = 4.0;    // Cl, S, Br, I
  double weight_o = 1.0, weight_n = 1.0, weight_f = 0.5;
  double weight_cl = 0.9, weight_br = 0.8, weight_i = 0.7, weight_s = 0.4;
  double halogen_on_carbon = 0.3;  // factor for a halogen bonded to carbon
  double crowded_oxygen = 0.7;     // factor for an O acceptor with 3 or more neighbours

  // Repulsion k * occupancy * (r0 - d(H, X))^2 for d < r0.
  double repulsion = 20.0;
  double reach_hydrogen = 2.15;
  double reach_carbon = 2.45;
  double reach_metal = 2.9;   // a metal not bonded to the group O
  double reach_other = 2.35;  // any other atom that accepts no hydrogen bond
  double reach_acceptor = 1.55;
  double own_image_factor = 0.5;  // H...H to the group's own symmetry images

  // Bonded metals: k * (angle0 - angle M-O-H)^2 (rad) below angle0; a water
  // also pays plane * (m . p)^2 (metal out of the plane bisecting H-O-H).
  double metal_angle_force = 20.0;
  double metal_angle = 106.0;  // deg
  double metal_plane = 1.0;

  // Candidate orientations.
  double hydroxyl_torsion_step = 2.0;    // deg, about the carrier bond
  int sphere_points = 1200;              // bisector (water) or O-H (free hydroxyl) directions
  double water_turn_step = 5.0;          // deg, turn about the bisector over 0-180
  double axis_turn_step = 2.5;           // deg, turn or bisector steps of a group on a special position
  int kept_orientations = 8;             // best orientations kept per group ...
  double orientation_separation = 20.0;  // ... at least this far apart (deg)

  // Joint choice.
  double pair_reach = 4.6;        // O...O' within which two groups interact (A)
  double hh_reach = 2.15;         // H...H' crowding between groups (A)
  double exhaustive_limit = 3e6;  // largest number of combinations searched in full
  int restarts = 200;             // iterated conditional modes: starts (the first from the best) ...
  int sweeps = 100;               // ... and sweeps per start at most
  std::uint64_t seed = 0;         // of the random starts

  // Context rounds: after the joint choice, each group is offered one more
  // orientation, its best over its whole grid given the hydrogens the choice
  // gave its neighbours (its own energy plus the H...H' crowding), and the
  // choice is made again; the rounds stop when no group gained one. The
  // eight kept orientations of two groups that hydrogen-bond to each other
  // can hold no pair that fits, and the choice then crowds their H or swaps
  // donor and acceptor.
  int context_rounds = 3;           // at most this many searches again (0: none)
  double context_separation = 5.0;  // deg: an orientation this near one kept is not offered
};

}  // namespace kaprino
