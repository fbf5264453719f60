// Neighbours under lattice translations: which images of an atom are listed
// as acceptor candidates around a centre, in which order and how; and the
// three searches on a real structure.
#include "classic/geometry/neighbours.hpp"

#include <gtest/gtest.h>

#include <algorithm>  // for std::count
#include <cmath>      // for std::sqrt
#include <iterator>   // for std::size
#include <string>
#include <utility>  // for std::pair
#include <vector>

#include "classic/geometry/clash_search.hpp"
#include "classic/geometry/contacts.hpp"
#include "classic/geometry/symmetry.hpp"
#include "classic/model/text.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::make_structure;

// Cells with edges and fractions that are exact in binary, and distances
// along one axis only, so that the cosines of the 90-degree angles (not
// exactly zero in single precision) multiply zeros.

// The image list of one candidate atom XQ around XC, with the operators of
// the model decoded for a primitive lattice.
std::vector<Image> images_of(Model& m, const std::string& label, const Vec3& XC, const Vec3& XQ, int ISPEC = 0) {
  EQPBRV(m, 'P');
  m.XC = XC;
  m.XQ = XQ;
  m.SHIFT = Vec3{};
  std::vector<Image> images;
  TRSL(m, ISPEC, label, images);
  return images;
}

TEST(Neighbours, LatticeTranslatesInP1) {
  Model m;
  // NCELL 0: the identity alone, which always gives the atom itself.
  make_structure(m, {3.25f, 10, 10, 90, 90, 90}, {{"O1", {0, 0, 0}}}, {}, 0, 0);
  EXPECT_TRUE(images_of(m, "O1", {0, 0, 0}, {0, 0, 0}).empty());

  // NCELL 1: 27 translates; the centre's own translates along a are at
  // 3.25 angstrom, t1 outermost.
  make_structure(m, {3.25f, 10, 10, 90, 90, 90}, {{"O1", {0, 0, 0}}}, {}, 0, 1);
  const auto images = images_of(m, "O1", {0, 0, 0}, {0, 0, 0});
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].label, "O1\"   ");
  EXPECT_EQ(images[0].text, fixed("+X-1,+Y,+Z", 38));
  EXPECT_EQ(images[0].xf, (Vec3{-1, 0, 0}));
  EXPECT_EQ(images[0].dist, 3.25f);
  EXPECT_EQ(images[1].text, fixed("+X+1,+Y,+Z", 38));
  EXPECT_EQ(images[1].xf, (Vec3{1, 0, 0}));
  EXPECT_EQ(images[1].dist, 3.25f);
}

struct WindowCase {
  const char* label;
  float distance;  // of the one translate (-1, 0, 0) from the centre, a = 8: exact in binary
  bool listed;
};

TEST(Neighbours, AcceptorWindows) {
  const WindowCase cases[] = {
      // 3.5 is met exactly (the chlorine witnesses it); the limits are strict.
      {"CL1", 3.625f, true}, {"O1", 3.625f, false},   {"O1", 3.5f, false}, {"CL1", 3.5f, true}, {"O1", 3.4375f, true},
      {"N1", 3.4375f, true}, {"F1", 3.4375f, true},   {"N1", 3.5f, false}, {"S1", 3.75f, true}, {"BR1", 3.75f, true},
      {"I1", 3.75f, true},   {"CL1", 3.8125f, false}, {"C1", 2.0f, false}, {"H1", 2.0f, false}, {"AL1", 2.0f, false},
  };
  for (const auto& c : cases) {
    Model m;
    make_structure(m, {8, 20, 20, 90, 90, 90}, {{c.label, {0, 0, 0}}}, {}, 0, 1);
    // The candidate lies at 8 - distance along a; its translate by -a at
    // the given distance from the origin.
    const float x = 1.0f - c.distance / 8.0f;
    const auto images = images_of(m, c.label, {0, 0, 0}, {x, 0, 0});
    ASSERT_EQ(images.size(), c.listed ? 1u : 0u) << c.label << " at " << c.distance;
    if (c.listed) {
      EXPECT_EQ(images[0].dist, c.distance) << c.label;
    }
  }
}

TEST(Neighbours, OnlyAnAxisWiseSumBelow0p01SitsOnTheCentre) {
  // The single image T (rotation zero) around the origin, edge 8, gamma 60:
  // d = (-0.0625, -0x1.3fbe7p-4, 0), whose squares sum to exactly 0.01f in
  // single precision, is kept (strict test) and listed at 0.122 angstrom.
  Model m;
  make_structure(m, {8, 8, 8, 90, 90, 60}, {{"O1", {0.25f, 0.25f, 0.25f}}});
  m.XC = {0, 0, 0};
  m.XQ = m.XF[1];
  std::vector<Image> images;
  DSTN(m, 0, IMat3{}, {0x1p-7f, 0x1.3fbe7p-7f, 0}, "O1", images);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_NEAR(images[0].dist, 0.122f, 1e-3f);
  // Just below, it is rejected.
  DSTN(m, 0, IMat3{}, {0x1p-7f, 0x1.3fbe6p-7f, 0}, "O1", images);
  EXPECT_EQ(images.size(), 1u);
}

TEST(Neighbours, LabelMarkReplacesTheFirstBlank) {
  const char* const cases[][2] = {
      {"O1", "O1\"   "},
      {"O1234A", "O1234A"},
      {"O12 A", "O12\"A "},
  };
  for (const auto& c : cases) {
    Model m;
    make_structure(m, {3.25f, 10, 10, 90, 90, 90}, {{c[0], {0, 0, 0}}}, {}, 0, 1);
    const auto images = images_of(m, m.ATLAB[1], {0, 0, 0}, {0, 0, 0});
    ASSERT_EQ(images.size(), 2u) << c[0];
    EXPECT_EQ(images[0].label, c[1]);
  }
}

TEST(Neighbours, InvertedCopyFollowsEachOperationAndAnAtomOnTheCentreIsNotItsOwnImage) {
  Model m;
  make_structure(m, {3.25f, 10, 10, 90, 90, 90}, {{"O1", {0, 0, 0}}}, {}, -1, 1);
  const auto images = images_of(m, "O1", {0, 0, 0}, {0, 0, 0});
  const char* const texts[] = {"+X-1,+Y,+Z", "-X-1,-Y,-Z", "+X+1,+Y,+Z", "-X+1,-Y,-Z"};
  ASSERT_EQ(images.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(images[i].text, fixed(texts[i], 38)) << i;
    EXPECT_EQ(images[i].dist, 3.25f) << i;
  }
  EXPECT_EQ(images[1].xf, (Vec3{-1, 0, 0}));
}

TEST(Neighbours, OperatorsAndCentringInSearchOrder) {
  // A chlorine atom whose only close image comes from the C-centring
  // translation together with a lattice translation.
  Model m;
  const int natom =
      make_structure(m, {10, 10, 12, 90, 90, 90}, {{"O1", {0, 0, 0}}, {"CL2", {0.5f, 0.5f, 0.25f}}}, {}, 0, 1);
  std::vector<Image> images(1);  // the search starts a new list
  search_acceptor_images(m, 0, 'C', natom, 1, images);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].label, "CL2\"  ");
  EXPECT_EQ(images[0].text, fixed("+X-1/2,+Y-1/2,+Z", 38));
  EXPECT_EQ(images[0].xf, (Vec3{0, 0, 0.25f}));
  EXPECT_EQ(images[0].dist, 3.0f);
  EXPECT_EQ(m.XC, (Vec3{0, 0, 0}));

  // The same structure as a primitive lattice has no close image.
  search_acceptor_images(m, 0, 'P', natom, 1, images);
  EXPECT_TRUE(images.empty());

  // With a two-fold screw axis along c through the origin: for each
  // candidate in table order, first all operators with no centring, then
  // all operators with the centring translation.
  make_structure(m, {4, 4, 8, 90, 90, 90}, {{"O1", {0, 0, 0}}, {"CL2", {0, 0, 0.125f}}}, {"-X,-Y,Z+1/2"}, 0, 1);
  search_acceptor_images(m, 0, 'C', natom, 1, images);
  struct Expected {
    const char* label;
    const char* text;
    Vec3 xf;
    float dist;
  };
  const float face = std::sqrt(8.0f);
  const Expected expected[] = {
      {"O1\"   ", "+X-1/2,+Y-1/2,+Z", {-0.5f, -0.5f, 0}, face},
      {"O1\"   ", "+X-1/2,+Y+1/2,+Z", {-0.5f, 0.5f, 0}, face},
      {"O1\"   ", "+X+1/2,+Y-1/2,+Z", {0.5f, -0.5f, 0}, face},
      {"O1\"   ", "+X+1/2,+Y+1/2,+Z", {0.5f, 0.5f, 0}, face},
      {"CL2\"  ", "-X,-Y,+Z-1/2", {0, 0, -0.375f}, 3.0f},
      {"CL2\"  ", "+X-1/2,+Y-1/2,+Z", {-0.5f, -0.5f, 0.125f}, 3.0f},
      {"CL2\"  ", "+X-1/2,+Y+1/2,+Z", {-0.5f, 0.5f, 0.125f}, 3.0f},
      {"CL2\"  ", "+X+1/2,+Y-1/2,+Z", {0.5f, -0.5f, 0.125f}, 3.0f},
      {"CL2\"  ", "+X+1/2,+Y+1/2,+Z", {0.5f, 0.5f, 0.125f}, 3.0f},
  };
  ASSERT_EQ(images.size(), std::size(expected));
  for (std::size_t i = 0; i < images.size(); ++i) {
    EXPECT_EQ(images[i].label, expected[i].label) << i;
    EXPECT_EQ(images[i].text, fixed(expected[i].text, 38)) << i;
    EXPECT_EQ(images[i].xf, expected[i].xf) << i;
    EXPECT_FLOAT_EQ(images[i].dist, expected[i].dist) << i;
  }
}

TEST(Neighbours, SpeciesIsDerivedForEveryImageExamined) {
  // With a species list that does not know the label, the species routine
  // writes its two lines once for each of the 27 images of the candidate,
  // the rejected ones included.
  Model m;
  make_structure(m, {8, 8, 8, 90, 90, 90}, {{"N1", {0.5f, 0.5f, 0.5f}}}, {}, 0, 1);
  m.NSPEC = 1;
  m.SPECTAB[1] = "O ";
  m.LSTFILE.clear_memory();
  const auto images = images_of(m, "N1", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
  EXPECT_TRUE(images.empty());
  EXPECT_EQ(testing::lines_of(m.LSTFILE.text()).size(), 2u * 27u);
}

TEST(Neighbours, ImagePositionsAndDistancesToTheLastBit) {
  // Hexagonal axes with rhombohedral centring, 1/6 translations and
  // inverted copies: the sums (t + SHIFT) + SYMTRN of thirds and sixths,
  // the image accumulated from zero before its translation is added, the
  // axis-wise sum and the oblique terms with gamma = 120 all round, so a
  // different order of the single-precision operations changes the last
  // bits of these entries. The values come from a separate step-by-step
  // single-precision computation of the search.
  Model m;
  const int natom =
      make_structure(m, {7.1f, 7.1f, 9.3f, 90, 90, 120}, {{"O1", {0.1f, 0.2f, 0.3f}}, {"CL1", {0.4f, 0.15f, 0.05f}}},
                     {"-Y,X-Y+1/6,Z+1/6", "Y+1/6,X+1/6,-Z+1/6"}, -1, 1);
  std::vector<Image> images;
  search_acceptor_images(m, 0, 'R', natom, 1, images);
  struct Expected {
    const char* label;
    const char* text;
    Vec3 xf;
    float dist;
  };
  const Expected expected[] = {
      {"O1\"   ", "-Y,+X-Y+1/6,+Z+1/6", {-0x1.99999ap-3f, 0x1.111112p-4f, 0x1.ddddep-2f}, 0x1.34c628p+1f},
      {"O1\"   ", "+Y,-X+Y-1/6,-Z+5/6", {0x1.99999ap-3f, -0x1.111112p-4f, 0x1.11111p-1f}, 0x1.97a282p+1f},
      {"O1\"   ", "-X+1/3,-Y+2/3,-Z+2/3", {0x1.ddddep-3f, 0x1.ddddep-2f, 0x1.777778p-2f}, 0x1.c0c338p+0f},
      {"O1\"   ", "+Y+1/3,-X+Y+1/2,-Z+1/2", {0x1.111112p-1f, 0x1.333334p-1f, 0x1.999998p-3f}, 0x1.8dcd9p+1f},
      {"O1\"   ", "+Y-1/2,+X-1/6,-Z+5/6", {-0x1.33333p-2f, -0x1.11110ap-4f, 0x1.111112p-1f}, 0x1.a82ee8p+1f},
      {"O1\"   ", "+Y-1/6,+X+1/2,-Z+1/2", {0x1.11112p-5f, 0x1.333334p-1f, 0x1.999998p-3f}, 0x1.9ebe72p+1f},
      {"O1\"   ", "-Y+1/2,-X+1/6,+Z+1/6", {0x1.333334p-2f, 0x1.111112p-4f, 0x1.ddddep-2f}, 0x1.4a5024p+1f},
      {"CL1\"  ", "-Y,+X-Y+1/6,+Z+1/6", {-0x1.333334p-3f, 0x1.aaaaacp-2f, 0x1.bbbbbcp-3f}, 0x1.7cbfc8p+1f},
      {"CL1\"  ", "+Y+1/6,+X+1/6,-Z+1/6", {0x1.444444p-2f, 0x1.222222p-1f, 0x1.ddddep-4f}, 0x1.6b143ap+1f},
      {"CL1\"  ", "+Y+1/3,-X+Y+1/2,-Z+1/2", {0x1.eeeefp-2f, 0x1p-2f, 0x1.ccccccp-2f}, 0x1.75793p+1f},
      {"CL1\"  ", "-Y+1/6,-X+1/2,+Z+1/2", {0x1.11111p-6f, 0x1.999998p-4f, 0x1.19999ap-1f}, 0x1.35517ep+1f},
      {"CL1\"  ", "+X-1/3,+Y+1/3,+Z+1/3", {0x1.111118p-4f, 0x1.eeeefp-2f, 0x1.88888ap-2f}, 0x1.234f58p+1f},
      {"CL1\"  ", "-X+2/3,-Y+1/3,-Z+1/3", {0x1.111112p-2f, 0x1.777778p-3f, 0x1.222222p-2f}, 0x1.419e08p+0f},
      {"CL1\"  ", "+Y-1/3,-X+Y+1/6,-Z+1/6", {-0x1.777774p-3f, -0x1.555554p-4f, 0x1.ddddep-4f}, 0x1.518994p+1f},
      {"CL1\"  ", "+Y-1/6,+X-1/2,-Z+1/2", {-0x1.1110fp-6f, -0x1.999988p-4f, 0x1.ccccccp-2f}, 0x1.299324p+1f},
      {"CL1\"  ", "-Y+1/2,-X+1/6+1,+Z+1/6", {0x1.666666p-2f, 0x1.88888cp-1f, 0x1.bbbbbcp-3f}, 0x1.c9e4d6p+1f},
  };
  ASSERT_EQ(images.size(), std::size(expected));
  for (std::size_t i = 0; i < images.size(); ++i) {
    EXPECT_EQ(images[i].label, expected[i].label) << i;
    EXPECT_EQ(images[i].text, fixed(expected[i].text, 38)) << i;
    EXPECT_EQ(images[i].xf, expected[i].xf) << i;
    EXPECT_EQ(images[i].dist, expected[i].dist) << i;
  }
}

// Lawsonite, CaAl2Si2O7(OH)2.H2O, in Cmcm (lattice C, ICENTR -1, NCELL 1),
// from examples/lawsonite-water/lumox.input; the water oxygen O5 lies on a
// special position (0, y, 1/4) of the two mirrors.
namespace lawsonite {

int build(Model& m) {
  const int natom = make_structure(m, {5.85f, 8.79f, 13.122f, 90, 90, 90},
                                   {{"CA1", {0.0f, 0.3333f, 0.25f}},
                                    {"AL1", {0.25f, 0.25f, 0.0f}},
                                    {"SI1", {0.0f, 0.9807f, 0.1328f}},
                                    {"O1", {0.0f, 1.0496f, 0.25f}},
                                    {"O2", {0.2273f, 0.87853f, 0.11698f}},
                                    {"O3", {0.0f, 1.1371f, 0.06485f}},
                                    {"O4", {0.0f, 0.6382f, 0.0477f}},
                                    {"O5", {0.0f, 0.6101f, 0.25f}},
                                    {"H2", {0.0f, 0.5383f, 0.061f}}},
                                   {"-X,-Y,Z+1/2", "-X,Y,-Z+1/2", "-X,Y,Z"}, -1, 1);
  const float charges[] = {2.0f, 3.0f, -0.1387f, -0.5521f, -0.8617f, -0.8617f, -1.2058f, -0.4115f, 0.2058f};
  for (int i = 1; i <= natom; ++i) m.QAT[static_cast<std::size_t>(i)] = charges[i - 1];
  return natom;
}

constexpr int kO5 = 8;

}  // namespace lawsonite

// How the expected entries were verified: the counts (17 acceptor images,
// 26 distinct contacts) by an independent enumeration in double precision
// over the 16 operations of Cmcm as printed in a space-group table (x,y,z;
// x,-y,z+1/2; ...; -x+1/2,-y+1/2,-z) and the 27 lattice translations; the
// entries below by hand:
//  - O1 (0, 1.0496, 1/4) + centring (1/2, 1/2, 0) - (1, 1, 0) =
//    (-1/2, 0.5496, 1/4): dx = 0.5 * 5.85 = 2.925, dy = 0.0605 * 8.79 =
//    0.531795, D = sqrt(8.555625 + 0.282806) = 2.97295. The same position
//    comes from all four operators with their inverted copies, so O1 is
//    listed 8 times, at x = -1/2 and x = +1/2 in turn.
//  - O2 (0.2273, 0.87853, 0.11698) under the inverted two-fold -X,-Y,Z+1/2
//    with translation (0, 0, 1): x, y, -z + 1/2 -> (0.2273, 0.87853,
//    0.38302): dx = -1.329705, dy = -2.359500, dz = -1.745488, D =
//    sqrt(1.768115 + 5.567240 + 3.046729) = 3.22212.
//  - O2 + centring - (1, 1, 0) = (-0.2727, 0.37853, 0.11698): dx = 1.595295,
//    dy = 2.035500, dz = 1.745488, D = sqrt(9.734955) = 3.12009.
//  - O4 (0, 0.6382, 0.0477) -> (0, 0.6382, 0.4523): dy = -0.247, dz =
//    -2.654581, D = 2.66605; twice, since O4 lies on the mirror x = 0.
TEST(Lawsonite, AcceptorImagesAroundTheWaterOxygen) {
  Model m;
  const int natom = lawsonite::build(m);
  std::vector<Image> images;
  search_acceptor_images(m, 0, 'C', natom, lawsonite::kO5, images);
  ASSERT_EQ(images.size(), 17u);

  struct Expected {
    std::size_t index;
    const char* label;
    const char* text;
    Vec3 xf;
    float dist;
  };
  const Expected expected[] = {
      {0, "O1\"   ", "+X-1/2,+Y-1/2,+Z", {-0.5f, 0.5496f, 0.25f}, 2.97295f},
      {1, "O1\"   ", "+X+1/2,+Y-1/2,+Z", {0.5f, 0.5496f, 0.25f}, 2.97295f},
      {2, "O1\"   ", "+X-1/2,+Y-1/2,-Z+1/2", {-0.5f, 0.5496f, 0.25f}, 2.97295f},
      {4, "O1\"   ", "-X-1/2,+Y-1/2,-Z+1/2", {-0.5f, 0.5496f, 0.25f}, 2.97295f},
      {7, "O1\"   ", "-X+1/2,+Y-1/2,+Z", {0.5f, 0.5496f, 0.25f}, 2.97295f},
      {8, "O2\"   ", "+X,+Y,-Z+1/2", {0.2273f, 0.87853f, 0.38302f}, 3.22212f},
      {11, "O2\"   ", "+X-1/2,+Y-1/2,+Z", {-0.2727f, 0.37853f, 0.11698f}, 3.12009f},
      {15, "O4\"   ", "+X,+Y,-Z+1/2", {0.0f, 0.6382f, 0.4523f}, 2.66605f},
      {16, "O4\"   ", "-X,+Y,-Z+1/2", {0.0f, 0.6382f, 0.4523f}, 2.66605f},
  };
  for (const auto& e : expected) {
    const Image& im = images[e.index];
    EXPECT_EQ(im.label, e.label) << e.index;
    EXPECT_EQ(im.text, fixed(e.text, 38)) << e.index;
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(im.xf[k], e.xf[k], 1e-6f) << e.index;
    EXPECT_NEAR(im.dist, e.dist, 1e-5f) << e.index;
  }
  // Only oxygen images: H2, the metals and silicon are never acceptors.
  for (const Image& im : images) EXPECT_EQ(im.label[0], 'O') << im.label;
}

// Verified by hand: the neutron position of the water hydrogen,
// (0, 0.6623, 0.1886), is 0.93 angstrom from O5, 1.86 from O4 (its
// acceptor) and 2.00 from H2 (dy = 1.0900, dz = 1.6744), but these are the
// atoms' own positions, which the search leaves out; no image of any atom
// is within 2.4 angstrom. A trial hydrogen 0.97 angstrom from O5 along a,
// at (0.1658, 0.6101, 1/4), meets the centred image of O1 at (1/2, 0.5496,
// 1/4): dx = -1.955070, dy = 0.531795, D = 2.0261, and nothing else.
TEST(Lawsonite, ImagesTooCloseToATrialHydrogen) {
  Model m;
  const int natom = lawsonite::build(m);
  EQPBRV(m, 'C');
  const Vec3 acceptor = m.XF[7];  // O4
  auto hits = [&](const Vec3& H, int k) {
    int hit = 0;
    m.SHIFT = Vec3{};
    TRS1(m, H, m.XF[static_cast<std::size_t>(k)], acceptor, hit);
    const int without_centring = hit;
    for (int c = 1; c <= m.NCENT; ++c) {
      m.SHIFT = m.CENT[static_cast<std::size_t>(c)];
      TRS1(m, H, m.XF[static_cast<std::size_t>(k)], acceptor, hit);
    }
    return std::make_pair(without_centring, hit);
  };
  for (int k = 1; k <= natom; ++k) {
    EXPECT_EQ(hits({0.0f, 0.6623f, 0.1886f}, k), std::make_pair(0, 0)) << m.ATLAB[static_cast<std::size_t>(k)];
    const auto along_a = hits({0.1658f, 0.6101f, 0.25f}, k);
    EXPECT_EQ(along_a, k == 4 ? std::make_pair(0, 1) : std::make_pair(0, 0)) << m.ATLAB[static_cast<std::size_t>(k)];
  }
}

// Verified by hand, besides the count (see above):
//  - CA1 (0, 0.3333, 1/4) + centring - (1, 0, 0) = (-1/2, 0.8333, 1/4):
//    dx = 2.925, dy = -1.961928, D = 3.522; Cartesian (-2.925, 7.324707,
//    3.2805); the first contact found, since CA1 is the first atom.
//  - H2 (0, 0.5383, 0.061) -> (0, 0.5383, 0.439) by -X,Y,-Z+1/2 and by the
//    inverted -X,-Y,Z+1/2 with translation (0, 0, 1): D = sqrt(0.398315 +
//    6.150688) = 2.559, stored once; the last contact, since H2 is the last
//    atom and its other images are farther than 4 angstrom.
TEST(Lawsonite, ContactSetOfTheWaterOxygen) {
  Model m;
  const int natom = lawsonite::build(m);
  ContactSet cs;
  CONTACT(m, 'C', natom, {"O5"}, cs);
  ASSERT_EQ(cs.NCON(), 26);
  EXPECT_EQ(cs.CONLAB[0], "CA1   ");
  EXPECT_FLOAT_EQ(cs.CONXF[0][0], -0.5f);
  EXPECT_FLOAT_EQ(cs.CONXF[0][1], 0.8333f);
  EXPECT_FLOAT_EQ(cs.CONXO[0][0], -2.925f);
  EXPECT_FLOAT_EQ(cs.CONXO[0][1], 7.324707f);
  EXPECT_FLOAT_EQ(cs.CONXO[0][2], 3.2805f);
  EXPECT_EQ(cs.CONQ[0], 2.0f);
  EXPECT_EQ(cs.CONLAB[25], "H2    ");
  EXPECT_NEAR(cs.CONXF[25][0], 0.0f, 1e-7f);
  EXPECT_FLOAT_EQ(cs.CONXF[25][1], 0.5383f);
  EXPECT_FLOAT_EQ(cs.CONXF[25][2], 0.439f);
  EXPECT_EQ(cs.CONQ[25], 0.2058f);
  EXPECT_EQ(std::count(cs.CONLAB.begin(), cs.CONLAB.end(), "H2    "), 1);
  // Never the atoms themselves.
  for (int c = 0; c < cs.NCON(); ++c)
    for (int i = 1; i <= natom; ++i)
      EXPECT_FALSE(cs.CONLAB[static_cast<std::size_t>(c)] == m.ATLAB[static_cast<std::size_t>(i)] &&
                   cs.CONXF[static_cast<std::size_t>(c)] == m.XF[static_cast<std::size_t>(i)]);
}

}  // namespace
}  // namespace kaprino
