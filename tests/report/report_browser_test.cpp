// The report in a real browser: headless Chromium loads the page, its DOM
// holds the table and the charts, and its screenshot is a drawn page, not a
// blank one. Skipped when Chromium or Python is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "report/report_html.hpp"
#include "tests/support/placement_example.hpp"

namespace kaprino {
namespace {

namespace fs = std::filesystem;
using testing::file_text;
using testing::TempFolder;

bool usable(const std::string& program) { return !program.empty() && fs::is_regular_file(program); }

// Chromium in headless mode with nothing of its own going on: no sandbox
// (tests may run as root), no GPU, no network services, a fresh profile.
std::string chromium(const fs::path& folder, const std::string& what, const fs::path& page, const fs::path& out) {
  return "timeout 120 '" KAPRINO_CHROMIUM
         "' --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
         " --disable-background-networking --disable-component-update --disable-sync --hide-scrollbars"
         " --user-data-dir='" +
         (folder / "profile").string() + "' " + what + " --window-size=1200,1600 'file://" + page.string() + "' > '" +
         out.string() + "' 2> '" + (folder / "chromium.log").string() + "'";
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size())) ++n;
  return n;
}

TEST(ReportInBrowser, ShowsTheTableAndTheCharts) {
  if (!usable(KAPRINO_CHROMIUM)) GTEST_SKIP() << "Chromium is not installed";
  if (!usable(KAPRINO_PYTHON)) GTEST_SKIP() << "Python is not installed";
  TempFolder dir("report-browser");
  ASSERT_FALSE(dir.path.empty());
  const StructureResult s = testing::made_up_placement();
  const fs::path page = dir.path / "report.html";
  write_report_html(s, page.string());

  // The DOM as the browser built it.
  const fs::path dom = dir.path / "dom.html";
  ASSERT_EQ(std::system(chromium(dir.path, "--dump-dom", page, dom).c_str()), 0)
      << file_text(dir.path / "chromium.log");
  const std::string tree = file_text(dom);
  EXPECT_EQ(count_of(tree, "<table class=\"hbonds\">"), 1u);
  EXPECT_EQ(count_of(tree, "<tr class=\"chosen\">"), s.hydrogens.size());
  EXPECT_EQ(count_of(tree, "<svg class=\"profile\""), s.hydrogens.size());
  EXPECT_GT(count_of(tree, "<polyline "), 0u);
  // The evidence: a row per group and per possible group, with its bonds,
  // and the cell's charge balance.
  EXPECT_EQ(count_of(tree, "<table class=\"evidence\">"), 1u);
  EXPECT_EQ(count_of(tree, "<tr class=\"group\">"), 2u);
  EXPECT_EQ(count_of(tree, "<tr class=\"possible\">"), 1u);
  EXPECT_EQ(count_of(tree, "<span class=\"bond-item\">"), 3u);
  EXPECT_NE(tree.find("S1 1.537 \u00c5"), std::string::npos);
  EXPECT_NE(tree.find("Charge of the unit cell with the hydrogen atoms found missing: <b>0.00 e</b>"),
            std::string::npos);

  // The page as drawn: a 1200 x 1600 picture with text, lines and colour.
  const fs::path shot = dir.path / "report.png";
  ASSERT_EQ(std::system(chromium(dir.path, "--screenshot='" + shot.string() + "'", page, dir.path / "out").c_str()), 0)
      << file_text(dir.path / "chromium.log");
  ASSERT_TRUE(fs::is_regular_file(shot)) << file_text(dir.path / "chromium.log");
  const fs::path measured = dir.path / "png.txt";
  ASSERT_EQ(std::system(("'" KAPRINO_PYTHON "' '" KAPRINO_SOURCE_DIR "/tests/report/check_png.py' '" + shot.string() +
                         "' > '" + measured.string() + "'")
                            .c_str()),
            0);
  std::istringstream in(file_text(measured));
  int width = 0, height = 0, colours = 0;
  double inked = 0;
  in >> width >> height >> colours >> inked;
  EXPECT_EQ(width, 1200);
  EXPECT_EQ(height, 1600);
  EXPECT_GT(colours, 100) << "a page with text, shading and curves";
  EXPECT_GT(inked, 0.02) << "fraction of pixels not of the background";

  // KAPRINO_REPORT_KEEP=FOLDER keeps the page and its picture for a person
  // to look at.
  if (const char* keep = std::getenv("KAPRINO_REPORT_KEEP")) {
    fs::create_directories(keep);
    fs::copy_file(page, fs::path(keep) / "report.html", fs::copy_options::overwrite_existing);
    fs::copy_file(shot, fs::path(keep) / "report.png", fs::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace kaprino
