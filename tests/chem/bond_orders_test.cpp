// Bond orders and formal charges perceived from neighbour counts and bond
// lengths, on small ions and molecules written out by hand.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chem/bond_orders.hpp"

namespace kaprino {
namespace {

struct BondSpec {
  int a, b;
  double length;
};

// A graph of the given elements and bonds, hydrogen atoms included; no
// coordinates (every shape unknown).
ChemGraph graph_of(const std::vector<gemmi::El>& atoms, const std::vector<BondSpec>& bonds) {
  ChemGraph g;
  for (gemmi::El el : atoms) {
    ChemAtom a;
    a.el = el;
    g.add_atom(a);
  }
  for (const BondSpec& b : bonds) g.add_bond(b.a, b.b, 1, b.length);
  return g;
}

std::string charges_text(const ChemGraph& g) {
  std::string out;
  for (const ChemAtom& a : g.atoms) out += a.charge > 0 ? "+" : a.charge < 0 ? "-" : ".";
  return out;
}

std::string orders_text(const ChemGraph& g) {
  std::string out;
  for (const ChemBond& b : g.bonds) out += std::to_string(b.order);
  return out;
}

TEST(BondOrders, IonsAndMoleculesGetTheirUsualValenceStructure) {
  using gemmi::El;
  const El C = El::C, N = El::N, O = El::O, H = El::H, S = El::S, P = El::P, Cl = El::Cl;
  struct Case {
    const char* name;
    std::vector<El> atoms;
    std::vector<BondSpec> bonds;
    const char* charges;  // per atom: + - .
    const char* orders;   // per bond
  } cases[] = {
      // The shorter C-O is the double bond; the other O has lost its proton.
      {"formic acid without its H", {C, H, O, O}, {{0, 1, 1.09}, {0, 2, 1.31}, {0, 3, 1.21}}, "..-.", "112"},
      {"nitromethane",
       {C, H, H, H, N, O, O},
       {{0, 1, 1.09}, {0, 2, 1.09}, {0, 3, 1.09}, {0, 4, 1.49}, {4, 5, 1.22}, {4, 6, 1.23}},
       "....+.-",
       "111121"},
      {"nitrate", {N, O, O, O}, {{0, 1, 1.25}, {0, 2, 1.25}, {0, 3, 1.26}}, "+.--", "211"},
      {"azide", {N, N, N}, {{0, 1, 1.17}, {1, 2, 1.17}}, "-+-", "22"},
      {"sulfate", {S, O, O, O, O}, {{0, 1, 1.47}, {0, 2, 1.47}, {0, 3, 1.48}, {0, 4, 1.48}}, "...--", "2211"},
      {"phosphate", {P, O, O, O, O}, {{0, 1, 1.53}, {0, 2, 1.54}, {0, 3, 1.54}, {0, 4, 1.54}}, "..---", "2111"},
      {"perchlorate", {Cl, O, O, O, O}, {{0, 1, 1.43}, {0, 2, 1.44}, {0, 3, 1.44}, {0, 4, 1.45}}, "....-", "2221"},
      {"carbonate", {C, O, O, O}, {{0, 1, 1.28}, {0, 2, 1.29}, {0, 3, 1.29}}, "..--", "211"},
      {"ammonium", {N, H, H, H, H}, {{0, 1, 1.0}, {0, 2, 1.0}, {0, 3, 1.0}, {0, 4, 1.0}}, "+....", "1111"},
      {"cyanide", {C, N}, {{0, 1, 1.15}}, "-.", "3"},
      {"formamide",
       {C, H, O, N, H, H},
       {{0, 1, 1.09}, {0, 2, 1.23}, {0, 3, 1.33}, {3, 4, 1.0}, {3, 5, 1.0}},
       "......",
       "12111"},
      // Benzene's ring, C-H bonds last: three double bonds, no charge.
      {"benzene",
       {C, C, C, C, C, C, H, H, H, H, H, H},
       {{0, 1, 1.39},
        {1, 2, 1.39},
        {2, 3, 1.39},
        {3, 4, 1.39},
        {4, 5, 1.39},
        {5, 0, 1.39},
        {0, 6, 0.95},
        {1, 7, 0.95},
        {2, 8, 0.95},
        {3, 9, 0.95},
        {4, 10, 0.95},
        {5, 11, 0.95}},
       "............",
       "212121111111"},
      // Pyridinium: the N-H nitrogen takes the ring's sixth pi bond and +1.
      {"pyridinium",
       {N, C, C, C, C, C, H, H, H, H, H, H},
       {{0, 1, 1.34},
        {1, 2, 1.38},
        {2, 3, 1.38},
        {3, 4, 1.38},
        {4, 5, 1.38},
        {5, 0, 1.34},
        {0, 6, 0.9},
        {1, 7, 0.95},
        {2, 8, 0.95},
        {3, 9, 0.95},
        {4, 10, 0.95},
        {5, 11, 0.95}},
       "+...........",
       "212121111111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChemGraph g = graph_of(c.atoms, c.bonds);
    std::vector<std::string> notes;
    perceive_bond_orders(g, notes);
    EXPECT_EQ(charges_text(g), c.charges);
    EXPECT_EQ(orders_text(g), c.orders);
    EXPECT_TRUE(notes.empty());
  }
}

// The shape rules out states: a bent N between two atoms makes no =N+=,
// so the azo-hydrazone N of the copper complex carries the charge.
TEST(BondOrders, BentNitrogenMakesNoTwoDoubleBonds) {
  EXPECT_EQ(valence_states(gemmi::El::N, 2, BondShape::linear).size(), 3u);
  EXPECT_EQ(valence_states(gemmi::El::N, 2, BondShape::bent).size(), 2u);
  EXPECT_EQ(valence_states(gemmi::El::N, 3, BondShape::pyramidal).size(), 1u);
}

}  // namespace
}  // namespace kaprino
