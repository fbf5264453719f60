// The operations within reach of a search centre: every image that a test by
// the cell metric or by the Cartesian distance can accept is visited, in the
// order and with the very operations of the plain enumeration.
#include "classic/geometry/operation_window.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "classic/geometry/cell.hpp"
#include "classic/geometry/operations.hpp"
#include "classic/geometry/symmetry.hpp"
#include "tests/classic/geometry/random_structures.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::make_random_structure;
using testing::make_structure;
using testing::SeededRandom;

struct Operation {
  IMat3 R{};
  Vec3 V{};
  bool operator==(const Operation& o) const { return R == o.R && V == o.V; }
};

std::vector<Operation> every_operation(const Model& m) {
  std::vector<Operation> out;
  for_each_operation(m, [&](const IMat3& R, const Vec3& V) { out.push_back({R, V}); });
  return out;
}

std::vector<Operation> operations_within(const Model& m, const Vec3& X, const SearchReach& reach) {
  std::vector<Operation> out;
  for_each_operation_within(m, X, reach, [&](const IMat3& R, const Vec3& V) { out.push_back({R, V}); });
  return out;
}

// The distance of the image from the centre as the searches by the cell
// metric compute it (a sum of squares up to 0.01 stands for its root).
float metric_distance(const Model& m, const Vec3& centre, const Vec3& Y) {
  const Vec3 d = cell_difference(m, centre, Y);
  const float s = metric_square(m, d, axis_sum_of_squares(d));
  return s > 0.01f ? std::sqrt(s) : s;
}

// The distance as the hydrogen-bond table computes it, from ORTM times the image.
float cartesian_distance(const Model& m, const Vec3& xo, const Vec3& Y) {
  const Vec3 z = to_cartesian(m, Y);
  const float dx = xo[0] - z[0], dy = xo[1] - z[1], dz = xo[2] - z[2];
  return std::sqrt((dx * dx + dy * dy) + dz * dz);
}

// `part` visits a subsequence of `all` (the same operations, bit for bit,
// in the same order) that holds every operation of `all` whose image of X
// lies within radius by `distance`.
template <class Distance>
void expect_complete_subsequence(const std::vector<Operation>& all, const std::vector<Operation>& part, const Vec3& X,
                                 float radius, Distance distance) {
  std::size_t next = 0;
  for (const Operation& op : all) {
    const bool visited = next < part.size() && part[next] == op;
    if (visited) ++next;
    if (!visited && distance(image_of(op.R, op.V, X)) <= radius) {
      ADD_FAILURE() << "image within " << radius << " passed over";
      return;
    }
  }
  EXPECT_EQ(next, part.size()) << "operations out of order or not in the plain enumeration";
}

constexpr float kRadii[] = {2.4f, 3.5f, 3.8f, 4.0f};

TEST(OperationWindow, VisitsEveryImageWithinReachInTheOrderOfThePlainEnumeration) {
  for (unsigned seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Model m;
    const auto structure = make_random_structure(m, seed);
    SeededRandom rnd(seed + 7919);
    for (int shift = 0; shift <= m.NCENT; ++shift) {
      m.SHIFT = shift == 0 ? Vec3{} : m.CENT[static_cast<std::size_t>(shift)];
      const std::vector<Operation> all = every_operation(m);
      for (int atom = 1; atom <= 3; ++atom) {
        const Vec3 X = m.XF[static_cast<std::size_t>(atom)];
        // Centres at the atoms of the table and anywhere else.
        const Vec3 centre = rnd.chance(0.5) ? m.XF[static_cast<std::size_t>(rnd.integer(1, structure.NATOM))]
                                            : testing::random_position(rnd);
        const Vec3 centre_xo = to_cartesian(m, centre);
        for (const float radius : {kRadii[rnd.integer(0, 1)], kRadii[rnd.integer(2, 3)]}) {
          expect_complete_subsequence(all, operations_within(m, X, metric_reach(m, centre, radius)), X, radius,
                                      [&](const Vec3& Y) { return metric_distance(m, centre, Y); });
          expect_complete_subsequence(all, operations_within(m, X, cartesian_reach(m, centre_xo, radius)), X, radius,
                                      [&](const Vec3& Y) { return cartesian_distance(m, centre_xo, Y); });
        }
      }
    }
  }
}

TEST(OperationWindow, ImagesOnTheEdgeOfTheRadiusAreVisited) {
  // The atom is placed so that one chosen operation brings its image to the
  // radius itself, up to the rounding of single precision, in a random
  // direction; every image the distance test accepts must be visited.
  int on_the_edge = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Model m;
    make_random_structure(m, seed, 2);
    SeededRandom rnd(seed + 104729);
    const std::vector<Operation> all = every_operation(m);
    const Operation& op = all[static_cast<std::size_t>(rnd.integer(0, static_cast<int>(all.size()) - 1))];
    const float radius = kRadii[rnd.integer(0, 3)];
    const Vec3 centre = testing::random_position(rnd);

    // A Cartesian direction of length radius, made fractional, from the
    // centre: the image wanted; then the atom that op takes there. Half of
    // the directions are those of the reciprocal axes, along which the image
    // reaches farthest along one cell axis: the edge of the window itself.
    Vec3 dir{rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(-1, 1)};
    if (rnd.chance(0.5)) {
      const Vec3& reciprocal = m.ORTINV[static_cast<std::size_t>(rnd.integer(0, 2))];
      const float sign = rnd.chance(0.5) ? 1.0f : -1.0f;
      dir = Vec3{sign * reciprocal[0], sign * reciprocal[1], sign * reciprocal[2]};
    }
    const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    if (len < 0.1f) continue;
    for (float& c : dir) c *= radius / len;
    const Vec3 df = to_fractional(m, dir);
    const Vec3 target{centre[0] + df[0], centre[1] + df[1], centre[2] + df[2]};
    // R X = target - V by the integer inverse R^(k-1), R^k = 1 for some k <= 6.
    IMat3 inverse{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    IMat3 power = op.R;
    for (int k = 0; k < 6 && power != IMat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; ++k) {
      inverse = power;
      IMat3 next{};
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          for (int l = 0; l < 3; ++l) next[r][c] += power[r][l] * op.R[l][c];
      power = next;
    }
    Vec3 X{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) X[r] += static_cast<float>(inverse[r][c]) * (target[c] - op.V[c]);
    if (std::fabs(metric_distance(m, centre, image_of(op.R, op.V, X)) - radius) < 1e-4f) ++on_the_edge;

    expect_complete_subsequence(all, operations_within(m, X, metric_reach(m, centre, radius)), X, radius,
                                [&](const Vec3& Y) { return metric_distance(m, centre, Y); });
    const Vec3 centre_xo = to_cartesian(m, centre);
    expect_complete_subsequence(all, operations_within(m, X, cartesian_reach(m, centre_xo, radius)), X, radius,
                                [&](const Vec3& Y) { return cartesian_distance(m, centre_xo, Y); });
  }
  // Most of the cases do put an image on the edge.
  EXPECT_GT(on_the_edge, 150);
}

TEST(OperationWindow, WithoutASafeBoundEveryOperationIsVisited) {
  Model m;
  // All angles near 120 degrees: the cell is almost flat, its metric too
  // ill-conditioned for a bound on the rounding.
  make_structure(m, {5, 6, 7, 119.9f, 119.9f, 119.9f}, {{"O1", {0.1f, 0.2f, 0.3f}}}, {"-X,Y+1/2,-Z"}, -1, 2);
  EQPBRV(m, 'C');
  EXPECT_FALSE(metric_reach(m, Vec3{}, 4.0f).bounded);
  EXPECT_EQ(operations_within(m, m.XF[1], metric_reach(m, Vec3{}, 4.0f)), every_operation(m));

  // A centre or an atom position that is not a number.
  make_structure(m, {5, 6, 7, 90, 90, 90}, {{"O1", {0.1f, 0.2f, 0.3f}}}, {"-X,Y+1/2,-Z"}, -1, 1);
  EQPBRV(m, 'P');
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(metric_reach(m, Vec3{nan, 0, 0}, 4.0f).bounded);
  EXPECT_FALSE(cartesian_reach(m, Vec3{0, nan, 0}, 4.0f).bounded);
  EXPECT_EQ(operations_within(m, Vec3{0, 0, nan}, metric_reach(m, Vec3{}, 4.0f)), every_operation(m));

  // NCELL below 0 gives no operation, as the plain enumeration.
  m.NCELL = -1;
  EXPECT_TRUE(operations_within(m, m.XF[1], metric_reach(m, Vec3{}, 4.0f)).empty());
}

TEST(OperationWindow, FarImagesArePassedOver) {
  // P1 with NCELL 3 in a 10 angstrom cube: around the atom's own position
  // only the zero translation is within 4 angstrom; 342 of the 343 are
  // passed over.
  Model m;
  make_structure(m, {10, 10, 10, 90, 90, 90}, {{"O1", {0.5f, 0.5f, 0.5f}}}, {}, 1, 3);
  EQPBRV(m, 'P');
  const auto visited = operations_within(m, m.XF[1], metric_reach(m, m.XF[1], 4.0f));
  ASSERT_EQ(visited.size(), 1u);
  EXPECT_EQ(visited[0].V, (Vec3{0, 0, 0}));
  EXPECT_EQ(every_operation(m).size(), 343u);
  EXPECT_EQ(operation_count(m), 343);
}

}  // namespace
}  // namespace kaprino
