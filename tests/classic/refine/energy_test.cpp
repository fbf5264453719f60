// Non-bonded energy: the pair potential table, the screened Coulomb term, the
// short-range penalty and the sum over fragment and environment.
#include "classic/refine/energy.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "classic/model/fortran_format.hpp"

namespace kaprino {
namespace {

TEST(Enerpot, WorkedPairEnergies) {
  struct Case {
    const char* s1;
    const char* s2;
    float r;
    const char* printed;  // F8.4
  };
  const Case cases[] = {
      {"H ", "H ", 2.5f, " -0.0110"},
      {"O ", "H ", 2.0f, "  2.7383"},
      {"C ", "H ", 3.0f, " -0.0312"},
  };
  for (const Case& c : cases) {
    float e = 0.0f;
    int ierr = -1;
    ENERPOT(c.s1, c.s2, c.r, e, ierr);
    EXPECT_EQ(ierr, 0) << c.s1 << c.s2;
    EXPECT_EQ(fmt_f(e, 8, 4), c.printed) << c.s1 << c.s2;
    // Mixed parameters do not depend on the order of the pair.
    float swapped = 0.0f;
    ENERPOT(c.s2, c.s1, c.r, swapped, ierr);
    EXPECT_EQ(swapped, e) << c.s1 << c.s2;
  }
}

TEST(Enerpot, SameSpeciesUsesTheRowAndTheRepulsionOfItsOwnC) {
  // H-H: A exp(-B r) - C / r^6 + D / r^12 with A 4900, B 4.29, C 29, D 2.
  const float r = 1.0f;
  float e = 0.0f;
  int ierr = -1;
  ENERPOT("H ", "H ", r, e, ierr);
  EXPECT_FLOAT_EQ(e, 4900.0f * std::exp(-4.29f) - 29.0f + 2.0f);
}

TEST(Enerpot, CodesOutsideTheTableAreReportedAndLeaveTheEnergy) {
  struct Case {
    const char* s1;
    const char* s2;
  };
  // Exact two-character comparison: no case folding.
  const Case cases[] = {{"NA", "H "}, {"H ", "ZN"}, {"Cl", "H "}, {"h ", "H "}, {" H", "O "}, {"  ", "C "}};
  for (const Case& c : cases) {
    float e = 123.0f;
    int ierr = 0;
    ENERPOT(c.s1, c.s2, 2.0f, e, ierr);
    EXPECT_EQ(ierr, 1) << c.s1 << "|" << c.s2;
    EXPECT_EQ(e, 123.0f) << c.s1 << "|" << c.s2;
  }
}

TEST(Enerpot, EveryTableCodeIsFound) {
  for (const char* code : {"H ", "C ", "N ", "O ", "F ", "SI", "P ", "S ", "CL", "FE", "BR", "SN", "I ", "PB"}) {
    float e = 0.0f;
    int ierr = 1;
    ENERPOT(code, "H ", 3.0f, e, ierr);
    EXPECT_EQ(ierr, 0) << code;
    EXPECT_TRUE(std::isfinite(e)) << code;
  }
}

TEST(Enerpot, NoDistanceSetsNothing) {
  for (float r : {0.0f, -1.0f}) {
    float e = 5.0f;
    int ierr = 7;
    ENERPOT("H ", "H ", r, e, ierr);
    EXPECT_EQ(e, 5.0f);
    EXPECT_EQ(ierr, 7);
  }
}

TEST(Enerpot, AcceptorCodesAreCaseSensitive) {
  for (const char* code : {"O ", "N ", "F ", "S ", "SI", "Si", "P ", "CL", "Cl", "BR", "Br", "I "})
    EXPECT_TRUE(is_penalty_acceptor(code)) << code;
  for (const char* code : {"H ", "C ", "FE", "SN", "PB", "NA", "ZN", "o ", "cl", " O", "  "})
    EXPECT_FALSE(is_penalty_acceptor(code)) << code;
}

// A moving H (fragment entry 3, atom 3) at the origin; the axis atoms 1 and
// 2 far away; environment entries are atoms 4, 5, ... on the x axis.
struct PairScene {
  Model m;
  FragmentList frg;
  EnvironmentList env;

  explicit PairScene(float q_moving = 0.0f) {
    INIT(m);
    m.ATSPEC[1] = "C ";
    m.ATSPEC[2] = "O ";
    m.ATSPEC[3] = "H ";
    frg.NFRG = 3;
    frg.ensure(3);
    frg.FRGAT = {0, 1, 2, 3};
    frg.FRGQ = {0.0f, 0.0f, 0.0f, q_moving};
    frg.FRGXO = {Vec3{}, Vec3{50, 0, 0}, Vec3{50, 1, 0}, Vec3{0, 0, 0}};
  }
  void add(const std::string& species, float x, float q = 0.0f) {
    const int atom = 4 + env.NENV;
    m.ATSPEC[static_cast<std::size_t>(atom)] = species;
    ++env.NENV;
    env.ensure(env.NENV);
    env.ENVAT[static_cast<std::size_t>(env.NENV)] = atom;
    env.ENVQ[static_cast<std::size_t>(env.NENV)] = q;
    env.ENVXO[static_cast<std::size_t>(env.NENV)] = Vec3{x, 0, 0};
  }
  float energy(float HBFAC) const { return ENERMOL(m, HBFAC, frg, frg.FRGXO, env); }
};

TEST(Enermol, CoulombTermIsEnhancedAtHydrogenBondLength) {
  // "Cl" is an acceptor but has no potential row: the Coulomb term alone.
  struct Case {
    float hbfac;
    const char* printed;  // F9.3
  };
  for (const Case& c : {Case{0.0f, "  -44.264"}, Case{1.0f, "  -88.528"}}) {
    PairScene s(0.4f);
    s.add("Cl", 1.8f, -0.6f);
    EXPECT_EQ(fmt_f(s.energy(c.hbfac), 9, 3), c.printed) << c.hbfac;
  }
}

TEST(Enermol, ScreeningSquaresTheOffsetBeforeScaling) {
  // exp(-(2.773 (t t))) and exp((-2.773 t) t) round differently in single
  // precision at these distances; the energy must follow the first.
  for (const float r : {2.00999928f, 2.08299398f, 2.11599159f}) {
    PairScene s(0.4f);
    s.add("Cl", r, -0.6f);
    const float t = r - 1.8f;
    const float squared_first = 1.0f + 1.0f * std::exp(-(2.773f * (t * t)));
    const float scaled_first = 1.0f + 1.0f * std::exp(-2.773f * t * t);
    const float expected = ((0.4f * -0.6f) / r) * 331.979f * squared_first;
    ASSERT_NE(expected, ((0.4f * -0.6f) / r) * 331.979f * scaled_first) << r;
    EXPECT_EQ(s.energy(1.0f), expected) << r;
  }
}

TEST(Enermol, ShortRangePenaltyOnlyForNonAcceptors) {
  float e_ch = 0.0f, e_oh = 0.0f;
  int ierr = 0;
  ENERPOT("C ", "H ", 1.9f, e_ch, ierr);
  ENERPOT("O ", "H ", 1.9f, e_oh, ierr);
  struct Case {
    const char* species;
    float r;
    float expected;
  };
  const Case cases[] = {
      {"ZN", 1.5f, 147.41316f},  // penalty alone: no potential row, no charges
      {"ZN", 1.9f, 1.7182817f},
      {"ZN", 2.0f, 0.0f},  // the penalty ends strictly below 2
      {"C ", 1.9f, 1.7182817f + e_ch},
      {"O ", 1.9f, e_oh},  // acceptor: no penalty
      {"Cl", 1.5f, 0.0f},  // acceptor, and not in the potential table
      {"Si", 1.5f, 0.0f},
  };
  for (const Case& c : cases) {
    PairScene s;
    s.add(c.species, c.r);
    // The distance comes back from the coordinates, within a few units of
    // the last place.
    EXPECT_NEAR(s.energy(1.0f), c.expected, 2e-6f * (1.0f + std::fabs(c.expected))) << c.species << " at " << c.r;
  }
}

TEST(Enermol, DistanceWindowIsInclusiveAtSevenAngstrom) {
  // Charges +1 and +1: 331.979 / r with no enhancement.
  struct Case {
    float x;
    float expected;
  };
  const Case cases[] = {
      {7.0f, 331.979f / 7.0f},
      {7.001f, 0.0f},
      {0.05f, 0.0f},  // 0.0025 by the short-vector rule: below 0.1
      {0.0f, 0.0f},   // on the moving atom
  };
  for (const Case& c : cases) {
    PairScene s(1.0f);
    s.add("NA", c.x, 1.0f);
    EXPECT_FLOAT_EQ(s.energy(0.0f), c.expected) << c.x;
  }
}

TEST(Enermol, SumsEveryEnvironmentEntryWithTheMovingAtomOnly) {
  PairScene s(0.3f);
  s.add("O ", 2.7f, -0.5f);
  s.add("C ", -3.2f, 0.1f);
  s.add("H ", 1.7f, 0.2f);
  s.add("ZN", 9.0f, 2.0f);  // beyond 7 angstrom
  float sum = 0.0f;
  for (int i = 1; i <= 3; ++i) {
    PairScene one(0.3f);
    one.add(s.m.ATSPEC[static_cast<std::size_t>(3 + i)], s.env.ENVXO[static_cast<std::size_t>(i)][0],
            s.env.ENVQ[static_cast<std::size_t>(i)]);
    sum += one.energy(0.5f);
  }
  EXPECT_FLOAT_EQ(s.energy(0.5f), sum);

  // An environment entry next to the axis atoms but far from the moving atom
  // adds nothing: fragment entries 1 and 2 are never summed.
  PairScene axis(0.3f);
  axis.env.NENV = 1;
  axis.env.ensure(1);
  axis.env.ENVAT[1] = 1;
  axis.env.ENVQ[1] = -1.0f;
  axis.env.ENVXO[1] = Vec3{50, 0.5f, 0};
  EXPECT_EQ(axis.energy(1.0f), 0.0f);
}

TEST(Enermol, WithoutChargesTheEnhancementFactorDoesNotMatter) {
  PairScene s;
  s.add("O ", 1.8f);
  s.add("C ", -1.9f);
  s.add("NA", 0.0f);
  s.frg.FRGXO[3] = Vec3{0.0f, 0.3f, 0.0f};
  const float e0 = s.energy(0.0f);
  EXPECT_EQ(s.energy(1.0f), e0);
  EXPECT_EQ(s.energy(25.0f), e0);
  EXPECT_NE(e0, 0.0f);
}

TEST(Enermol, NoEnvironmentWithinReachGivesZero) {
  PairScene s(1.0f);
  s.add("O ", 7.5f, -1.0f);
  s.add("C ", -12.0f, 1.0f);
  EXPECT_EQ(s.energy(1.0f), 0.0f);
  PairScene empty(1.0f);
  EXPECT_EQ(empty.energy(1.0f), 0.0f);
}

}  // namespace
}  // namespace kaprino
