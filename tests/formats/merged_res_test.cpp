// The merged .res: every original line in its order, each new hydrogen
// after its oxygen with its AFIX or restraints, SFAC and UNIT brought up to
// date, 80 columns, the line endings of the input; and the file read back
// by kaprino's own SHELX reader with the new atoms where they were placed.
#include "formats/merged_res.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>  // for size
#include <sstream>
#include <string>
#include <vector>

#include "crystal/file_error.hpp"
#include "formats/shelx_reader.hpp"

namespace kaprino {
namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& name) {
  return std::string(KAPRINO_SOURCE_DIR) + "/tests/formats/data/merged/" + name;
}

// The lines of a file as written: split at '\n', a '\r' before it kept.
std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream s(line);
  std::vector<std::string> w;
  for (std::string x; s >> x;) w.push_back(x);
  return w;
}

std::size_t index_of(const std::vector<std::string>& lines, const std::string& start) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(start, 0) == 0) return i;
  ADD_FAILURE() << "no line starting " << start;
  return lines.size();
}

// `original` is a subsequence of `merged` (but for the UNIT line, and the
// SFAC line that gains H when `sfac` is given), and no line is longer than
// 80 columns.
void expect_original_kept(const std::vector<std::string>& original, const std::vector<std::string>& merged,
                          const std::string& unit, const std::string& sfac = "") {
  std::size_t at = 0;
  for (const std::string& line : original) {
    const std::string want = line.rfind("UNIT", 0) == 0                    ? unit
                             : !sfac.empty() && line.rfind("SFAC", 0) == 0 ? sfac
                                                                           : line;
    while (at < merged.size() && merged[at] != want) ++at;
    ASSERT_LT(at, merged.size()) << "missing or out of order: " << want;
    ++at;
  }
  for (const std::string& line : merged) {
    std::string l = line;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    EXPECT_LE(l.size(), 80u) << l;
  }
}

const CrystalAtom& atom(const Crystal& c, const std::string& label) {
  for (const CrystalAtom& a : c.atoms)
    if (a.label == label) return a;
  throw std::runtime_error("no atom " + label);
}

// A hydrogen 0.9 A from its oxygen along a Cartesian direction, placed by
// the network method.
PlacedHydrogen hydrogen(const Crystal& c, const std::string& label, const std::string& oxygen, const char* kind,
                        gemmi::Position along) {
  PlacedHydrogen h;
  h.label = label;
  h.oxygen = oxygen;
  h.kind = kind;
  const CrystalAtom& o = atom(c, oxygen);
  const gemmi::Fractional d = c.cell.fractionalize(along * (0.9 / along.length()));
  h.network.placed = true;
  h.network.frac = gemmi::Fractional(o.frac.x + d.x, o.frac.y + d.y, o.frac.z + d.z);
  return h;
}

void expect_at(const Crystal& c, const std::string& label, const gemmi::Fractional& f) {
  const CrystalAtom& a = atom(c, label);
  EXPECT_TRUE(a.element == gemmi::El::H) << label;
  EXPECT_NEAR(a.frac.x, f.x, 1e-6) << label;
  EXPECT_NEAR(a.frac.y, f.y, 1e-6) << label;
  EXPECT_NEAR(a.frac.z, f.z, 1e-6) << label;
}

class MergedRes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kaprino-merged-res-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string out(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(MergedRes, HydroxylRidesAfterItsOxygen) {
  const Crystal crystal = read_shelx(fixture("paracetamol.res"));
  StructureResult result;
  result.hydrogens.push_back(hydrogen(crystal, "HO1", "O1", "hydroxyl", gemmi::Position(0.3, 0.8, -0.5)));
  write_merged_res(fixture("paracetamol.res"), crystal, result, out("p-h.res"));

  const std::vector<std::string> in = lines_of(fixture("paracetamol.res")), merged = lines_of(out("p-h.res"));
  expect_original_kept(in, merged, "UNIT 32 36 8 4");  // H: 32 + 1 x 4 operations
  ASSERT_EQ(merged.size(), in.size() + 3);
  const std::size_t o = index_of(merged, "O1 ");
  EXPECT_EQ(merged[o + 1], "AFIX 147");
  const std::vector<std::string> h = words_of(merged[o + 2]);
  ASSERT_EQ(h.size(), 7u);
  EXPECT_EQ(h[0], "HO1");
  EXPECT_EQ(h[1], "2");  // SFAC C H O N
  EXPECT_EQ(h[5], "11.00000");
  EXPECT_EQ(h[6], "-1.50000");
  EXPECT_EQ(merged[o + 3], "AFIX 0");
  EXPECT_EQ(merged[o + 4], in[9]);  // O2

  const Crystal back = read_shelx(out("p-h.res"));
  ASSERT_EQ(back.atoms.size(), crystal.atoms.size() + 1);
  expect_at(back, "HO1", result.hydrogens[0].network.frac);
  EXPECT_NEAR(atom(back, "HO1").u_eq, 1.5 * 0.016, 1e-9);
  EXPECT_DOUBLE_EQ(atom(back, "HO1").occupancy, 1.0);

  // Nothing to write: the file as it was, byte for byte.
  result.hydrogens[0].written = false;
  write_merged_res(fixture("paracetamol.res"), crystal, result, out("p-none.res"));
  std::ifstream a(fixture("paracetamol.res"), std::ios::binary), b(out("p-none.res"), std::ios::binary);
  std::ostringstream ta, tb;
  ta << a.rdbuf();
  tb << b.rdbuf();
  EXPECT_EQ(tb.str(), ta.str());
}

// Waters: free hydrogens restrained after FVAR; H added to SFAC and UNIT.
// One water has its second hydrogen as a symmetry image: no H...H restraint.
TEST_F(MergedRes, WatersRestrainedAndHydrogenAddedToSfac) {
  Crystal crystal = read_shelx(fixture("licroxalate.res"));
  StructureResult result;
  result.hydrogens.push_back(hydrogen(crystal, "Hw1A", "Ow1", "water", gemmi::Position(0.6, 0.7, 0.2)));
  result.hydrogens.push_back(hydrogen(crystal, "Hw1B", "Ow1", "water", gemmi::Position(-0.7, 0.6, 0.1)));
  result.hydrogens.push_back(hydrogen(crystal, "Hw5A", "Ow5", "water", gemmi::Position(0, 0, 1)));
  result.hydrogens.push_back(hydrogen(crystal, "Hw5B", "Ow5", "water", gemmi::Position(0, 1, 0)));
  result.hydrogens.back().written = false;
  write_merged_res(fixture("licroxalate.res"), crystal, result, out("l-h.res"));

  const std::vector<std::string> in = lines_of(fixture("licroxalate.res")), merged = lines_of(out("l-h.res"));
  // H on the SFAC line, counted at the end of UNIT: 3 H x 2 operations.
  expect_original_kept(in, merged, "UNIT 12 2 36 6 6", "SFAC C Cr O Li H");
  const std::size_t fvar = index_of(merged, "FVAR");
  EXPECT_EQ(merged[fvar + 1], "DFIX 0.84 0.02 Ow1 Hw1A Ow1 Hw1B");
  EXPECT_EQ(merged[fvar + 2], "DANG 1.36 0.04 Hw1A Hw1B");
  EXPECT_EQ(merged[fvar + 3], "DFIX 0.84 0.02 Ow5 Hw5A");
  const std::size_t ow1 = index_of(merged, "Ow1 ");
  EXPECT_EQ(words_of(merged[ow1 + 1])[0], "Hw1A");
  EXPECT_EQ(words_of(merged[ow1 + 1])[1], "5");  // the new SFAC entry
  EXPECT_EQ(words_of(merged[ow1 + 2])[0], "Hw1B");
  EXPECT_EQ(words_of(merged[ow1 + 3])[0], "Ow2");
  EXPECT_EQ(merged.size(), in.size() + 3 + 3);

  const Crystal back = read_shelx(out("l-h.res"));
  EXPECT_EQ(back.atoms.size(), crystal.atoms.size() + 3);
  for (int i : {0, 1, 2}) expect_at(back, result.hydrogens[i].label, result.hydrogens[i].network.frac);
  EXPECT_NEAR(atom(back, "Hw5A").u_eq, 1.5 * 0.0508, 1e-9);

  // Neutron data: internuclear lengths.
  crystal.neutron = true;
  write_merged_res(fixture("licroxalate.res"), crystal, result, out("l-n.res"));
  const std::vector<std::string> n = lines_of(out("l-n.res"));
  EXPECT_EQ(n[index_of(n, "FVAR") + 1], "DFIX 0.96 0.02 Ow1 Hw1A Ow1 Hw1B");
  EXPECT_EQ(n[index_of(n, "FVAR") + 2], "DANG 1.55 0.04 Hw1A Hw1B");
}

// A refined file's layout: CRLF kept, hydrogens after the continuation line
// of an anisotropic oxygen, inside its residue (restraints name it from
// outside) and its PART, with the free variable of its occupancy.
TEST_F(MergedRes, LayoutOfRefinedFileKept) {
  const Crystal crystal = read_shelx(fixture("licroxalate-layout.res"));
  StructureResult result;
  result.hydrogens.push_back(hydrogen(crystal, "Hw1A", "Ow1", "water", gemmi::Position(0.6, 0.7, 0.2)));
  result.hydrogens.push_back(hydrogen(crystal, "Hw1B", "Ow1", "water", gemmi::Position(-0.7, 0.6, 0.1)));
  result.hydrogens.push_back(hydrogen(crystal, "Hw4A", "Ow4", "water", gemmi::Position(0, 0, 1)));
  result.hydrogens.push_back(hydrogen(crystal, "Hw4B", "Ow4", "water", gemmi::Position(0, 1, 0)));
  write_merged_res(fixture("licroxalate-layout.res"), crystal, result, out("ll-h.res"));

  const std::vector<std::string> in = lines_of(fixture("licroxalate-layout.res"));
  const std::vector<std::string> merged = lines_of(out("ll-h.res"));
  expect_original_kept(in, merged, "UNIT 12 2 36 6 6\r", "SFAC C Cr O Li H\r");  // 4 + 4 x 0.6, rounded
  for (const std::string& l : merged) EXPECT_EQ(l.back(), '\r') << l;
  const std::size_t fvar = index_of(merged, "FVAR");
  EXPECT_EQ(merged[fvar + 1], "DFIX 0.84 0.02 Ow1_1 Hw1A_1 Ow1_1 Hw1B_1\r");
  EXPECT_EQ(merged[fvar + 2], "DANG 1.36 0.04 Hw1A_1 Hw1B_1\r");
  EXPECT_EQ(merged[fvar + 3], "DFIX 0.84 0.02 Ow4 Hw4A Ow4 Hw4B\r");
  const std::size_t ow1 = index_of(merged, "Ow1 ");
  EXPECT_EQ(words_of(merged[ow1 + 2])[0], "Hw1A");  // after the continuation line
  EXPECT_EQ(words_of(merged[ow1 + 3])[0], "Hw1B");
  EXPECT_EQ(merged[ow1 + 4], "RESI 2 HOH\r");
  const std::size_t ow4 = index_of(merged, "Ow4 ");
  EXPECT_EQ(words_of(merged[ow4 + 1])[5], "21.00000");
  EXPECT_EQ(words_of(merged[ow4 + 2])[5], "21.00000");
  EXPECT_EQ(merged[ow4 + 3], "PART 0\r");

  const Crystal back = read_shelx(out("ll-h.res"));
  for (int i : {0, 1, 2, 3}) expect_at(back, result.hydrogens[i].label, result.hydrogens[i].network.frac);
  EXPECT_EQ(atom(back, "Hw4B").part, 1);
  EXPECT_NEAR(atom(back, "Hw4B").occupancy, 0.6, 1e-12);
  EXPECT_NEAR(atom(back, "Hw1A").u_eq, 1.5 * atom(back, "Ow1").u_eq, 1e-9);
}

// An oxygen inside a constrained group: the group goes on after the
// hydrogens (a rigid group with AFIX m5). Without FVAR the restraints go
// ahead of the atom list and of the AFIX line that opens it.
TEST_F(MergedRes, GroupInForceAtOxygenResumed) {
  const std::string path = out("afix.ins");
  std::ofstream(path) << "TITL groups\nCELL 0.71073 10 10 10 90 90 90\nLATT 1\nSFAC C H O\nUNIT 8 8 8\n"
                         "AFIX 6\nC1 1 0.1 0.1 0.1 11.0 0.02\nO1 3 0.2 0.1 0.1 11.0 0.02\n"
                         "C2 1 0.1 0.2 0.1 11.0 0.02\nAFIX 1\nO2 3 0.5 0.5 0.4 11.0 0.03\nAFIX 0\nHKLF 4\nEND\n";
  const Crystal crystal = read_shelx(path);
  StructureResult result;
  result.hydrogens.push_back(hydrogen(crystal, "H1", "O1", "hydroxyl", gemmi::Position(0, 0, 1)));
  result.hydrogens.push_back(hydrogen(crystal, "H2A", "O2", "water", gemmi::Position(0, 1, 0)));
  result.hydrogens.push_back(hydrogen(crystal, "H2B", "O2", "water", gemmi::Position(1, 0, 0)));
  write_merged_res(path, crystal, result, out("afix-h.res"));
  const std::vector<std::string> m = lines_of(out("afix-h.res"));
  const std::vector<std::string> want = {"TITL groups",
                                         "CELL 0.71073 10 10 10 90 90 90",
                                         "LATT 1",
                                         "SFAC C H O",
                                         "UNIT 8 14 8",
                                         "DFIX 0.84 0.02 O2 H2A O2 H2B",
                                         "DANG 1.36 0.04 H2A H2B",
                                         "AFIX 6",
                                         "C1 1 0.1 0.1 0.1 11.0 0.02",
                                         "O1 3 0.2 0.1 0.1 11.0 0.02",
                                         "AFIX 147",
                                         "H1",
                                         "AFIX 5",
                                         "C2 1 0.1 0.2 0.1 11.0 0.02",
                                         "AFIX 1",
                                         "O2 3 0.5 0.5 0.4 11.0 0.03",
                                         "AFIX 0",
                                         "H2A",
                                         "H2B",
                                         "AFIX 1",
                                         "AFIX 0",
                                         "HKLF 4",
                                         "END"};
  ASSERT_EQ(m.size(), want.size());
  for (std::size_t i = 0; i < m.size(); ++i)
    if (want[i].rfind("H", 0) == 0 && want[i].size() <= 4)
      EXPECT_EQ(words_of(m[i])[0], want[i]);
    else
      EXPECT_EQ(m[i], want[i]);
  EXPECT_EQ(read_shelx(out("afix-h.res")).atoms.size(), crystal.atoms.size() + 3);
}

// Labels SHELX takes: at most four characters, unique (any case), no
// instruction name.
TEST(ShelxHydrogenLabels, ShortenedAndMadeUnique) {
  Crystal crystal;
  for (const char* l : {"O12W", "H12A", "O1", "O3"}) {
    crystal.atoms.emplace_back();
    crystal.atoms.back().label = l;
  }
  struct Case {
    const char* placed;
    const char* shelx;
  };
  const Case cases[] = {
      {"H12WA", "H1WA"},                                    // H12A is taken
      {"H12WB", "H12B"}, {"H1", "H1"},   {"h12a", "H001"},  // taken in another case: a serial
      {"HFIX", "H002"},                                     // an instruction
      {"H(3)", "H3"},    {"H1", "H003"},                    // the H1 above took it
  };
  StructureResult result;
  for (const Case& c : cases) {
    PlacedHydrogen h;
    h.label = c.placed;
    h.network.placed = true;
    result.hydrogens.push_back(h);
  }
  result.hydrogens.push_back(result.hydrogens[0]);
  result.hydrogens.back().written = false;
  const std::vector<std::string> labels = shelx_hydrogen_labels(crystal, result);
  ASSERT_EQ(labels.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(labels[i], cases[i].shelx) << cases[i].placed;
  EXPECT_EQ(labels.back(), "");
}

TEST_F(MergedRes, ErrorsNameTheFileAndLeaveNothing) {
  const Crystal crystal = read_shelx(fixture("paracetamol.res"));
  StructureResult result;
  result.hydrogens.push_back(hydrogen(crystal, "HO1", "O1", "hydroxyl", gemmi::Position(1, 0, 0)));
  auto fails = [&](const std::string& input, const StructureResult& r, const std::string& output,
                   const std::string& file, const std::string& says) {
    try {
      write_merged_res(input, crystal, r, output);
      ADD_FAILURE() << "no error for " << says;
    } catch (const FileError& e) {
      EXPECT_EQ(e.file, file);
      EXPECT_NE(e.describe().find(says), std::string::npos) << e.describe();
    }
    EXPECT_FALSE(fs::exists(output));
    // Nor a temporary beside it.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(output).parent_path(), ec))
      EXPECT_EQ(e.path().string().rfind(output + ".tmp-", 0), std::string::npos) << e.path();
  };
  StructureResult stray = result;
  stray.hydrogens[0].oxygen = "O9";
  fails(fixture("paracetamol.res"), stray, out("a.res"), fixture("paracetamol.res"), "O9");
  fails(out("missing.res"), result, out("b.res"), out("missing.res"), "cannot be opened");
  fails(fixture("paracetamol.res"), result, out("nodir/c.res"), out("nodir/c.res"),
        "cannot be written: No such file or directory");
  const std::string no_sfac = out("nosfac.res");
  std::ofstream(no_sfac) << "TITL x\nCELL 1 10 10 10 90 90 90\nO1 1 0 0 0 11 0.02\nEND\n";
  Crystal c = crystal;
  c.atoms = {atom(crystal, "O1")};
  c.atoms[0].line = c.atoms[0].last_line = 3;
  try {
    write_merged_res(no_sfac, c, result, out("d.res"));
    ADD_FAILURE() << "no error without SFAC";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("SFAC"), std::string::npos);
  }
}

}  // namespace
}  // namespace kaprino
