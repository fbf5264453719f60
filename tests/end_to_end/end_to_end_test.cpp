// End-to-end runs of the real program on the bundled real structures: the
// whole listing (but the CPU-time line) and the hydrogen atom file against
// outputs checked by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>  // for WIFEXITED, WEXITSTATUS
#include <unistd.h>    // for getpid

#include "tests/support/test_support.hpp"

namespace fs = std::filesystem;

namespace kaprino::testing {
namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The listing without its CPU-time line, the one line that differs between runs.
std::vector<std::string> listing_without_cpu_time(const fs::path& p) {
  std::vector<std::string> out;
  for (auto& line : lines_of(read_file(p)))
    if (line.rfind(" CPU time used = ", 0) != 0) out.push_back(line);
  return out;
}

// Runs a kaprino binary on an example's two input files in a new directory;
// returns the directory and sets the exit status.
fs::path run_example(const std::string& binary, const std::string& example, int& status) {
  static int counter = 0;
  const fs::path dir = fs::temp_directory_path() /
                       ("kaprino-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + example);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path src = source_path("examples/" + example);
  fs::copy_file(src / "lumox.input", dir / "lumox.input");
  fs::copy_file(src / "charges.input", dir / "charges.input");
  const std::string cmd = "cd '" + dir.string() + "' && '" + binary + "' >stdout.txt 2>stderr.txt";
  const int raw = std::system(cmd.c_str());
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return dir;
}

class Example : public ::testing::TestWithParam<std::string> {};

TEST_P(Example, ListingAndHydrogenFileAreTheCheckedOnes) {
  int status = -1;
  const fs::path dir = run_example(KAPRINO_BINARY, GetParam(), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(dir / "stdout.txt"), "");
  EXPECT_EQ(read_file(dir / "stderr.txt"), "");
  const fs::path expected = source_path("tests/end_to_end/expected/" + GetParam());
  const auto got = listing_without_cpu_time(dir / "KAPRINO.lst");
  const auto want = listing_without_cpu_time(expected / "KAPRINO.lst");
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "listing line " << i + 1;
  EXPECT_EQ(read_file(dir / "hatoms.out"), read_file(expected / "hatoms.out"));
  fs::remove_all(dir);
}

// The digits must not depend on how the program was optimised.
TEST_P(Example, UnoptimisedBuildWritesTheSameOutput) {
  int status_release = -1, status_o0 = -1;
  const fs::path a = run_example(KAPRINO_BINARY, GetParam(), status_release);
  const fs::path b = run_example(KAPRINO_O0_BINARY, GetParam(), status_o0);
  EXPECT_EQ(status_release, status_o0);
  EXPECT_EQ(listing_without_cpu_time(a / "KAPRINO.lst"), listing_without_cpu_time(b / "KAPRINO.lst"));
  EXPECT_EQ(read_file(a / "hatoms.out"), read_file(b / "hatoms.out"));
  fs::remove_all(a);
  fs::remove_all(b);
}

INSTANTIATE_TEST_SUITE_P(RealStructures, Example,
                         ::testing::Values("sroxalate-hydroxyl", "sroxalate-water", "thermonatrite-water",
                                           "lawsonite-water"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace kaprino::testing
