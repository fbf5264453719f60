// kaprino place on real structures: the merged files read back, the classic run's
// hydrogens equal to the classic runs' hatoms.out, a batch that goes on
// past a broken input.
#include "pipeline/place.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>  // for WEXITSTATUS
#include <unistd.h>    // for getpid

#include <gemmi/cif.hpp>
#include <gemmi/symmetry.hpp>

#include "formats/shelx_reader.hpp"
#include "tests/support/hydrogen_file_reader.hpp"

namespace kaprino {
namespace {

namespace fs = std::filesystem;

const std::string kSource = KAPRINO_SOURCE_DIR;
const std::string kOxalate = kSource + "/examples/structures/sroxalate-without-h.cif";
const std::string kData = kSource + "/tests/pipeline/data/";

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("kaprino-place-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

PlaceOptions options_for(const TempDir& t, const std::vector<std::string>& inputs) {
  PlaceOptions o;
  o.inputs = inputs;
  o.out_dir = t.path.string();
  o.jobs = 2;
  return o;
}

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The smallest distance, over every operation of the crystal and a lattice
// translation, between a point and an image of another (fractional units).
double image_distance(const Crystal& c, const gemmi::Fractional& a, const gemmi::Fractional& b) {
  double best = 1e9;
  for (const gemmi::Op& op : c.operations) {
    const auto p = op.apply_to_xyz({b.x, b.y, b.z});
    double d2 = 0;
    const double d[3] = {a.x - p[0], a.y - p[1], a.z - p[2]};
    for (double v : d) d2 += (v - std::round(v)) * (v - std::round(v));
    best = std::min(best, std::sqrt(d2));
  }
  return best;
}

TEST(Place, OxalateMergedCifAndTheClassicRuns) {
  TempDir t;
  std::ostringstream status;
  const auto results = place_batch(options_for(t, {kOxalate}), status);
  ASSERT_EQ(results.size(), 1u);
  const StructureResult& r = results[0];
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(status.str(), "[1/1] sroxalate-without-h: 2 groups placed\n");
  ASSERT_EQ(r.hydrogens.size(), 3u);
  EXPECT_EQ(r.hydrogens[0].label, "H1");
  EXPECT_EQ(r.hydrogens[1].label, "Hw3A");
  EXPECT_EQ(r.hydrogens[2].label, "Hw3B");

  // The classic method's hydrogens are the runs' hatoms.out lines, moved back
  // to the site of their oxygen: images of each other.
  const fs::path dir = t.path / "sroxalate-without-h";
  const auto oh = read_hydrogen_file((dir / "hydroxyl" / "hatoms.out").string(), HydrogenLine::hydroxyl);
  const auto w = read_hydrogen_file((dir / "water" / "hatoms.out").string(), HydrogenLine::water);
  ASSERT_EQ(oh.size(), 1u);
  ASSERT_EQ(w.size(), 2u);
  Crystal c;
  c.operations = gemmi::symops_from_hall("-P 2yn").all_ops_sorted();
  const HydrogenFileAtom* run_h[3] = {&oh[0], &w[0], &w[1]};
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(r.hydrogens[i].classic.placed);
    EXPECT_LT(image_distance(c, r.hydrogens[i].classic.frac, gemmi::Fractional(run_h[i]->x, run_h[i]->y, run_h[i]->z)),
              2e-5)
        << r.hydrogens[i].label;
  }
  // The profiles name the bond they turn about in the structure's labels,
  // not the runs': the other hydrogen of the water and its oxygen.
  for (std::size_t i = 1; i < 3; ++i) {
    ASSERT_FALSE(r.hydrogens[i].profiles.empty());
    for (const ProfileCurve& p : r.hydrogens[i].profiles)
      EXPECT_EQ(p.axis, std::string(i == 1 ? "Hw3B" : "Hw3A") + "-Ow3") << r.hydrogens[i].label;
  }
  // Both runs ended normally and kept their listings.
  for (const char* run : {"hydroxyl", "water"}) EXPECT_TRUE(fs::exists(dir / run / "KAPRINO.lst")) << run;

  // The merged CIF, read back by gemmi: the same atoms plus the new ones.
  auto doc = gemmi::cif::read_file((dir / "sroxalate-without-h-h.cif").string());
  gemmi::cif::Block& block = doc.blocks.at(0);
  auto labels = block.find_values("_atom_site_label");
  ASSERT_EQ(labels.length(), 11 + 3);
  auto flags = block.find_values("_atom_site_calc_flag");
  for (const char* h : {"H1", "Hw3A", "Hw3B"}) {
    int row = -1;
    for (int i = 0; i < labels.length(); ++i)
      if (labels[i] == h) row = i;
    ASSERT_GE(row, 0) << h;
    EXPECT_EQ(flags[row], "calc") << h;
  }
  EXPECT_TRUE(fs::exists(dir / "report.html"));
  EXPECT_TRUE(fs::exists(t.path / "summary.json"));
}

TEST(Place, ShelxInputKeepsEveryLineAndReadsBack) {
  TempDir t;
  std::ostringstream status;
  const std::string input = kData + "bccd.res";
  const auto results = place_batch(options_for(t, {input}), status);
  ASSERT_EQ(results[0].error, "");
  const std::string out = (t.path / "bccd" / "bccd-h.res").string();
  const auto original = lines_of(input);
  const auto merged = lines_of(out);
  // Every original line, in order (the UNIT line changes only its H count).
  std::size_t k = 0;
  for (const std::string& line : merged)
    if (k < original.size() && (line == original[k] || line.rfind("UNIT", 0) == 0)) ++k;
  EXPECT_EQ(k, original.size());
  // The new hydrogens follow their oxygen and read back.
  const Crystal back = read_shelx(out);
  int new_h = 0;
  for (std::size_t i = 0; i < back.atoms.size(); ++i)
    if (back.atoms[i].label.rfind("H3", 0) == 0 && back.atoms[i].label.size() == 4) {
      ++new_h;
      ASSERT_GT(i, 0u);
    }
  EXPECT_EQ(new_h, 4);
  for (const std::string& l : merged) EXPECT_LE(l.size(), 80u);
}

// A SHELX file of another name is told by its content and merged as a .res;
// the same text placed in memory gives the same file and hydrogens.
TEST(Place, ShelxByContentAndInMemory) {
  TempDir t;
  std::ostringstream status;
  fs::copy_file(kData + "bccd.res", t.path / "bccd.shx");
  PlaceOptions o = options_for(t, {kData + "bccd.res", (t.path / "bccd.shx").string()});
  o.out_dir = (t.path / "out").string();
  const auto results = place_batch(o, status);
  ASSERT_EQ(results[1].error, "");
  const std::string merged = (t.path / "out" / "bccd-2" / "bccd-2-h.res").string();
  ASSERT_TRUE(fs::exists(merged)) << status.str();
  std::ifstream in(kData + "bccd.res", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const Placement p = place_in_memory(structure_source(text.str(), "<text>"), "bccd-2", Method::network, PrepOptions{});
  EXPECT_EQ(p.merged_name, "bccd-2-h.res");
  std::ifstream written(merged, std::ios::binary);
  std::ostringstream written_text;
  written_text << written.rdbuf();
  EXPECT_EQ(p.merged_text, written_text.str());
  ASSERT_EQ(p.result.hydrogens.size(), results[1].hydrogens.size());
  for (std::size_t i = 0; i < p.result.hydrogens.size(); ++i) {
    EXPECT_EQ(p.result.hydrogens[i].label, results[1].hydrogens[i].label);
    EXPECT_EQ(p.result.hydrogens[i].network.frac.x, results[1].hydrogens[i].network.frac.x);
    EXPECT_EQ(p.result.hydrogens[i].classic.frac.x, results[1].hydrogens[i].classic.frac.x);
  }
  EXPECT_EQ(p.result.source, "<text>");
  EXPECT_TRUE(p.result.outputs.empty());
  // Nothing to place: the error of its own kind, with the command's message.
  std::ifstream lawsonite(kSource + "/tests/formats/data/amcsd_0007253_lawsonite.cif", std::ios::binary);
  std::ostringstream lawsonite_text;
  lawsonite_text << lawsonite.rdbuf();
  try {
    place_in_memory(structure_source(lawsonite_text.str(), "<text>"), "l", Method::network, PrepOptions{});
    ADD_FAILURE() << "no error";
  } catch (const NothingToPlace& e) {
    EXPECT_EQ(e.describe(), "<text>: no hydroxyl group or water molecule lacks its hydrogen atoms");
  }
}

TEST(Place, BatchGoesOnPastABrokenInput) {
  TempDir t;
  std::vector<std::string> inputs;
  for (int i = 0; i < 11; ++i) {
    const fs::path copy = t.path / ("trona" + std::to_string(i) + ".cif");
    fs::copy_file(kData + "trona.cif", copy);
    inputs.push_back(copy.string());
  }
  const fs::path broken = t.path / "broken.cif";
  std::ofstream(broken) << "data_broken\n_cell_length_a 5\n";
  inputs.insert(inputs.begin() + 5, broken.string());
  std::ostringstream status;
  PlaceOptions o = options_for(t, inputs);
  o.out_dir = (t.path / "out").string();
  const auto results = place_batch(o, status);
  ASSERT_EQ(results.size(), 12u);
  int failed = 0;
  for (const auto& r : results) failed += r.error.empty() ? 0 : 1;
  EXPECT_EQ(failed, 1);
  EXPECT_NE(results[5].error, "");
  EXPECT_NE(status.str().find("broken: "), std::string::npos);
  EXPECT_NE(status.str().find("[12/12]"), std::string::npos);
  EXPECT_TRUE(fs::exists(t.path / "out" / "trona10" / "trona10-h.cif"));

  // The real program: exit status 1 when one structure failed.
  const std::string cmd = std::string(KAPRINO_BINARY) + " place " + broken.string() + " " + inputs[0] + " -o " +
                          (t.path / "cli").string() + " > /dev/null 2>&1";
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 1);
}

}  // namespace
}  // namespace kaprino
