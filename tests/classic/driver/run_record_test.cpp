// A run fed from memory hands back what its listing prints: the positions,
// profiles, fitted minima and turns of every hydrogen and the hydrogen-bond
// table, checked against the checked listings of the bundled structures; and
// it writes those listings byte for byte as a run on files does.
#include <gtest/gtest.h>

#include <cstdio>  // for std::snprintf
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "classic/driver/run.hpp"
#include "tests/classic/driver/program_run.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino::testing {
namespace {

namespace fs = std::filesystem;

std::string example_file(const std::string& example, const std::string& name) {
  return file_text(source_path("examples/" + example + "/" + name));
}

std::string expected_file(const std::string& example, const std::string& name) {
  return file_text(source_path("tests/end_to_end/expected/" + example + "/" + name));
}

std::vector<std::string> without_cpu_time(const std::string& listing) {
  std::vector<std::string> out;
  for (auto& line : lines_of(listing))
    if (line.rfind(" CPU time used = ", 0) != 0) out.push_back(line);
  return out;
}

// A run of `example` fed from memory, its outputs in a fresh folder.
struct MemoryRun {
  fs::path folder;
  ClassicResult result;
};

MemoryRun run_from_memory(const std::string& example) {
  std::string base_template = (fs::temp_directory_path() / "kaprino-record-XXXXXX").string();
  MemoryRun run;
  run.folder = mkdtemp(base_template.data());
  run.result = run_classic(RunInputTexts{example_file(example, "lumox.input"), example_file(example, "charges.input")},
                           run.folder.string());
  return run;
}

std::string f95(float x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%9.5f", static_cast<double>(x));
  return buf;
}

class Example : public ::testing::TestWithParam<std::string> {};

TEST_P(Example, MemoryRunWritesTheCheckedFilesAndRecordsWhatTheyHold) {
  const MemoryRun run = run_from_memory(GetParam());
  ASSERT_EQ(run.result.status, 0) << run.result.message;
  EXPECT_EQ(without_cpu_time(file_text(run.folder / "KAPRINO.lst")),
            without_cpu_time(expected_file(GetParam(), "KAPRINO.lst")));
  const std::string hatoms = file_text(run.folder / "hatoms.out");
  EXPECT_EQ(hatoms, expected_file(GetParam(), "hatoms.out"));

  // Every refined hydrogen is in hatoms.out with the recorded coordinates,
  // in the order of the file; each went through three passes.
  const auto lines = lines_of(hatoms);
  ASSERT_EQ(run.result.record.hydrogens.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ClassicHydrogen& h = run.result.record.hydrogens[i];
    EXPECT_TRUE(h.refined && h.has_start) << h.label;
    EXPECT_EQ(lines[i].rfind(h.label, 0), 0u) << lines[i];
    const std::string xyz = f95(h.final[0]) + f95(h.final[1]) + f95(h.final[2]);
    EXPECT_NE(lines[i].find(xyz), std::string::npos) << lines[i] << " / " << xyz;
    EXPECT_EQ(h.profiles.size(), 3u) << h.label;
    for (const ClassicProfile& p : h.profiles) EXPECT_EQ(p.angle.size(), 73u) << h.label;
    EXPECT_GE(h.turns.size(), 3u) << h.label;
  }
  fs::remove_all(run.folder);
}

INSTANTIATE_TEST_SUITE_P(Bundled, Example,
                         ::testing::Values("sroxalate-hydroxyl", "sroxalate-water", "thermonatrite-water",
                                           "lawsonite-water"));

TEST(RunRecord, HydroxylProfilesTurnsStartAndTableAsListed) {
  const MemoryRun run = run_from_memory("sroxalate-hydroxyl");
  ASSERT_EQ(run.result.status, 0);
  const RunRecord& r = run.result.record;
  ASSERT_EQ(r.hydrogens.size(), 1u);
  const ClassicHydrogen& h = r.hydrogens[0];
  EXPECT_EQ(h.label, "H O1");
  // Three passes, each printing one profile; the first pass turns four times.
  ASSERT_EQ(h.profiles.size(), 3u);
  const ClassicProfile& p = h.profiles[0];
  EXPECT_NEAR(p.angle.front(), -180.0, 1e-3);
  EXPECT_NEAR(p.angle.back(), 180.0, 1e-3);
  EXPECT_EQ(p.energy[30], 0.0f);  // -30 degrees: the lowest point
  EXPECT_NEAR(p.energy[72], 526.645, 5e-4);
  EXPECT_EQ(p.axis_from, "C3");
  EXPECT_EQ(p.axis_to, "O1");
  EXPECT_TRUE(p.has_minimum);
  EXPECT_NEAR(p.Xm, -31.27, 5e-3);
  EXPECT_NEAR(p.Ym, -0.12, 5e-3);
  const std::vector<double> listed = {-23.5, -6.6, -0.7, -0.2, -0.0, -0.0};
  ASSERT_EQ(h.turns.size(), listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_NEAR(h.turns[i], listed[i], 0.05) << i;
  EXPECT_NEAR(h.start[0], 0.64432, 5e-6);
  EXPECT_NEAR(h.start[2], 0.01598, 5e-6);

  // The table lists the existing water hydrogens and the placed one.
  ASSERT_EQ(r.hbonds.size(), 4u);
  const ClassicBond& b = r.hbonds[3];
  EXPECT_EQ(b.donor, "O1");
  EXPECT_EQ(b.hydrogen, "H O1");
  EXPECT_EQ(b.acceptor, "O2");
  EXPECT_NEAR(b.HA, 1.792, 5e-4);
  EXPECT_NEAR(b.DHA, 134.87, 5e-3);
  EXPECT_EQ(b.acceptor_operator, "x, y, z-1");
  EXPECT_EQ(r.hbonds[2].acceptor_operator, "-x+1/2+1, y+1/2,-z+1/2+1");
  fs::remove_all(run.folder);
}

TEST(RunRecord, WaterHydrogensAreSeparatedAndTurnAboutEachOther) {
  const MemoryRun run = run_from_memory("thermonatrite-water");
  ASSERT_EQ(run.result.status, 0);
  const auto& hs = run.result.record.hydrogens;
  ASSERT_EQ(hs.size(), 2u);
  EXPECT_EQ(hs[0].label, "H1O4");
  EXPECT_EQ(hs[1].label, "H2O4");
  EXPECT_EQ(hs[0].profiles[0].axis_from, "H2O4");
  EXPECT_EQ(hs[0].profiles[0].axis_to, "O4");
  fs::remove_all(run.folder);
}

TEST(RunRecord, AStoppedRunNamesItsInputsAsFilesOfItsFolder) {
  std::string base_template = (fs::temp_directory_path() / "kaprino-record-XXXXXX").string();
  const fs::path folder = mkdtemp(base_template.data());
  const ClassicResult r =
      run_classic(RunInputTexts{"", example_file("sroxalate-hydroxyl", "charges.input")}, folder.string());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.message, (folder / "lumox.input").string() + ", record 1: expected the title record, found end of file");
  EXPECT_TRUE(r.record.hydrogens.empty());
  fs::remove_all(folder);
}

}  // namespace
}  // namespace kaprino::testing
