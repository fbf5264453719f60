// Files written in one piece: complete or not there, never a temporary
// left behind, and the system's reason when a write fails.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <sys/resource.h>  // for setrlimit
#include <sys/wait.h>
#include <unistd.h>

#include "classic/model/listing.hpp"
#include "classic/model/output_file.hpp"

namespace kaprino {
namespace {

namespace fs = std::filesystem;

struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("kaprino-output-file-" + std::to_string(::getpid()));
  Scratch() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() { fs::remove_all(dir); }
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }
  std::string text(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST(OutputFile, WritesTheWholeTextOrNothing) {
  Scratch s;
  std::string why;
  const std::string big(300000, 'x');
  ASSERT_TRUE(write_whole_file((s.dir / "a.txt").string(), big, why)) << why;
  EXPECT_EQ(s.text("a.txt"), big);
  ASSERT_TRUE(write_whole_file((s.dir / "a.txt").string(), "short\n", why)) << why;
  EXPECT_EQ(s.text("a.txt"), "short\n");
  EXPECT_EQ(s.names(), std::set<std::string>{"a.txt"});

  // A folder that is not there, and a folder in the file's place.
  EXPECT_FALSE(write_whole_file((s.dir / "none" / "b.txt").string(), "b", why));
  EXPECT_EQ(why, "No such file or directory");
  fs::create_directory(s.dir / "c.txt");
  EXPECT_FALSE(write_whole_file((s.dir / "c.txt").string(), "c", why));
  EXPECT_EQ(why, "Is a directory");
  EXPECT_EQ(s.names(), (std::set<std::string>{"a.txt", "c.txt"}));
}

TEST(OutputFile, TemporaryNamesAreNeverReused) {
  std::set<std::string> names;
  for (int k = 0; k < 100; ++k) names.insert(temporary_name("x"));
  EXPECT_EQ(names.size(), 100u);
}

// Under a file-size limit a write fails as an error (the signal the limit
// sends is ignored, as the program does): the earlier file stays as it was
// and no temporary is left. Run in a child, whose limit ends with it.
TEST(OutputFile, AFileSizeLimitIsAnErrorThatLeavesTheEarlierFile) {
  Scratch s;
  std::string why;
  ASSERT_TRUE(write_whole_file((s.dir / "a.txt").string(), "earlier\n", why));
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string reason;
    const bool whole = write_whole_file((s.dir / "a.txt").string(), std::string(100000, 'y'), reason);
    // The listing: many lines, the failure seen when it is closed.
    Listing listing;
    bool listing_failed = false;
    if (listing.open((s.dir / "KAPRINO.lst").string())) {
      for (int k = 0; k < 10000; ++k) listing.line("a line of the listing");
      listing_failed = !listing.close() && listing.error() == "File too large";
    }
    ::_exit(!whole && reason == "File too large" && listing_failed ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(s.text("a.txt"), "earlier\n");
  EXPECT_EQ(s.names(), std::set<std::string>{"a.txt"});
}

}  // namespace
}  // namespace kaprino
