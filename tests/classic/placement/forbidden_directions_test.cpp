// Forbidden directions: contacts whose trial hydrogen comes closer than
// 2.4 angstrom to another atom, directly, as a translated copy, through a
// symmetry operator or a centring translation.
#include "classic/placement/forbidden_directions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic/model/text.hpp"
#include "classic/placement/water_geometry.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::AtomSpec;
using testing::make_structure;

constexpr std::array<float, 6> kCubic{10.0f, 10.0f, 10.0f, 90.0f, 90.0f, 90.0f};
constexpr float kDOH = 1.0f;

// The contact that an atom of the table makes with the water oxygen 1.
WaterContact contact_of_atom(const Model& m, int k) {
  const std::size_t r = static_cast<std::size_t>(k);
  return WaterContact{m.ATLAB[r], fixed(" x,y,z", 38), true_distance(m.XO[r], m.XO[1]), m.XF[r], m.XO[r]};
}

std::vector<std::string> labels_of(const WaterContactList& contacts) {
  std::vector<std::string> out;
  for (const WaterContact& c : contacts) out.push_back(c.label);
  return out;
}

void expect_same_contact(const WaterContact& a, const WaterContact& b) {
  EXPECT_EQ(a.label, b.label);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.dist, b.dist);
  EXPECT_EQ(a.xf, b.xf);
  EXPECT_EQ(a.xo, b.xo);
}

// Water O1 at the cell centre with contacts O2, O3, O4 at 2.8 angstrom along
// +x, +y, +z; trial hydrogens 1 angstrom from O1. A carbon beside the trial
// hydrogen of O3, at (5 - gap, 6, 5), or no carbon at all.
TEST(Frbdr, DirectClashBelow2Point4RemovesTheContactAndKeepsTheOrder) {
  struct Case {
    float carbon_x;  // 0: no carbon
    std::vector<std::string> survivors;
  };
  const Case cases[] = {
      {0.0f, {"O2    ", "O3    ", "O4    "}},
      {2.7f, {"O2    ", "O4    "}},            // 2.3 angstrom from the trial hydrogen
      {2.6f, {"O2    ", "O3    ", "O4    "}},  // exactly 2.4: not too close
  };
  for (const Case& c : cases) {
    Model m;
    std::vector<AtomSpec> atoms{{"O1", {0.5f, 0.5f, 0.5f}},
                                {"O2", {0.78f, 0.5f, 0.5f}},
                                {"O3", {0.5f, 0.78f, 0.5f}},
                                {"O4", {0.5f, 0.5f, 0.78f}}};
    if (c.carbon_x > 0.0f) atoms.push_back({"C1", {c.carbon_x / 10.0f, 0.6f, 0.5f}});
    const int NATOM = make_structure(m, kCubic, atoms);
    // Exact Cartesian positions for the direct test.
    m.XO[1] = {5.0f, 5.0f, 5.0f};
    m.XO[2] = {7.8f, 5.0f, 5.0f};
    m.XO[3] = {5.0f, 7.8f, 5.0f};
    m.XO[4] = {5.0f, 5.0f, 7.8f};
    if (c.carbon_x > 0.0f) m.XO[5] = {c.carbon_x, 6.0f, 5.0f};
    WaterContactList contacts{contact_of_atom(m, 2), contact_of_atom(m, 3), contact_of_atom(m, 4)};
    if (c.carbon_x == 2.6f) {
      PointTable3 P{m.XO[1], m.XO[3], Vec3{}};
      Vec3 hf{}, ho{};
      HCOO(m, kDOH, P, hf, ho);
      ASSERT_EQ(true_distance(ho, m.XO[5]), 2.4f);
    }
    const WaterContactList before = contacts;
    FRBDR(m, 'P', NATOM, 1, kDOH, contacts);
    EXPECT_EQ(labels_of(contacts), c.survivors) << c.carbon_x;
    // The survivors keep every column.
    for (const WaterContact& kept : contacts)
      for (const WaterContact& old : before)
        if (old.label == kept.label) expect_same_contact(kept, old);
  }
}

TEST(Frbdr, AllContactsForbiddenLeavesAnEmptyList) {
  Model m;
  const int NATOM = make_structure(m, kCubic,
                                   {{"O1", {0.5f, 0.5f, 0.5f}},
                                    {"O2", {0.78f, 0.5f, 0.5f}},
                                    {"O3", {0.5f, 0.78f, 0.5f}},
                                    {"O4", {0.5f, 0.5f, 0.78f}},
                                    {"C1", {0.58f, 0.58f, 0.58f}}});
  WaterContactList contacts{contact_of_atom(m, 2), contact_of_atom(m, 3), contact_of_atom(m, 4)};
  FRBDR(m, 'P', NATOM, 1, kDOH, contacts);
  EXPECT_TRUE(contacts.empty());
}

// Water O1 at x = 1.5 angstrom with its contact O2 2.8 angstrom along +y;
// the carbon sits 8 angstrom away in the cell, but its copy one cell along
// -a lies 2.0 angstrom from the trial hydrogen.
TEST(Frbdr, ClashWithATranslatedCopyCountsWhenTranslationsAreSearched) {
  for (int NCELL : {0, 1}) {
    Model m;
    const int NATOM = make_structure(
        m, kCubic, {{"O1", {0.15f, 0.5f, 0.5f}}, {"O2", {0.15f, 0.78f, 0.5f}}, {"C1", {0.95f, 0.6f, 0.5f}}}, {}, 0,
        NCELL);
    WaterContactList contacts{contact_of_atom(m, 2)};
    FRBDR(m, 'P', NATOM, 1, kDOH, contacts);
    EXPECT_EQ(contacts.size(), NCELL == 0 ? 1u : 0u) << "NCELL " << NCELL;
  }
}

// The contact is the copy of O3 one cell along -a. That copy is 1.8
// angstrom from the trial hydrogen but is the acceptor itself; the water
// oxygen's own copy one cell along +a (a = 3.2) is 2.2 angstrom from the
// trial hydrogen of O2 but the water oxygen is never examined.
TEST(Frbdr, NeitherTheAcceptorImageNorTheWaterOxygenForbids) {
  {
    Model m;
    const int NATOM = make_structure(m, kCubic, {{"O1", {0.15f, 0.5f, 0.5f}}, {"O3", {0.87f, 0.5f, 0.5f}}}, {}, 0, 1);
    const Vec3 xf{-0.13f, 0.5f, 0.5f};
    Vec3 xo{};
    for (int r = 0; r < 3; ++r) xo[r] = (m.ORTM[r][0] * xf[0] + m.ORTM[r][1] * xf[1]) + m.ORTM[r][2] * xf[2];
    WaterContactList contacts{WaterContact{"O3\"   ", fixed(" x-1,y,z", 38), 2.8f, xf, xo}};
    FRBDR(m, 'P', NATOM, 1, kDOH, contacts);
    EXPECT_EQ(labels_of(contacts), std::vector<std::string>{"O3\"   "});
  }
  {
    Model m;
    const int NATOM = make_structure(m, {3.2f, 10.0f, 10.0f, 90.0f, 90.0f, 90.0f},
                                     {{"O1", {0.5f, 0.5f, 0.5f}}, {"O2", {0.5f + 2.8f / 3.2f, 0.5f, 0.5f}}}, {}, 0, 1);
    WaterContactList contacts{contact_of_atom(m, 2)};
    FRBDR(m, 'P', NATOM, 1, kDOH, contacts);
    EXPECT_EQ(labels_of(contacts), std::vector<std::string>{"O2    "});
  }
}

// Water O1 at the cell centre, contact O2 along +a, trial hydrogen at
// (0.6, 0.5, 0.5). C1 at (0.1, 0.2, 0.0) comes to (0.6, 0.7, 0.5) only with
// the body-centring translation; C2 at (-0.6, 0.7, -0.5) comes there through
// the two-fold axis without any centring.
TEST(Frbdr, ClashesThroughCentringAndThroughOperators) {
  struct Case {
    char LATSYM;
    std::vector<std::string> texts;
    AtomSpec other;
    bool forbidden;
  };
  const Case cases[] = {
      {'P', {}, {"C1", {0.1f, 0.2f, 0.0f}}, false},
      {'I', {}, {"C1", {0.1f, 0.2f, 0.0f}}, true},
      {'P', {"-X,Y,-Z"}, {"C2", {-0.6f, 0.7f, -0.5f}}, true},
      {'I', {"-X,Y,-Z"}, {"C2", {-0.6f, 0.7f, -0.5f}}, true},
  };
  for (const Case& c : cases) {
    Model m;
    const int NATOM =
        make_structure(m, kCubic, {{"O1", {0.5f, 0.5f, 0.5f}}, {"O2", {0.78f, 0.5f, 0.5f}}, c.other}, c.texts);
    WaterContactList contacts{contact_of_atom(m, 2)};
    FRBDR(m, c.LATSYM, NATOM, 1, kDOH, contacts);
    EXPECT_EQ(contacts.empty(), c.forbidden) << c.LATSYM << " " << c.other.label;
  }
}

}  // namespace
}  // namespace kaprino
