// Trial orientations of a group: torsions about a hydroxyl's carrier bond,
// water bisectors over a sphere with turns about them, within the site symmetry.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <gemmi/math.hpp>  // for Vec3

#include "chem/group.hpp"
#include "network/network_parameters.hpp"
#include "network/orientation.hpp"
#include "network/site_symmetry.hpp"

namespace kaprino {

struct CandidateOrientations {
  // Shared between groups where the grid is the same (a water on a general
  // position: 43,200 orientations).
  std::shared_ptr<const std::vector<Orientation>> orientations;
  // False for a group on a special position whose site symmetry no
  // orientation of its kind can keep (a water on an inversion centre): its
  // trial orientations are then those of a general position.
  bool site_symmetric = true;
};

// Near-uniform directions on the unit sphere (Fibonacci lattice).
std::vector<gemmi::Vec3> sphere_directions(int count);

// The trial orientations of the groups of one structure; the grids of a
// general position are made once and shared.
class CandidateGrids {
 public:
  explicit CandidateGrids(const NetworkParameters& params) : params_(params) {}

  // bond: unit vector from the carrier atom to the hydroxyl O, if it has one.
  CandidateOrientations hydroxyl(const std::optional<gemmi::Vec3>& bond, const SiteSymmetry& site);
  CandidateOrientations water(const SiteSymmetry& site);
  CandidateOrientations of(GroupKind kind, const std::optional<gemmi::Vec3>& bond, const SiteSymmetry& site) {
    return kind == GroupKind::water ? water(site) : hydroxyl(bond, site);
  }

 private:
  NetworkParameters params_;
  std::shared_ptr<const std::vector<Orientation>> water_, sphere_;
};

}  // namespace kaprino
