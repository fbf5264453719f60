// Contact set of a rotating group: which images are contacts, duplicates
// and their two tolerances, the capacity of 500 and the contacts' data.
#include "classic/geometry/contacts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic/geometry/symmetry.hpp"
#include "classic/model/text.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::lines_of;
using testing::make_structure;

TEST(Contacts, LatticeTranslatesInP1AndTheRadius) {
  struct Case {
    float a;
    int NCELL;
    std::size_t contacts;
  };
  // The translates along a lie at a; 4.0 itself is accepted.
  const Case cases[] = {{4.0f, 0, 0}, {4.0f, 1, 2}, {4.0001f, 1, 0}, {3.5f, 2, 2}};
  for (const auto& c : cases) {
    Model m;
    const int natom = make_structure(m, {c.a, 10, 10, 90, 90, 90}, {{"O1", {0, 0, 0}}}, {}, 0, c.NCELL);
    m.QAT[1] = -0.75f;
    ContactSet cs;
    CONTACT(m, 'P', natom, {"O1"}, cs);
    ASSERT_EQ(static_cast<std::size_t>(cs.NCON()), c.contacts) << c.a << " " << c.NCELL;
    if (c.contacts != 2) continue;
    EXPECT_EQ(cs.CONLAB[0], "O1    ");
    EXPECT_EQ(cs.CONXF[0], (Vec3{-1, 0, 0}));
    EXPECT_EQ(cs.CONXF[1], (Vec3{1, 0, 0}));
    EXPECT_FLOAT_EQ(cs.CONXO[0][0], -c.a);
    EXPECT_FLOAT_EQ(cs.CONXO[1][0], c.a);
    EXPECT_FLOAT_EQ(cs.CONXO[1][1], 0.0f);
    EXPECT_FLOAT_EQ(cs.CONXO[1][2], 0.0f);
    EXPECT_EQ(cs.CONQ, (std::vector<float>{-0.75f, -0.75f}));
  }
}

TEST(Contacts, AtomOnAMirrorGivesEachImageOnce) {
  // The mirror -X,Y,Z maps an atom at x = 0 onto its own translates: these
  // repeats are refused as they are found. Slightly off the mirror the
  // repeats are stored and removed afterwards (within 1e-4), the first
  // kept; farther off they are distinct contacts.
  struct Case {
    float x;
    std::size_t found, kept;
    float first_x[2];
  };
  const Case cases[] = {
      {0.0f, 2, 2, {-1.0f, 1.0f}},
      {2e-5f, 4, 2, {2e-5f - 1.0f, 2e-5f + 1.0f}},
      {3e-4f, 4, 4, {3e-4f - 1.0f, 3e-4f + 1.0f}},
  };
  for (const auto& c : cases) {
    Model m;
    const int natom = make_structure(m, {3.9f, 10, 10, 90, 90, 90}, {{"O1", {c.x, 0, 0}}}, {"-X,Y,Z"}, 0, 1);
    ContactSet found;
    INTERC(m, natom, 4.0f, 'P', {"O1"}, found);
    EXPECT_EQ(static_cast<std::size_t>(found.NCON()), c.found) << c.x;
    ContactSet cs;
    CONTACT(m, 'P', natom, {"O1"}, cs);
    ASSERT_EQ(static_cast<std::size_t>(cs.NCON()), c.kept) << c.x;
    EXPECT_EQ(cs.CONXF[0][0], c.first_x[0]) << c.x;
    EXPECT_EQ(cs.CONXF[1][0], c.first_x[1]) << c.x;
  }
}

TEST(Contacts, DuplicateRemovalKeepsTheFirstInOrder) {
  ContactSet cs;
  const std::vector<std::pair<std::string, Vec3>> entries = {
      {"O1    ", {0, 0, 0}},
      {"H1    ", {0, 0, 0}},           // another label at the same place stays
      {"O1    ", {8e-5f, 0, 0}},       // within 1e-4 of the first: removed
      {"O1    ", {1.6e-4f, 0, 0}},     // 1.6e-4 from the first: stays, although
                                       // within 1e-4 of the one just removed
      {"O1    ", {0, -5e-5f, 9e-5f}},  // removed
      {"H1    ", {0.5f, 0, 0}},
  };
  for (const auto& e : entries) {
    cs.CONLAB.push_back(e.first);
    cs.CONXF.push_back(e.second);
  }
  ELIMRA(cs);
  ASSERT_EQ(cs.NCON(), 4);
  EXPECT_EQ(cs.CONLAB, (std::vector<std::string>{"O1    ", "H1    ", "O1    ", "H1    "}));
  EXPECT_EQ(cs.CONXF[2], (Vec3{1.6e-4f, 0, 0}));
  EXPECT_EQ(cs.CONXF[3], (Vec3{0.5f, 0, 0}));
}

TEST(Contacts, SingleImageTests) {
  // The image M XQ + V with M = 0 is V itself; the centre XC is the origin.
  struct Case {
    const char* what;
    float gamma;
    Vec3 V;
    bool stored;
  };
  const Case cases[] = {
      {"exactly at the radius", 90, {0.5f, 0, 0}, true},
      {"just beyond the radius", 90, {0.5000001f, 0, 0}, false},
      {"the candidate atom itself", 90, {0.25f, 0.25f, 0.25f}, false},
      {"within 1e-4 of the candidate", 90, {0.25009f, 0.25f, 0.24991f}, false},
      {"on the centre", 90, {0.01f, 0, 0}, false},
      // gamma 60: the axis-wise sum 2 (0.07)^2 is below 0.01 although the
      // metric distance is 0.12 angstrom; at 0.08 along both axes it is not.
      {"axis-wise sum below 0.01", 60, {0.07f / 8.0f, 0.07f / 8.0f, 0}, false},
      {"axis-wise sum above 0.01", 60, {0.08f / 8.0f, 0.08f / 8.0f, 0}, true},
      // Squares summing to exactly 0.01f in single precision: not rejected.
      {"axis-wise sum exactly 0.01", 90, {0x1p-7f, 0x1.3fbe7p-7f, 0}, true},
  };
  for (const auto& c : cases) {
    Model m;
    make_structure(m, {8, 8, 8, 90, 90, c.gamma}, {{"O1", {0, 0, 0}}});
    m.XC = {0, 0, 0};
    m.XQ = {0.25f, 0.25f, 0.25f};
    ContactSet cs;
    DSTCHB(m, 4.0f, "O2", IMat3{}, c.V, cs);
    EXPECT_EQ(cs.NCON(), c.stored ? 1 : 0) << c.what;
    if (c.stored) {
      EXPECT_EQ(cs.CONLAB[0], "O2    ");
      EXPECT_EQ(cs.CONXF[0], c.V);
    }
  }
}

TEST(Contacts, CapacityOf500WithItsMessage) {
  Model m;
  make_structure(m, {8, 8, 8, 90, 90, 90}, {{"O1", {0, 0, 0}}});
  m.XC = {0, 0, 0};
  m.XQ = {0.5f, 0.5f, 0.5f};
  m.LSTFILE.clear_memory();
  ContactSet cs;
  auto image = [](int k) { return Vec3{0.1f + 0.0002f * static_cast<float>(k), 0.1f, 0.1f}; };
  for (int k = 1; k <= 500; ++k) DSTCHB(m, 4.0f, "O1", IMat3{}, image(k), cs);
  EXPECT_EQ(cs.NCON(), 500);
  EXPECT_EQ(m.LSTFILE.text(), "");

  // A repeat of a stored contact is refused before the capacity matters.
  DSTCHB(m, 4.0f, "O1", IMat3{}, image(7), cs);
  EXPECT_EQ(m.LSTFILE.text(), "");

  // Each further image writes the message and is dropped.
  DSTCHB(m, 4.0f, "O1", IMat3{}, image(501), cs);
  DSTCHB(m, 4.0f, "O1", IMat3{}, image(502), cs);
  EXPECT_EQ(cs.NCON(), 500);
  EXPECT_EQ(cs.CONXF[499], image(500));
  const std::vector<std::string> block = {"There are too many atoms whose environment is requested",
                                          " Please, reduce their number", ""};
  std::vector<std::string> twice = block;
  twice.insert(twice.end(), block.begin(), block.end());
  EXPECT_EQ(lines_of(m.LSTFILE.text()), twice);
}

TEST(Contacts, EveryAtomCarryingTheLabelIsSearchedAround) {
  // Two atoms labelled O1, 14 angstrom apart: the translates of each
  // around itself are contacts, and all take the charge of the first O1.
  Model m;
  const int natom =
      make_structure(m, {3.5f, 20, 20, 90, 90, 90}, {{"O1", {0, 0, 0}}, {"O1", {0, 0.5f, 0.5f}}}, {}, 0, 1);
  m.QAT[1] = -0.5f;
  m.QAT[2] = -0.7f;
  ContactSet cs;
  CONTACT(m, 'P', natom, {"O1"}, cs);
  ASSERT_EQ(cs.NCON(), 4);
  EXPECT_EQ(cs.CONXF[0], (Vec3{-1, 0, 0}));
  EXPECT_EQ(cs.CONXF[1], (Vec3{1, 0, 0}));
  EXPECT_EQ(cs.CONXF[2], (Vec3{-1, 0.5f, 0.5f}));
  EXPECT_EQ(cs.CONXF[3], (Vec3{1, 0.5f, 0.5f}));
  EXPECT_EQ(cs.CONQ, (std::vector<float>(4, -0.5f)));
  EXPECT_FLOAT_EQ(cs.CONXO[3][1], 10.0f);
  EXPECT_FLOAT_EQ(cs.CONXO[3][2], 10.0f);
}

}  // namespace
}  // namespace kaprino
