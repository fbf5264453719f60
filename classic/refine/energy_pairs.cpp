// The pairs of a rotation scan that can add to its energy, and the energy
// summed over them.
#include "classic/refine/energy_pairs.hpp"

#include <algorithm>  // for std::max
#include <cmath>      // for std::exp, std::sqrt, std::isfinite

#include "classic/geometry/vector_geometry.hpp"

namespace kaprino {

namespace {

constexpr float kCutoff = 7.0f;
// The distance of a pair is a single-precision root of a single-precision
// sum: a pair measured at 7.0 lies within 7.0 (1 + 1e-6) of the entry. The
// margin covers that and the double arithmetic of the bound many times over.
constexpr double kCutoffMargin = 1e-3;

double distance(const DVec3& a, const DVec3& b) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return std::sqrt(x * x + y * y + z * z);
}

DVec3 widened(const Vec3& v) { return DVec3{v[0], v[1], v[2]}; }

// The ball that holds every position of one moving atom: centre and radius.
struct Ball {
  DVec3 centre{};
  double radius = 0.0;
  bool finite = false;
};

Ball ball_of(const std::vector<std::vector<Vec3>>& positions, std::size_t atom) {
  Ball ball;
  if (positions.empty()) return ball;
  for (const auto& set : positions)
    for (int k = 0; k < 3; ++k) ball.centre[k] += set[atom][k];
  for (double& c : ball.centre) c /= static_cast<double>(positions.size());
  for (const auto& set : positions) ball.radius = std::max(ball.radius, distance(ball.centre, widened(set[atom])));
  ball.finite = std::isfinite(ball.radius) && std::isfinite(ball.centre[0]) && std::isfinite(ball.centre[1]) &&
                std::isfinite(ball.centre[2]);
  return ball;
}

}  // namespace

EnergyPairs pairs_within_reach(const Model& m, const FragmentList& frg, const EnvironmentList& env,
                               const std::vector<std::vector<Vec3>>& positions) {
  std::vector<Ball> balls(static_cast<std::size_t>(std::max(frg.NFRG, 0)) + 1);
  for (int j = 3; j <= frg.NFRG; ++j)
    balls[static_cast<std::size_t>(j)] = ball_of(positions, static_cast<std::size_t>(j));

  EnergyPairs pairs;
  for (int i = 1; i <= env.NENV; ++i) {
    const auto ie = static_cast<std::size_t>(i);
    const std::string& env_species = m.ATSPEC[static_cast<std::size_t>(env.ENVAT[ie])];
    const DVec3 p = widened(env.ENVXO[ie]);
    for (int j = 3; j <= frg.NFRG; ++j) {
      const auto jf = static_cast<std::size_t>(j);
      const Ball& ball = balls[jf];
      // Nearest approach of any position to the entry: at least its distance
      // from the centre less the radius. Kept unless that is surely beyond
      // the cut-off (anything not finite is kept).
      const double nearest = distance(p, ball.centre) - ball.radius;
      if (ball.finite && nearest > static_cast<double>(kCutoff) + kCutoffMargin) continue;
      EnergyPair pair;
      pair.entry = i;
      pair.atom = j;
      pair.potential = pair_potential(env_species, m.ATSPEC[static_cast<std::size_t>(frg.FRGAT[jf])]);
      pair.charges = frg.FRGQ[jf] * env.ENVQ[ie];
      pair.penalty = !is_penalty_acceptor(env_species);
      pairs.push_back(pair);
    }
  }
  return pairs;
}

float ENERMOL(float HBFAC, const std::vector<Vec3>& FRGXO, const EnvironmentList& env, const EnergyPairs& pairs) {
  // The terms of each pair exactly as the full sum computes them.
  float E = 0.0f;
  for (const EnergyPair& pair : pairs) {
    const float r = DIST(env.ENVXO[static_cast<std::size_t>(pair.entry)], FRGXO[static_cast<std::size_t>(pair.atom)]);
    if (!(r >= 0.1f && r <= kCutoff)) continue;
    const float t = r - 1.8f;
    const float f = 1.0f + HBFAC * std::exp(-(2.773f * (t * t)));
    const float e = pair.potential.found ? pair_energy(pair.potential, r) : 0.0f;
    const float q = (pair.charges / r) * 331.979f * f;
    float h = 0.0f;
    if (r < 2.0f && pair.penalty) h = std::exp(10.0f * (2.0f - r)) - 1.0f;
    E = ((E + h) + q) + e;
  }
  return E;
}

}  // namespace kaprino
