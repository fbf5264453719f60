// Symmetry operators: decoding of operator texts, the operator tables with
// the centring translations, and the canonical operator texts.
#include "classic/geometry/symmetry.hpp"

#include <gtest/gtest.h>

#include <string>

#include "classic/model/text.hpp"

namespace kaprino {
namespace {

constexpr float kThird = 1.0f / 3.0f;  // 0.33333334

std::string show(const IMat3& M, const Vec3& T) {
  std::string s;
  for (const auto& row : M)
    s += "(" + std::to_string(row[0]) + "," + std::to_string(row[1]) + "," + std::to_string(row[2]) + ")";
  return s + " T " + std::to_string(T[0]) + " " + std::to_string(T[1]) + " " + std::to_string(T[2]);
}

struct DecodeCase {
  const char* text;
  IMat3 M;
  Vec3 T;
};

TEST(Symmetry, DecodesOperatorTexts) {
  const DecodeCase cases[] = {
      {"-X+1/2,Y,-Z", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0.5f, 0, 0}},
      {"1/2-X,1/2+Y,Z", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.5f, 0.5f, 0}},
      {"X-Y,X,Z+1/6", {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {0, 0, 1.0f / 6.0f}},
      {"-X-1/2,Y,Z", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {-0.5f, 0, 0}},
      {"-Y+1/3,X-Y+2/3,Z+2/3", {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, {kThird, 2.0f / 3.0f, 2.0f / 3.0f}},
      {"Z,X,Y", {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, {0, 0, 0}},
      // A plus sign does not cancel a pending minus.
      {"-+X,Y,Z", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
      // Lower-case letters have no meaning (the reader upper-cases first).
      {"-x,y,z", {}, {0, 0, 0}},
      // Two blanks end the text: the third row stays empty.
      {"X, Y,  Z", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}, {0, 0, 0}},
      // Only the first comma is found; row 3 is read from the start.
      {"X,  Y,Z", {{{1, 0, 0}, {0, 0, 0}, {1, 0, 0}}}, {0, 0, 0}},
      // Without commas the whole text is row 3.
      {"-Y+1/2", {{{0, 0, 0}, {0, 0, 0}, {0, -1, 0}}}, {0, 0, 0.5f}},
      // A third comma is skipped inside row 3.
      {"X,Y,Z,X", {{{1, 0, 0}, {0, 1, 0}, {1, 0, 1}}}, {0, 0, 0}},
      // A pending minus does not carry into the next row.
      {"X-,Y,Z", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
      // 0 and 7 to 9 are skipped: a later digit replaces the translation,
      // a skipped denominator leaves it whole.
      {"X+0.5,Y+1/8,Z+3/5", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {5.0f, 1.0f, 0.6f}},
      // A later whole number replaces the translation; a minus met before
      // a denominator stays pending for the next coordinate.
      {"X+1+2,Y/-2+Z,Z", {{{1, 0, 0}, {0, 1, -1}, {0, 0, 1}}}, {2.0f, 0, 0}},
      // Single blanks are passed over.
      {" - X + 1 / 2 , Y , Z", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.5f, 0, 0}},
  };
  for (const auto& c : cases) {
    IMat3 M{{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}};
    Vec3 T{9, 9, 9};
    DECEQP(c.text, M, T);
    EXPECT_EQ(M, c.M) << c.text << ": " << show(M, T);
    EXPECT_EQ(T, c.T) << c.text << ": " << show(M, T);
  }
}

struct EncodeCase {
  IMat3 M;
  Vec3 T;
  const char* text;
};

TEST(Symmetry, EncodesOperatorTexts) {
  const IMat3 I{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const IMat3 minusI{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  const EncodeCase cases[] = {
      {I, {0, 0, 0}, "+X,+Y,+Z"},
      {I, {0.5f, 0, 0.5f}, "+X+1/2,+Y,+Z+1/2"},
      {minusI, {0.5f, 1, -1.5f}, "-X+1/2,-Y+1,-Z-1/2-1"},
      {I, {1, -1, 4}, "+X+1,+Y-1,+Z"},
      {{{{1, -1, 0}, {1, 0, 0}, {0, 0, -1}}}, {0, 0, 0}, "+X-Y,+X,-Z"},
      {{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, {kThird, 2.0f * kThird, 5.0f / 3.0f}, "-Y+1/3,+X-Y+2/3,+Z+2/3+1"},
      // Just above an integer: the tiny fraction is not written.
      {I, {1.0000001f, 0, 0}, "+X+1,+Y,+Z"},
      // Just below one: only the range decides, five sixths.
      {I, {0.99999994f, 0, 0}, "+X+5/6,+Y,+Z"},
      // The provisional sign after a fraction goes when no integer follows.
      {I, {-0.5f, 0, 0}, "+X-1/2,+Y,+Z"},
      {I, {0.25f, -0.75f, 1.0f / 6.0f}, "+X+1/4,+Y-3/4,+Z+1/6"},
      {I, {5.0f / 6.0f, -1.75f, 3.5f}, "+X+5/6,+Y-3/4-1,+Z+1/2+3"},
      // Integer parts of 4 and more are not written, nor their sign.
      {I, {4.5f, -7.0f, 2.00005f}, "+X+1/2,+Y,+Z+2"},
      // Below 1e-4 nothing is written.
      {I, {5e-5f, -5e-5f, 0.0f}, "+X,+Y,+Z"},
      // Exactly 0.2, 0.4 and 0.6: a numerator without denominator.
      {I, {0.2f, -0.4f, 0.6f}, "+X+1/,+Y-1/,+Z+1/"},
      {I, {-0.3f, 0, 0}, "+X-1/,+Y,+Z"},
      // 1e-4 itself is written, as the smallest of sixths.
      {I, {1e-4f, -1e-4f, 0}, "+X+1/6,+Y-1/6,+Z"},
      // Just above 0.6 and 0.7, at 0.7 and 0.8.
      {I, {0.65f, 0.7f, 0.75f}, "+X+2/3,+Y+2/3,+Z+3/4"},
      {I, {0.8f, 0.85f, 0.1f}, "+X+3/4,+Y+5/6,+Z+1/6"},
      // A coefficient other than 1 in magnitude keeps only its sign.
      {{{{2, 0, 0}, {0, -2, 0}, {0, 0, 1}}}, {0, 0, 0}, "+,-,+Z"},
      // An empty operator (a text that decoded to nothing).
      {IMat3{}, {0, 0, 0}, ",,"},
  };
  for (const auto& c : cases) {
    const std::string text = EQPDEC(c.M, c.T);
    EXPECT_EQ(text, fixed(c.text, 38)) << show(c.M, c.T);
  }
}

TEST(Symmetry, DecodedTextsEncodeCanonically) {
  const char* const texts[][2] = {
      {"-X,-Y,Z+1/2", "-X,-Y,+Z+1/2"},
      {"1/2-X,1/2+Y,Z", "-X+1/2,+Y+1/2,+Z"},
      {"-Y+1/3,X-Y+2/3,Z+2/3", "-Y+1/3,+X-Y+2/3,+Z+2/3"},
  };
  for (const auto& t : texts) {
    IMat3 M;
    Vec3 T;
    DECEQP(t[0], M, T);
    EXPECT_EQ(EQPDEC(M, T), fixed(t[1], 38)) << t[0];
  }
}

TEST(Symmetry, OperatorTablesHoldIdentityAndDecodedTexts) {
  Model m;
  INIT(m);
  m.SYMTXT[1] = fixed("-X,-Y,Z+1/2", 20);
  m.SYMTXT[2] = fixed("-X+1/2,Y,-Z", 20);
  m.NSYM = 3;
  // Left-overs of an earlier run must not survive.
  for (auto& R : m.SYMROT) R = IMat3{{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
  for (auto& T : m.SYMTRN) T = Vec3{7, 7, 7};
  EQPBRV(m, 'P');
  EXPECT_EQ(m.SYMROT[1], (IMat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(m.SYMTRN[1], (Vec3{0, 0, 0}));
  EXPECT_EQ(m.SYMROT[2], (IMat3{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(m.SYMTRN[2], (Vec3{0, 0, 0.5f}));
  EXPECT_EQ(m.SYMROT[3], (IMat3{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}));
  EXPECT_EQ(m.SYMTRN[3], (Vec3{0.5f, 0, 0}));
  for (int n = 4; n <= Model::kOperators; ++n) {
    EXPECT_EQ(m.SYMROT[static_cast<std::size_t>(n)], IMat3{}) << n;
    EXPECT_EQ(m.SYMTRN[static_cast<std::size_t>(n)], Vec3{}) << n;
  }

  m.NSYM = 1;
  EQPBRV(m, 'P');
  EXPECT_EQ(m.SYMROT[1], (IMat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
  EXPECT_EQ(m.SYMROT[2], IMat3{});
  EXPECT_EQ(m.SYMTRN[2], Vec3{});
}

TEST(Symmetry, MoreOperatorTextsThanTheOldTablesHeld) {
  Model m;
  INIT(m);
  const int texts = 30;
  m.SYMTXT.resize(texts + 1, std::string(20, ' '));
  for (int j = 1; j <= texts; ++j) m.SYMTXT[static_cast<std::size_t>(j)] = fixed(j % 2 ? "-X,Y,Z" : "X,-Y,Z+1/2", 20);
  m.NSYM = texts + 1;
  EQPBRV(m, 'P');
  ASSERT_GE(m.SYMROT.size(), static_cast<std::size_t>(texts + 2));
  ASSERT_GE(m.SYMTRN.size(), static_cast<std::size_t>(texts + 2));
  EXPECT_EQ(m.SYMROT[31], (IMat3{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));  // text 30
  EXPECT_EQ(m.SYMTRN[31], (Vec3{0, 0, 0.5f}));
  EXPECT_EQ(m.SYMROT[30], (IMat3{{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));  // text 29
}

struct LatticeCase {
  char lat;
  int ncent;
  Vec3 cent[3];
};

TEST(Symmetry, CentringTranslationsOfEachLattice) {
  const float h = 0.5f;
  const LatticeCase cases[] = {
      {'P', 0, {}},
      {'A', 1, {{0, h, h}}},
      {'B', 1, {{h, 0, h}}},
      {'C', 1, {{h, h, 0}}},
      {'I', 1, {{h, h, h}}},
      {'R', 2, {{kThird, 2.0f * kThird, 2.0f * kThird}, {2.0f * kThird, kThird, kThird}}},
      {'F', 3, {{0, h, h}, {h, 0, h}, {h, h, 0}}},
  };
  for (const auto& c : cases) {
    Model m;
    INIT(m);
    m.NSYM = 1;
    m.CENT = {Vec3{9, 9, 9}, Vec3{9, 9, 9}, Vec3{9, 9, 9}, Vec3{9, 9, 9}};
    EQPBRV(m, c.lat);
    EXPECT_EQ(m.NCENT, c.ncent) << c.lat;
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(m.CENT[static_cast<std::size_t>(k)], c.cent[k - 1]) << c.lat << " " << k;
  }
  EXPECT_EQ(kThird, 0.33333334f);
}

}  // namespace
}  // namespace kaprino
