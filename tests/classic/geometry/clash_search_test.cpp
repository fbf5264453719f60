// Neighbours for forbidden directions: when an image of an atom is too close
// to a trial hydrogen, and which images are left out of the question.
#include "classic/geometry/clash_search.hpp"

#include <gtest/gtest.h>

#include "classic/geometry/symmetry.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::make_structure;

struct ClashCase {
  const char* what;
  Vec3 H;  // trial hydrogen
  Vec3 A;  // acceptor
  int hit;
};

TEST(ClashSearch, DistanceLimitAndExclusions) {
  // Cell edge 9.6: a quarter of it is 2.4 in single precision, so the
  // image can sit at exactly the limit. The atom at the origin has one
  // image besides itself, (1/2, 0, 0), under the operator X+1/2,Y,Z.
  Model m;
  make_structure(m, {9.6f, 9.6f, 9.6f, 90, 90, 90}, {{"O1", {0, 0, 0}}}, {"X+1/2,Y,Z"}, 0, 0);
  EQPBRV(m, 'P');
  m.SHIFT = Vec3{};
  const Vec3 far{0.5f, 0.5f, 0.5f};
  const ClashCase cases[] = {
      {"2.3 angstrom", {0.5f, 2.3f / 9.6f, 0}, far, 1},
      {"just below 2.4", {0.5f, 0.2499f, 0}, far, 1},
      {"exactly 2.4", {0.5f, 0.25f, 0}, far, 0},
      {"within 0.1 angstrom", {0.5f, 0.005f, 0}, far, 0},
      {"image on the acceptor", {0.5f, 2.3f / 9.6f, 0}, {0.5f, 0, 0}, 0},
      {"image within 1e-4 of the acceptor", {0.5f, 2.3f / 9.6f, 0}, {0.50009f, -0.00009f, 0.00009f}, 0},
      {"acceptor 2e-4 away", {0.5f, 2.3f / 9.6f, 0}, {0.5002f, 0, 0}, 1},
      // The atom's own position is 1.92 angstrom from this hydrogen.
      {"own position", {0, 0.2f, 0}, far, 0},
  };
  for (const auto& c : cases) {
    int hit = 0;
    TRS1(m, c.H, {0, 0, 0}, c.A, hit);
    EXPECT_EQ(hit, c.hit) << c.what;
  }

  // The flag is only ever raised.
  int hit = 1;
  TRS1(m, {0, 0.2f, 0}, {0, 0, 0}, far, hit);
  EXPECT_EQ(hit, 1);
}

TEST(ClashSearch, InvertedCopiesTranslationsAndCentring) {
  // An atom at (0.1, 0, 0) in P1 with a = 9.6; the trial hydrogen 1.92
  // angstrom from (-0.1, 0, 0), from (1.1, 0, 0) or from (0.6, 0.5, 0).
  struct Case {
    const char* what;
    int ICENTR, NCELL;
    char lattice;
    Vec3 H;
    int hit;
  };
  const Case cases[] = {
      {"inverted copy", -1, 0, 'P', {-0.1f, 0.2f, 0}, 1},
      {"no inverted copy without ICENTR -1", 1, 0, 'P', {-0.1f, 0.2f, 0}, 0},
      {"lattice translation", 0, 1, 'P', {1.1f, 0.2f, 0}, 1},
      {"no lattice translation with NCELL 0", 0, 0, 'P', {1.1f, 0.2f, 0}, 0},
      {"centring translation", 0, 0, 'C', {0.6f, 0.7f, 0}, 1},
      {"no centring in a primitive lattice", 0, 0, 'P', {0.6f, 0.7f, 0}, 0},
  };
  for (const auto& c : cases) {
    Model m;
    make_structure(m, {9.6f, 9.6f, 9.6f, 90, 90, 90}, {{"O1", {0.1f, 0, 0}}}, {}, c.ICENTR, c.NCELL);
    EQPBRV(m, c.lattice);
    // As the forbidden-direction test calls it: no centring first, then
    // each centring translation, the flag cleared once.
    int hit = 0;
    m.SHIFT = Vec3{};
    TRS1(m, c.H, m.XF[1], {0.5f, 0.5f, 0.5f}, hit);
    for (int k = 1; k <= m.NCENT; ++k) {
      m.SHIFT = m.CENT[static_cast<std::size_t>(k)];
      TRS1(m, c.H, m.XF[1], {0.5f, 0.5f, 0.5f}, hit);
    }
    EXPECT_EQ(hit, c.hit) << c.what;
  }
}

TEST(ClashSearch, ObliqueTermsCanBringAnImageWithinTheShortLimit) {
  // gamma = 60: the image 0.09 angstrom from the hydrogen along a - b has
  // the axis-wise sum 2 (0.09)^2, above 0.01, but the squared distance
  // 0.0081 is below it: the image does not count.
  Model m;
  make_structure(m, {9, 9, 9, 90, 90, 60}, {{"O1", {0, 0, 0}}}, {"X+1/2,Y,Z"}, 0, 0);
  EQPBRV(m, 'P');
  m.SHIFT = Vec3{};
  int hit = 0;
  TRS1(m, {0.51f, -0.01f, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, hit);
  EXPECT_EQ(hit, 0);
  // Farther along the same direction it counts.
  TRS1(m, {0.6f, -0.1f, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, hit);
  EXPECT_EQ(hit, 1);

  // An axis-wise sum of exactly 0.01 (edge 8: d = (-0.0625, -0x1.3fbe7p-4,
  // 0), squares summing to 0.01f in single precision) passes the first
  // test, which is strict; the oblique terms then give 0.0149.
  make_structure(m, {8, 8, 8, 90, 90, 60}, {{"O1", {0.25f, 0.25f, 0.25f}}});
  hit = 0;
  DST1(m, {0, 0, 0}, m.XF[1], {0.5f, 0.5f, 0.5f}, IMat3{}, {0x1p-7f, 0x1.3fbe7p-7f, 0}, hit);
  EXPECT_EQ(hit, 1);
}

}  // namespace
}  // namespace kaprino
