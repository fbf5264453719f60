// The energy of one orientation of a group where it sits: a hydrogen bond
// per H to its best acceptor, repulsions, bonded metals, the group's own images.
#pragma once

#include <vector>

#include <gemmi/math.hpp>  // for Transform, Vec3

#include "chem/group.hpp"
#include "network/acceptors.hpp"
#include "network/network_parameters.hpp"
#include "network/orientation.hpp"

namespace kaprino {

// The acceptor an H bonds to: index into GroupSurroundings::acceptors (-1:
// none), and its term weight * ((1 - cos(O-H...A)) / 2)^power, 0 to 1.
struct AcceptorChoice {
  int acceptor = -1;
  double strength = 0.0;
};

// Scores orientations of one group, H at the scoring O-H length; the
// geometry of the surroundings is laid out once for the many orientations.
class GroupEnergy {
 public:
  // own_images: Cartesian maps that carry the group onto its symmetry
  // images near it (not onto itself).
  GroupEnergy(const GroupSurroundings& surroundings, std::vector<gemmi::Transform> own_images,
              const NetworkParameters& params);

  double energy(const Orientation& o) const;
  std::vector<double> energies(const std::vector<Orientation>& orientations) const;
  AcceptorChoice best_acceptor(const gemmi::Vec3& direction) const;
  // A cheap upper bound of best_acceptor(u).strength.
  double hydrogen_bond_ceiling(const gemmi::Vec3& u) const;
  // A lower bound of energy(o): the hydrogen bonds at their ceiling, no
  // penalty (every other term is one).
  double energy_floor(const Orientation& o) const;

 private:
  struct AcceptorSite {
    gemmi::Vec3 offset;  // from the O
    double distance_sq;
    double weight;
    int index;         // in GroupSurroundings::acceptors
    gemmi::Vec3 unit;  // O -> A
    // The term at the upper edge of each of ceiling_steps equal steps of
    // u . unit over [-1, 1] (the term grows with it); empty: bounded by weight.
    std::vector<double> ceiling;
  };
  struct NearAtom {
    gemmi::Vec3 offset;
    double distance_sq;
    double reach;
    double factor;  // k * occupancy
  };
  double hydrogen_energy(const gemmi::Vec3& u) const;
  static constexpr int ceiling_steps = 2048;

  NetworkParameters params_;
  double metal_angle_ = 0.0;  // rad
  double metal_cosine_ = 0.0;
  std::vector<AcceptorSite> acceptors_;  // strongest first
  std::vector<NearAtom> repulsions_;
  std::vector<gemmi::Vec3> metals_;  // unit O -> M
  std::vector<gemmi::Transform> own_images_;
  gemmi::Vec3 oxygen_;
};

}  // namespace kaprino
