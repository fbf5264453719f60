// The pairs of a rotation scan that can add to its energy: the energy over
// them is the full sum to the bit at every position of the turn, and a whole
// scan gives the same profile as with every pair measured.
#include "classic/refine/energy_pairs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>  // for std::memcpy
#include <string>
#include <vector>

#include "classic/geometry/cell.hpp"
#include "classic/geometry/search_mode.hpp"
#include "classic/model/text.hpp"
#include "classic/refine/rotation_scan.hpp"
#include "tests/classic/geometry/random_structures.hpp"

namespace kaprino {
namespace {

using testing::SearchModeScope;
using testing::SeededRandom;

std::uint32_t bits(float x) {
  std::uint32_t b = 0;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

Vec3 along(const Vec3& from, const Vec3& dir, float length) {
  const float n = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
  return Vec3{from[0] + dir[0] * (length / n), from[1] + dir[1] * (length / n), from[2] + dir[2] * (length / n)};
}

Vec3 random_direction(SeededRandom& rnd) {
  for (;;) {
    const Vec3 v{rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(-1, 1)};
    if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 0.05f) return v;
  }
}

// The positions of a turn as the scan makes them: 73 angles from -180
// degrees in steps of 5, by repeated single-precision addition.
std::vector<std::vector<Vec3>> turn_of(const FragmentList& frg) {
  DMat3 B{};
  std::vector<Vec3> local;
  Vec3 X1{};
  NEWCOO(frg.NFRG, frg.FRGXO, B, local, X1);
  std::vector<std::vector<Vec3>> out;
  const float step = 5.0f * 0.017453292f;
  for (float theta = -180.0f * 0.017453292f; theta <= 180.0f * 0.017453292f; theta = theta + step) {
    out.emplace_back();
    ROTCOO(frg.NFRG, local, theta, B, out.back(), X1);
  }
  return out;
}

TEST(EnergyPairs, TheSumOverThemIsTheFullSumAtEveryPosition) {
  const char* species[] = {"H ", "C ", "N ", "O ", "CL", "NA", "Cl", "SI", "S ", "BR"};
  std::size_t kept = 0, all = 0;
  for (unsigned seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SeededRandom rnd(seed);
    Model m;
    INIT(m);
    // A hydroxyl: carbon, oxygen, and the hydrogen that turns.
    FragmentList frg;
    frg.NFRG = 3;
    frg.ensure(3);
    const Vec3 C{rnd.uniform(-20, 20), rnd.uniform(-20, 20), rnd.uniform(-20, 20)};
    const Vec3 O = along(C, random_direction(rnd), 1.43f);
    Vec3 H = along(O, random_direction(rnd), 0.97f);
    frg.FRGXO[1] = C;
    frg.FRGXO[2] = O;
    frg.FRGXO[3] = H;
    const char* fragment_species[] = {"C ", "O ", "H "};
    for (int j = 1; j <= 3; ++j) {
      frg.FRGAT[static_cast<std::size_t>(j)] = j;
      frg.FRGQ[static_cast<std::size_t>(j)] = rnd.uniform(-0.6f, 0.6f);
      m.ATSPEC[static_cast<std::size_t>(j)] = fragment_species[j - 1];
    }
    const auto turn = turn_of(frg);

    // The environment: the axis atoms, atoms anywhere up to 12 angstrom
    // from O, and atoms 7.0 angstrom (to the rounding) from one position of
    // the turn or from the start.
    EnvironmentList env;
    const int n = rnd.integer(20, 120);
    env.ensure(n);
    m.ensure_rows(n + 3);
    for (int i = 1; i <= n; ++i) {
      const auto e = static_cast<std::size_t>(i);
      int row = i + 3;
      Vec3 x;
      if (i <= 2) {
        row = i;
        x = frg.FRGXO[e];
      } else if (rnd.chance(0.3)) {
        const Vec3& on_turn = rnd.chance(0.2) ? H : turn[static_cast<std::size_t>(rnd.integer(0, 72))][3];
        x = along(on_turn, random_direction(rnd), 7.0f + rnd.uniform(-2e-6f, 2e-6f));
      } else {
        x = along(O, random_direction(rnd), rnd.uniform(0.05f, 12.0f));
      }
      env.ENVAT[e] = row;
      env.ENVXO[e] = x;
      env.ENVQ[e] = rnd.uniform(-1.0f, 1.0f);
      if (row > 3) m.ATSPEC[static_cast<std::size_t>(row)] = species[rnd.integer(0, 9)];
    }
    env.NENV = n;
    const float HBFAC = rnd.chance(0.5) ? 1.0f : 0.0f;

    std::vector<std::vector<Vec3>> positions = turn;
    positions.push_back(frg.FRGXO);
    const EnergyPairs pairs = pairs_within_reach(m, frg, env, positions);
    kept += pairs.size();
    all += static_cast<std::size_t>(n);
    for (std::size_t k = 0; k < positions.size(); ++k)
      ASSERT_EQ(bits(ENERMOL(HBFAC, positions[k], env, pairs)), bits(ENERMOL(m, HBFAC, frg, positions[k], env)))
          << "position " << k;
  }
  // Entries beyond reach are left out.
  EXPECT_LT(kept, all * 9 / 10);
}

// A random structure with a hydroxyl group C9-O9-H9 added; returns NATOM.
int structure_with_hydroxyl(Model& m, unsigned seed, char& LATSYM) {
  const auto s = testing::make_random_structure(m, seed);
  LATSYM = s.LATSYM;
  SeededRandom rnd(seed + 99);
  const Vec3 C = to_cartesian(m, testing::random_position(rnd));
  const Vec3 O = along(C, random_direction(rnd), 1.43f);
  Vec3 dir = random_direction(rnd);
  const Vec3 H = along(O, dir, 0.97f);
  const std::array<std::pair<const char*, Vec3>, 3> added = {{{"C99", C}, {"O99", O}, {"H99", H}}};
  int n = s.NATOM;
  for (const auto& [label, xo] : added) {
    ++n;
    m.ensure_rows(n);
    const auto row = static_cast<std::size_t>(n);
    m.ATLAB[row] = fixed(label, 6);
    m.XO[row] = xo;
    m.XF[row] = to_fractional(m, xo);
    m.QAT[row] = rnd.uniform(-0.5f, 0.5f);
  }
  return n;
}

struct Scan {
  ProfileTables profile;
  ContactSet contacts;
  std::string listing;
};

Scan scan_of(unsigned seed, SearchMode mode) {
  SearchModeScope scope(mode);
  Model m;
  char LATSYM = 'P';
  int NATOM = structure_with_hydroxyl(m, seed, LATSYM);
  ScanTables tables;
  ROTH(m, 0, LATSYM, NATOM, 1.0f, {"C99", "O99", "H99"}, tables);
  return Scan{tables.profile, tables.contacts, m.LSTFILE.text()};
}

TEST(Roth, WindowedScanAsTheFullOne) {
  for (unsigned seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Scan full = scan_of(seed, SearchMode::exhaustive);
    const Scan fast = scan_of(seed, SearchMode::windowed);
    ASSERT_EQ(full.profile.NPROF, fast.profile.NPROF);
    for (int p = 1; p <= full.profile.NPROF; ++p) {
      const auto k = static_cast<std::size_t>(p);
      EXPECT_EQ(bits(full.profile.PROFX[k]), bits(fast.profile.PROFX[k])) << "point " << p;
      EXPECT_EQ(bits(full.profile.PROFY[k]), bits(fast.profile.PROFY[k])) << "point " << p;
    }
    EXPECT_EQ(full.contacts.CONLAB, fast.contacts.CONLAB);
    EXPECT_EQ(full.contacts.CONXO, fast.contacts.CONXO);
    EXPECT_EQ(full.listing, fast.listing);
  }
}

}  // namespace
}  // namespace kaprino
