// Water geometry: the hydrogen towards an acceptor and the H-O-H pair at
// 107.7 degrees, for acceptor directions closer, wider and exactly right.
#include "classic/placement/water_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "classic/model/run_stop.hpp"
#include "tests/classic/placement/reference_geometry.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::angle;
using testing::distance;
using testing::make_structure;

constexpr double kPi = 3.14159265358979323846;

// A 10 angstrom cubic cell without atoms: fractional = Cartesian / 10.
void cubic_cell(Model& m) { make_structure(m, {10.0f, 10.0f, 10.0f, 90.0f, 90.0f, 90.0f}, {}); }

void expect_fractional_of(const Model& m, const Vec3& f, const Vec3& x) {
  for (int i = 0; i < 3; ++i) {
    double sum = 0.0;
    for (int j = 0; j < 3; ++j) sum += double(m.ORTINV[i][j]) * x[j];
    EXPECT_NEAR(f[i], sum, 1e-6) << "coordinate " << i;
  }
}

TEST(Hcoo, PlacesTheHydrogenOnTheSegmentTowardsTheTarget) {
  Model m;
  cubic_cell(m);
  const Vec3 O{1.0f, 2.0f, 3.0f};
  // 2.8 angstrom along (2, 3, 6) / 7.
  const Vec3 T{1.8f, 3.2f, 5.4f};
  PointTable3 P{O, T, Vec3{9.0f, 9.0f, 9.0f}};
  Vec3 HF{}, HO{};
  HCOO(m, 0.96f, P, HF, HO);
  EXPECT_NEAR(distance(HO, O), 0.96, 1e-5);
  EXPECT_NEAR(distance(HO, T), 1.84, 1e-5);
  EXPECT_NEAR(distance(HO, O) + distance(HO, T), distance(T, O), 1e-5);  // between the two
  EXPECT_EQ(P[0], O);
  EXPECT_EQ(P[1], T);
  EXPECT_EQ(P[2], HO);
  expect_fractional_of(m, HF, HO);
}

TEST(Hcoo, TargetOnTheOxygenHasNoDirection) {
  Model m;
  cubic_cell(m);
  const Vec3 O{1.0f, 2.0f, 3.0f};
  PointTable3 P{O, O, Vec3{}};
  Vec3 HF{}, HO{};
  try {
    HCOO(m, 0.96f, P, HF, HO);
    FAIL() << "no stop";
  } catch (const DegenerateGeometry& stop) {
    EXPECT_EQ(stop.routine, "HCOO");
  }
}

// Provisional hydrogens at the bond length, symmetric about the x axis in
// the plane z = 5, the given angle apart.
struct PairCase {
  double between;  // angle between the provisional directions, degrees
  double turn;     // each hydrogen turned away from the other by this much (negative: towards it)
};

TEST(Watang, OpensOrClosesThePairTo107Point7Degrees) {
  const PairCase cases[] = {{60.0, 23.85}, {150.0, -21.15}, {107.7, 0.0}, {90.0, 8.85}};
  const float DOH = 0.96f;
  Model m;
  cubic_cell(m);
  const Vec3 O{5.0f, 5.0f, 5.0f};
  for (const PairCase& c : cases) {
    const double half = c.between / 2.0 * kPi / 180.0;
    const Vec3 P1{5.0f + float(DOH * std::cos(half)), 5.0f + float(DOH * std::sin(half)), 5.0f};
    const Vec3 P2{5.0f + float(DOH * std::cos(half)), 5.0f - float(DOH * std::sin(half)), 5.0f};
    std::array<Vec3, 2> HF{}, HO{};
    ASSERT_TRUE(WATANG(m, RAD_VALUE, DOH, PointTable3{P1, O, P2}, HF, HO)) << c.between;
    EXPECT_NEAR(distance(HO[0], O), DOH, 1e-5) << c.between;
    EXPECT_NEAR(distance(HO[1], O), DOH, 1e-5) << c.between;
    EXPECT_NEAR(angle(HO[0], O, HO[1]), 107.7, 1e-3) << c.between;
    EXPECT_NEAR(angle(P1, O, HO[0]), std::fabs(c.turn), 1e-3) << c.between;
    EXPECT_NEAR(angle(P2, O, HO[1]), std::fabs(c.turn), 1e-3) << c.between;
    // Outwards or inwards: the angle to the other provisional direction.
    EXPECT_NEAR(angle(HO[0], O, P2), c.between + c.turn, 1e-3) << c.between;
    EXPECT_NEAR(HO[0][2], 5.0f, 1e-6) << c.between;
    EXPECT_NEAR(HO[1][2], 5.0f, 1e-6) << c.between;
    expect_fractional_of(m, HF[0], HO[0]);
    expect_fractional_of(m, HF[1], HO[1]);
  }
}

TEST(Watang, RefusesCoincidentAndOppositeDirections) {
  Model m;
  cubic_cell(m);
  const Vec3 O{5.0f, 5.0f, 5.0f};
  const Vec3 P{6.0f, 5.0f, 5.0f};
  const Vec3 Q{4.0f, 5.0f, 5.0f};  // the oxygen is exactly their midpoint
  const Vec3 untouched{-7.0f, -7.0f, -7.0f};
  const PointTable3 tables[] = {{P, O, P}, {P, O, Q}};
  for (const PointTable3& t : tables) {
    std::array<Vec3, 2> HF{untouched, untouched}, HO{untouched, untouched};
    EXPECT_FALSE(WATANG(m, RAD_VALUE, 0.96f, t, HF, HO));
    EXPECT_EQ(HF[0], untouched);
    EXPECT_EQ(HO[1], untouched);
  }
}

}  // namespace
}  // namespace kaprino
