// Symmetry as the structure readers take it: operator texts with fractions
// or decimals, and sets of operations tidied, expanded and checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>  // for snprintf
#include <stdexcept>
#include <string>
#include <vector>

#include <gemmi/symmetry.hpp>

#include "crystal/symmetry_operations.hpp"
#include "formats/symmetry_triplet.hpp"

namespace kaprino {
namespace {

std::vector<std::string> triplets(const std::vector<gemmi::Op>& ops) {
  std::vector<std::string> out;
  for (const gemmi::Op& op : ops) out.push_back(op.triplet());
  return out;
}

TEST(OperatorText, FractionsAndDecimalsInTheWaysFilesWriteThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"x,y,z", "x,y,z"},
      {" X , Y , Z ", "x,y,z"},
      {"-x+1/2, y, -z+0.5", "-x+1/2,y,-z+1/2"},
      {"1/2-X,-Y,1/2+Z", "-x+1/2,-y,z+1/2"},
      {"x+0.3333,y+0.6667,z+0.16667", "x+1/3,y+2/3,z+1/6"},
      {"x-y,x,z+0.8333", "x-y,x,z+5/6"},
      {"-x+y+2/3,-x+1/3,z+1/3", "-x+y+2/3,-x+1/3,z+1/3"},
      {"x+.25,y+0.75,z+0.125", "x+1/4,y+3/4,z+1/8"},
      {"1+x,y,z", "x+1,y,z"},  // wrapped only when the set is tidied
      {"+x, +y, -z", "x,y,-z"},
      {"1*x-1*y, x, z", "x-y,x,z"},
      {"0.0833+x,y,z", "x+1/12,y,z"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(read_operator_text(text).triplet(), expected);
  }
}

TEST(OperatorText, WhatIsNoOperatorIsRefusedWithItsReason) {
  const std::pair<std::string, const char*> cases[] = {
      {"x,y", "three parts"},
      {"x,y,z,x", "more than three parts"},
      {"x,y,q", "unexpected character 'q'"},
      {"x+0.2,y,z", "not a fraction"},
      {"x,x,z", "determinant"},
      {"x+,y,z", "a sign with nothing after it"},
      {"x,,z", "empty part"},
      {"x+1/0,y,z", "not a fraction"},
      {"x y,y,z", "where a sign was expected"},
      {"x+1.5/2,y,z", "not a fraction"},
      {"0.5x,y,z", "not a small whole factor"},
      {"7x,y,z", "not a small whole factor"},
      {"x+1e5,y,z", "'e' where a sign was expected"},
      {"x+" + std::string(300, '1') + ",y,z", "too long"},
  };
  for (const auto& [text, why] : cases) {
    SCOPED_TRACE(text);
    try {
      read_operator_text(text);
      ADD_FAILURE() << "read";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
    }
  }
}

// Every operation of every setting in gemmi's table, written out as a text
// with fractions and again with four-decimal translations, reads back.
TEST(OperatorText, EveryOperationOfGemmisTableReadsBack) {
  int count = 0;
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main) {
    for (const gemmi::Op& op : sg.operations().all_ops_sorted()) {
      ASSERT_EQ(read_operator_text(op.triplet()), op) << sg.xhm() << " " << op.triplet();
      std::string decimal;
      for (int i = 0; i < 3; ++i) {
        gemmi::Op row_only = gemmi::Op::identity();
        row_only.rot[0] = op.rot[i];
        row_only.tran = {0, 0, 0};
        char t[32];
        std::snprintf(t, sizeof t, "%+.4f", static_cast<double>(op.tran[i]) / gemmi::Op::DEN);
        const std::string part = row_only.triplet();
        decimal += (i ? "," : "") + part.substr(0, part.find(',')) + t;
      }
      ASSERT_EQ(read_operator_text(decimal), op) << sg.xhm() << " " << decimal;
      ++count;
    }
  }
  EXPECT_GT(count, 5000);
}

TEST(OperationSet, TidyWrapsDropsRepeatsAndPutsTheIdentityFirst) {
  const std::vector<gemmi::Op> given = {read_operator_text("-x+1,y+1/2,-z"), read_operator_text("x,y,z+1"),
                                        read_operator_text("-x,y-1/2,-z"), read_operator_text("-x,-y,-z")};
  EXPECT_EQ(triplets(tidy_operations(given)), (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z", "-x,-y,-z"}));
}

TEST(OperationSet, LatticeAndInversionExpandTheListedOperations) {
  // I 2/m 1 1 as a SHELX file gives it: LATT 2 and one SYMM.
  const std::vector<gemmi::Op> base = {gemmi::Op::identity(), read_operator_text("x,-y,-z")};
  const std::vector<gemmi::Op> ops = expand_operations(base, {{12, 12, 12}}, true);
  EXPECT_EQ(ops.size(), 8u);
  EXPECT_FALSE(group_fault(ops));
  std::vector<gemmi::Op> expected = gemmi::symops_from_hall("-I 2x").all_ops_sorted();
  std::vector<gemmi::Op> got = ops;
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
}

TEST(OperationSet, AListThatIsNoGroupIsNamedWithTheProductMissing) {
  EXPECT_FALSE(group_fault(tidy_operations({})));  // the identity alone
  const auto fault = group_fault(tidy_operations({read_operator_text("x,y+1/4,z")}));
  ASSERT_TRUE(fault);
  EXPECT_NE(fault->find("x,y+1/2,z, which is not listed"), std::string::npos) << *fault;
  const auto no_identity = group_fault({read_operator_text("-x,-y,-z")});
  ASSERT_TRUE(no_identity);
  EXPECT_NE(no_identity->find("identity"), std::string::npos);
}

TEST(OperationSet, EverySettingOfGemmisTableIsAGroup) {
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main) {
    const auto fault = group_fault(tidy_operations(sg.operations().all_ops_sorted()));
    EXPECT_FALSE(fault) << sg.xhm() << ": " << *fault;
  }
}

}  // namespace
}  // namespace kaprino
