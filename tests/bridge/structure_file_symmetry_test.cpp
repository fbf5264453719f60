// Space groups written as the structure file's lattice symbol, ICENTR and
// operator texts: every setting of gemmi's table, the bundled examples'
// hand-made files, settings the run has no symbol for, and bad inputs.
#include "bridge/lumox_symmetry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>  // for std::invalid_argument
#include <string>
#include <vector>

#include "classic/files/lumox_file.hpp"
#include "classic/files/record_file.hpp"
#include "classic/model/structure_model.hpp"
#include "crystal/file_error.hpp"

namespace kaprino {
namespace {

using gemmi::Op;

std::vector<Op> all_operations(const gemmi::GroupOps& group) {
  std::vector<Op> ops;
  for (Op op : group) ops.push_back(op);
  return ops;
}

std::vector<Op> operations_of(const std::string& name) {
  const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_name(name);
  if (sg == nullptr) throw std::invalid_argument("no space group " + name);
  return all_operations(sg->operations());
}

std::vector<Op> parsed(const std::vector<std::string>& triplets) {
  std::vector<Op> ops;
  for (const std::string& t : triplets) ops.push_back(gemmi::parse_triplet(t));
  return ops;
}

std::vector<Op> sorted(std::vector<Op> ops) {
  for (Op& op : ops) op.wrap();
  std::sort(ops.begin(), ops.end());
  return ops;
}

// The operations the run generates, as a sorted list.
std::vector<Op> generated(const StructureFileSymmetry& s) { return sorted(run_operations(s, "test")); }

// The inversion at the origin with zero translation.
bool has_origin_inversion(const std::vector<Op>& ops) {
  const Op inversion{{{{-Op::DEN, 0, 0}, {0, -Op::DEN, 0}, {0, 0, -Op::DEN}}}, {0, 0, 0}};
  return std::find(ops.begin(), ops.end(), inversion) != ops.end();
}

TEST(StructureFileSymmetry, EverySettingOfGemmisTableGivesItsGroup) {
  int tried = 0, standard = 0;
  std::size_t longest = 0;
  std::vector<std::string> failures;
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main) {
    ++tried;
    if (sg.is_reference_setting()) ++standard;
    const gemmi::GroupOps group = sg.operations();
    const std::vector<Op> ops = all_operations(group);
    const std::string name = sg.xhm() + " (Hall " + sg.hall + ")";
    try {
      const StructureFileSymmetry s = structure_file_symmetry(ops, name);
      // The table's centrings are all ones the run knows; rhombohedral
      // axes are primitive.
      const char lattice = sg.centring_type();
      const int icentr = has_origin_inversion(ops) ? -1 : 1;
      const std::size_t per_operator = (icentr == -1 ? 2 : 1) * group.cen_ops.size();
      const std::vector<Op> run = run_operations(s, name);
      if (s.lattice != lattice || s.icentr != icentr || run.size() != static_cast<std::size_t>(group.order()) ||
          (s.operators.size() + 1) * per_operator != run.size() || sorted(run) != sorted(ops))
        failures.push_back(name + ": lattice " + s.lattice + ", ICENTR " + std::to_string(s.icentr) + ", " +
                           std::to_string(run.size()) + " operations for a group of " + std::to_string(group.order()));
      for (const std::string& t : s.operators) longest = std::max(longest, t.size());
    } catch (const FileError& e) {
      failures.push_back(e.describe());
    }
  }
  EXPECT_EQ(tried, 559);
  EXPECT_EQ(standard, 230);
  EXPECT_LE(longest, kLongestOperatorText);
  std::string list;
  for (const std::string& f : failures) list += "\n  " + f;
  EXPECT_TRUE(failures.empty()) << failures.size() << " settings fail:" << list;
}

// The symmetry of a lumox.input, read by the run's own reader.
StructureFileSymmetry read_structure_file_symmetry(const std::string& path) {
  RecordFile file;
  file.open(path, path);
  Model m;
  INIT(m);
  StructureFileSymmetry s;
  StructureControl control;
  int NATOM = 0;
  const auto fail = [](const ReadResult& e) { return e ? describe(*e) : std::string(); };
  EXPECT_EQ(fail(read_title(file)), "");
  EXPECT_EQ(fail(read_lattice(file, m.LSTFILE, s.lattice)), "");
  EXPECT_EQ(fail(read_control_record(file, m.LSTFILE, control, NATOM)), "");
  if (control.ISPEC != 0) {
    EXPECT_EQ(fail(read_species_block(file, m)), "");
  }
  EXPECT_EQ(fail(read_cell(file, m)), "");
  EXPECT_EQ(fail(read_atoms(file, m, control, NATOM)), "");
  const auto& b = control.blocks;
  EXPECT_EQ(fail(DMLN(file, b[0], b[1], b[2], b[3], b[4], b[5])), "");
  EXPECT_EQ(fail(read_symmetry(file, m)), "");
  s.icentr = m.ICENTR;
  for (int j = 1; j < m.NSYM; ++j) {
    std::string text = m.SYMTXT[static_cast<std::size_t>(j)];
    text.erase(text.find_last_not_of(' ') + 1);
    s.operators.push_back(text);
  }
  return s;
}

TEST(StructureFileSymmetry, GivesTheGroupsOfTheExamplesHandMadeFiles) {
  struct Case {
    const char* folder;
    const char* group;
    char lattice;
    int icentr;
    std::size_t operators;
  };
  const Case cases[] = {
      {"sroxalate-hydroxyl", "P 1 21/n 1", 'P', -1, 1},
      {"sroxalate-water", "P 1 21/n 1", 'P', -1, 1},
      {"thermonatrite-water", "P 21 a b", 'P', 1, 3},
      {"lawsonite-water", "C m c m", 'C', -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const StructureFileSymmetry by_hand =
        read_structure_file_symmetry(std::string(KAPRINO_SOURCE_DIR) + "/examples/" + c.folder + "/lumox.input");
    const std::vector<Op> group = operations_of(c.group);
    const StructureFileSymmetry written = structure_file_symmetry(group, c.group);
    EXPECT_EQ(written.lattice, c.lattice);
    EXPECT_EQ(written.icentr, c.icentr);
    EXPECT_EQ(written.operators.size(), c.operators);
    EXPECT_EQ(by_hand.lattice, written.lattice);
    EXPECT_EQ(by_hand.icentr, written.icentr);
    EXPECT_EQ(generated(by_hand), sorted(group));
    EXPECT_EQ(generated(written), generated(by_hand));
  }
}

// Lattice symbol, ICENTR and operator count; the group check runs inside.
TEST(StructureFileSymmetry, WritesOutWhatTheRunCannotAddItself) {
  struct Case {
    const char* what;
    std::vector<Op> ops;
    char lattice;
    int icentr;
    std::size_t operators;
  };
  gemmi::GroupOps doubled = gemmi::symops_from_hall("-P 2y");
  doubled.cen_ops.push_back({12, 0, 0});  // a cell doubled along a
  gemmi::GroupOps triple_hexagonal = gemmi::symops_from_hall("P 3");
  triple_hexagonal.cen_ops = {{0, 0, 0}, {16, 8, 0}, {8, 16, 0}};
  const Case cases[] = {
      {"P 1", operations_of("P 1"), 'P', 1, 0},
      {"P -1", operations_of("P -1"), 'P', -1, 0},
      // origin choice 1: the inversion sits at 1/4,1/4,0
      {"P 4/n :1", operations_of("P 4/n :1"), 'P', 1, 7},
      {"P 4/n :2", operations_of("P 4/n :2"), 'P', -1, 3},
      {"F d -3 m :1", operations_of("F d -3 m :1"), 'F', 1, 47},
      {"F d -3 m :2", operations_of("F d -3 m :2"), 'F', -1, 23},
      {"R -3 :H", operations_of("R -3 :H"), 'R', -1, 2},
      {"R -3 :R", operations_of("R -3 :R"), 'P', -1, 2},
      // the reverse setting's centring (1/3,2/3,1/3) is not the run's R
      {"R 3 reverse", all_operations(gemmi::symops_from_hall("R 3 (-x,-y,z)")), 'P', 1, 8},
      {"P 2/m doubled", all_operations(doubled), 'P', -1, 3},
      {"P 3 on a triple hexagonal cell", all_operations(triple_hexagonal), 'P', 1, 8},
      // translations of 1/8 and 7/8, written "1/2/4" and "-1/2/4"
      {"P 4 shifted by 1/8", all_operations(gemmi::symops_from_hall("P 4 (x+1/8,y,z)")), 'P', 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StructureFileSymmetry s = structure_file_symmetry(c.ops, c.what);
    EXPECT_EQ(s.lattice, c.lattice);
    EXPECT_EQ(s.icentr, c.icentr);
    EXPECT_EQ(s.operators.size(), c.operators);
    EXPECT_EQ(generated(s), sorted(c.ops));
  }
}

TEST(StructureFileSymmetry, TextsAreTheUsualFormWithinTwentyColumns) {
  EXPECT_EQ(structure_file_symmetry(operations_of("P 1 21/c 1"), "test").operators,
            std::vector<std::string>{"-X,Y+1/2,-Z+1/2"});
  EXPECT_EQ(structure_file_symmetry(operations_of("P 1 21/n 1"), "test").operators,
            std::vector<std::string>{"-X+1/2,Y+1/2,-Z+1/2"});
  EXPECT_EQ(structure_file_symmetry(operations_of("P 61"), "test").operators,
            (std::vector<std::string>{"X-Y,X,Z+1/6", "-Y,X-Y,Z+1/3", "-X,-Y,Z+1/2", "-X+Y,-X,Z+2/3", "Y,-X+Y,Z+5/6"}));
  EXPECT_EQ(structure_file_symmetry(all_operations(gemmi::symops_from_hall("P 4 (x+1/8,y,z)")), "test").operators,
            (std::vector<std::string>{"-Y+1/2/4,X-1/2/4,Z", "-X+1/4,-Y,Z", "Y+1/2/4,-X+1/2/4,Z"}));
  // The longest text of the table: the inversion through 1/4,1/4,1/4.
  const std::vector<std::string> pnnn = structure_file_symmetry(operations_of("P n n n :1"), "test").operators;
  EXPECT_NE(std::find(pnnn.begin(), pnnn.end(), "-X+1/2,-Y+1/2,-Z+1/2"), pnnn.end());
}

TEST(StructureFileSymmetry, RejectsOperationsThatAreNotAGroupOrCannotBeWritten) {
  struct Case {
    const char* what;
    std::vector<Op> ops;
    const char* message;
  };
  std::vector<Op> coefficient_2 = parsed({"x,y,z"});
  coefficient_2.push_back(Op{{{{Op::DEN, 2 * Op::DEN, 0}, {0, Op::DEN, 0}, {0, 0, Op::DEN}}}, {0, 0, 0}});
  const Case cases[] = {
      {"none", {}, "no symmetry operations"},
      {"P 21/c without -x,y+1/2,-z+1/2", parsed({"x,y,z", "-x,-y,-z", "x,-y+1/2,z+1/2"}), "do not form a group"},
      // the run would expand these to themselves, but -x,-y,z is missing
      {"two mirrors without their product", parsed({"x,y,z", "-x,y,z", "x,-y,z"}), "do not form a group"},
      {"no identity", parsed({"-x,-y,-z"}), "do not include the identity"},
      {"the identity twice", parsed({"x,y,z", "x+1,y,z"}), "listed twice"},
      {"a coefficient of 2", coefficient_2, "coefficients -1, 0 or 1"},
      {"a singular matrix", parsed({"x,y,z", "x,x,z"}), "not a rotation"},
      // inversion centre at x = 7/48: neither 7/24 nor -17/24 has digits the run reads
      {"a translation of 7/24", parsed({"x,y,z", "-x+7/24,-y,-z"}), "cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      structure_file_symmetry(c.ops, "bad.cif");
      ADD_FAILURE() << "accepted";
    } catch (const FileError& e) {
      EXPECT_EQ(e.file, "bad.cif");
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The check must see every way the written terms can differ from the group.
TEST(StructureFileSymmetry, CheckRejectsTermsThatGiveAnotherGroup) {
  const std::vector<Op> group = operations_of("C m c m");
  const StructureFileSymmetry good = structure_file_symmetry(group, "test");
  ASSERT_EQ(good.operators.size(), 3u);
  EXPECT_NO_THROW(check_structure_file_symmetry(good, group, "test"));

  struct Case {
    const char* what;
    StructureFileSymmetry s;
    const char* message;
  };
  StructureFileSymmetry fewer = good, primitive = good, acentric = good, twice = good, shifted = good, blanks = good,
                        lower = good, unknown = good;
  fewer.operators.pop_back();
  primitive.lattice = 'P';
  acentric.icentr = 1;
  twice.operators.push_back(good.operators.front());
  shifted.operators.front() += "+1/4";
  blanks.operators.front() = "-X,  Y,Z+1/2";  // two blanks end the text
  lower.operators.front() = "-x,-y,z+1/2";    // the run upper-cases the texts it reads
  unknown.lattice = 'H';
  const Case cases[] = {
      {"an operator left out", fewer, "missing"},
      {"P for C", primitive, "missing"},
      {"ICENTR 1 for -1", acentric, "missing"},
      {"an operator twice", twice, "more than once"},
      {"a wrong translation", shifted, "not in the group"},
      {"a text cut short by two blanks", blanks, "not in the group"},
      {"a lattice symbol the run does not know", unknown, "is not one of P, A, B, C, I, F, R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      check_structure_file_symmetry(c.s, group, "test");
      ADD_FAILURE() << "accepted";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(generated(lower), generated(good));
}

TEST(StructureFileSymmetry, RecordsAreTheSymmetryRecordAndOneRecordPerOperator) {
  const StructureFileSymmetry s = structure_file_symmetry(operations_of("P 1 21/n 1"), "test");
  const std::vector<std::string> records = symmetry_records(s, 1);
  EXPECT_EQ(records, (std::vector<std::string>{"-1 1 1", "-X+1/2,Y+1/2,-Z+1/2"}));

  // Read back by the run's reader.
  std::string text;
  for (const std::string& r : symmetry_records(structure_file_symmetry(operations_of("F d -3 m :1"), "test"), 2))
    text += r + "\n";
  RecordFile file;
  file.open_text(text, "lumox.input");
  Model m;
  INIT(m);
  ASSERT_FALSE(read_symmetry(file, m).has_value());
  EXPECT_EQ(m.ICENTR, 1);
  EXPECT_EQ(m.NSYM, 48);
  EXPECT_EQ(m.NCELL, 2);
  EXPECT_FALSE(file.next());  // nothing left over

  EXPECT_EQ(symmetry_records(StructureFileSymmetry{}, 0), std::vector<std::string>{"1 0 0"});
  EXPECT_THROW(symmetry_records(s, -1), std::invalid_argument);
  EXPECT_THROW(symmetry_records(s, kLargestNCELL + 1), std::invalid_argument);
}

}  // namespace
}  // namespace kaprino
