// The energy of one orientation of a group where it sits: a hydrogen bond
// per H to its best acceptor, repulsions, bonded metals, the group's own images.
#include "network/group_energy.hpp"

#include <algorithm>  // for max, min, stable_sort
#include <cmath>      // for acos, cos, fabs, pow, sqrt
#include <utility>    // for move

namespace kaprino {

namespace {

const double pi = std::acos(-1.0);

double power(double x, double n) { return n == 3.0 ? x * x * x : std::pow(x, n); }

}  // namespace

GroupEnergy::GroupEnergy(const GroupSurroundings& surroundings, std::vector<gemmi::Transform> own_images,
                         const NetworkParameters& params)
    : params_(params),
      metal_angle_(params.metal_angle * pi / 180.0),
      metal_cosine_(std::cos(metal_angle_)),
      own_images_(std::move(own_images)),
      oxygen_(surroundings.oxygen) {
  const double d = params.scoring_oh;
  for (size_t i = 0; i < surroundings.acceptors.size(); ++i) {
    const Acceptor& a = surroundings.acceptors[i];
    const gemmi::Vec3 v = a.image.pos - surroundings.oxygen;
    AcceptorSite site{v, v.length_sq(), a.weight, static_cast<int>(i), v.normalized(), {}};
    // The angle at H grows steadily with u . unit only when A lies beyond
    // the H; an acceptor nearer than that is bounded by its weight. The
    // margins keep the steps' values above the term despite rounding.
    const double distance = v.length();
    if (distance > d + 0.05) {
      for (int k = 1; k <= ceiling_steps; ++k) {
        const double t = distance * std::min(1.0, -1.0 + 2.0 * k / ceiling_steps + 1e-9);
        const double c = (d - t) / std::sqrt(site.distance_sq - 2.0 * d * t + d * d);
        site.ceiling.push_back(
            std::min(a.weight, a.weight * power((1.0 - c) / 2.0, params.angle_power) * (1.0 + 1e-9) + 1e-12));
      }
    }
    acceptors_.push_back(site);
  }
  // strongest first: a term never exceeds its acceptor's weight
  std::stable_sort(acceptors_.begin(), acceptors_.end(),
                   [](const AcceptorSite& a, const AcceptorSite& b) { return a.weight > b.weight; });
  for (const RepulsionSite& r : surroundings.repulsions) {
    gemmi::Vec3 v = r.pos - surroundings.oxygen;
    repulsions_.push_back(NearAtom{v, v.length_sq(), r.reach, params.repulsion * r.occupancy});
  }
  for (const gemmi::Position& m : surroundings.metals) metals_.push_back((m - surroundings.oxygen).normalized());
}

AcceptorChoice GroupEnergy::best_acceptor(const gemmi::Vec3& u) const {
  // H = O + d u; with A - O = v: cos(O-H...A) = (d - u.v) / |v - d u|.
  const double d = params_.scoring_oh;
  AcceptorChoice best;
  for (const AcceptorSite& a : acceptors_) {
    if (a.weight < best.strength) break;
    const double t = u.dot(a.offset);
    const double c = (d - t) / std::sqrt(a.distance_sq - 2.0 * d * t + d * d);
    const double f = a.weight * power((1.0 - c) / 2.0, params_.angle_power);
    if (f > best.strength || (f == best.strength && f > 0 && a.index < best.acceptor)) {
      best.strength = f;
      best.acceptor = a.index;
    }
  }
  return best;
}

double GroupEnergy::hydrogen_bond_ceiling(const gemmi::Vec3& u) const {
  double ceiling = 0.0;
  for (const AcceptorSite& a : acceptors_) {
    if (a.weight <= ceiling) break;
    double f = a.weight;
    if (!a.ceiling.empty()) {
      const int step = static_cast<int>((u.dot(a.unit) + 1.0) * (0.5 * ceiling_steps));
      f = a.ceiling[std::max(0, std::min(ceiling_steps - 1, step))];
    }
    ceiling = std::max(ceiling, f);
  }
  return ceiling;
}

double GroupEnergy::energy_floor(const Orientation& o) const {
  double e = 0.0;
  for (int k = 0; k < o.hydrogens; ++k) e -= hydrogen_bond_ceiling(o.h[k]);
  return e;
}

double GroupEnergy::hydrogen_energy(const gemmi::Vec3& u) const {
  const double d = params_.scoring_oh;
  double e = -best_acceptor(u).strength;
  for (const NearAtom& x : repulsions_) {
    const double d_sq = x.distance_sq - 2.0 * d * u.dot(x.offset) + d * d;
    if (d_sq < x.reach * x.reach) {
      const double over = x.reach - std::sqrt(std::max(0.0, d_sq));
      e += x.factor * over * over;
    }
  }
  for (const gemmi::Vec3& m : metals_) {
    const double c = u.dot(m);
    if (c > metal_cosine_) {  // M-O-H below the metal angle
      const double angle = std::acos(std::min(1.0, c));
      e += params_.metal_angle_force * (metal_angle_ - angle) * (metal_angle_ - angle);
    }
  }
  return e;
}

double GroupEnergy::energy(const Orientation& o) const {
  double e = 0.0;
  for (int k = 0; k < o.hydrogens; ++k) e += hydrogen_energy(o.h[k]);
  if (o.hydrogens == 2 && !metals_.empty()) {
    // the metal in the plane that bisects H-O-H
    const gemmi::Vec3 p = (o.h[0] - o.h[1]).normalized();
    for (const gemmi::Vec3& m : metals_) e += params_.metal_plane * p.dot(m) * p.dot(m);
  }
  const double d = params_.scoring_oh;
  const double reach = params_.hh_reach;
  for (const gemmi::Transform& t : own_images_) {
    const gemmi::Vec3 shift = oxygen_ - t.apply(oxygen_);
    for (int a = 0; a < o.hydrogens; ++a)
      for (int b = 0; b < o.hydrogens; ++b) {
        const gemmi::Vec3 delta = shift + d * (o.h[a] - t.mat.multiply(o.h[b]));
        const double d_sq = delta.length_sq();
        if (d_sq < reach * reach) {
          const double over = reach - std::sqrt(d_sq);
          e += params_.own_image_factor * params_.repulsion * over * over;
        }
      }
  }
  return e;
}

std::vector<double> GroupEnergy::energies(const std::vector<Orientation>& orientations) const {
  std::vector<double> out;
  out.reserve(orientations.size());
  for (const Orientation& o : orientations) out.push_back(energy(o));
  return out;
}

}  // namespace kaprino
