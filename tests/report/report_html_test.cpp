// The report page: well formed, self-contained, labels escaped, both
// methods shown with the written one marked, charts on a sensible scale.
#include "report/report_html.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

#include "crystal/file_error.hpp"
#include "report/profile_plot.hpp"
#include "tests/support/placement_example.hpp"

namespace kaprino {
namespace {

using testing::file_text;
using testing::made_up_failure;
using testing::made_up_placement;
using testing::TempFolder;

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size())) ++n;
  return n;
}

TEST(HtmlEscape, SpecialCharactersAndControlCharacters) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"O1", "O1"},
      {"O1'", "O1&#39;"},
      {"<b>&\"x\"</b>", "&lt;b&gt;&amp;&quot;x&quot;&lt;/b&gt;"},
      {"&amp;", "&amp;amp;"},
      {"tab\there\nline", "tab\there\nline"},
      {std::string("nul\0esc\x1b", 8), "nul\uFFFDesc\uFFFD"},
      {"Å \u00b0", "Å \u00b0"},
  };
  for (const auto& c : cases) EXPECT_EQ(html_escape(c.in), c.out) << c.in;
}

TEST(HtmlNumber, FixedDecimalsTrueMinusNoNegativeZero) {
  const struct {
    double v;
    int decimals;
    std::string out;
  } cases[] = {
      {1.7921, 3, "1.792"}, {156.44, 1, "156.4"},   {-31.0, 1, "\u221231.0"}, {-0.04, 1, "0.0"},
      {-0.0, 0, "0"},       {1e7, 1, "10000000.0"}, {NAN, 1, "\u2013"},       {-INFINITY, 3, "\u2013"},
  };
  for (const auto& c : cases) EXPECT_EQ(html_number(c.v, c.decimals), c.out) << c.v;
}

// The page passes an HTML parser's balance check and loads nothing from
// outside: no scripts, links, images or URLs but the SVG namespace.
TEST(ReportHtml, WellFormedAndSelfContained) {
  const std::string python = KAPRINO_PYTHON;
  if (python.empty() || std::system(("'" + python + "' -c '' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no Python to parse the page";
  TempFolder dir("report-html");
  ASSERT_FALSE(dir.path.empty());
  for (const StructureResult& s : {made_up_placement(), made_up_failure(), StructureResult{}}) {
    const auto page = dir.path / "report.html";
    write_report_html(s, page.string());
    const std::string check = "'" + python + "' '" KAPRINO_SOURCE_DIR "/tests/report/check_html.py' '" + page.string() +
                              "' > '" + (dir.path / "problems").string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << s.name << ":\n" << file_text(dir.path / "problems");

    const std::string html = file_text(page);
    for (const char* outside : {"<script", "<link", "<img", "<iframe", "src=", "href=", "@import", "url(http"})
      EXPECT_EQ(html.find(outside), std::string::npos) << s.name << ": " << outside;
    std::string without_namespace = std::regex_replace(html, std::regex("xmlns=\"http://www.w3.org/2000/svg\""), "");
    EXPECT_EQ(without_namespace.find("://"), std::string::npos) << s.name;
  }
}

TEST(ReportHtml, LabelsFromTheFileAreEscaped) {
  const std::string html = report_html(made_up_placement());
  EXPECT_EQ(html.find("O1'<&>\""), std::string::npos);
  EXPECT_EQ(html.find("H1'<&>\""), std::string::npos);
  // The oxygen once as a group, twice as an acceptor of H3A, once in a
  // caption, once in the evidence.
  EXPECT_EQ(count_of(html, "O1&#39;&lt;&amp;&gt;&quot;"), 5u);
  EXPECT_NE(html.find("<b>H1&#39;&lt;&amp;&gt;&quot;</b> on O1&#39;&lt;&amp;&gt;&quot;"), std::string::npos);
}

// Each hydrogen has a row for each method, the written method's first and
// marked; acceptors carry their symmetry codes; a missing acceptor says so.
TEST(ReportHtml, TableShowsBothMethodsWrittenFirst) {
  StructureResult s = made_up_placement();
  for (Method written : {Method::network, Method::classic}) {
    s.method = written;
    const std::string html = report_html(s);
    const std::string first = method_name(written);
    const std::string second = method_name(written == Method::network ? Method::classic : Method::network);
    EXPECT_EQ(count_of(html, "<td class=\"method-cell\">" + first + "<span class=\"badge\">written</span></td>"), 3u);
    EXPECT_EQ(count_of(html, "<td class=\"method-cell\">" + second + "</td>"), 3u);
    EXPECT_EQ(count_of(html, "<tbody>"), 3u);        // O1' and O3, and the evidence's
    EXPECT_EQ(count_of(html, "rowspan=\"4\""), 1u);  // O3 over the rows of its two hydrogens
    EXPECT_NE(html.find("O2<span class=\"sym\">2_565</span>"), std::string::npos);
    EXPECT_NE(html.find("<span class=\"sym\">3_666</span>"), std::string::npos);
    EXPECT_NE(html.find("no acceptor within reach"), std::string::npos);
    EXPECT_NE(html.find("<dt>Hydrogens written by</dt><dd>" + first + " method</dd>"), std::string::npos);
  }
  // Values as printed: distances to 0.001 A, angles to 0.1 degree, true minus signs.
  const std::string html = report_html(made_up_placement());
  for (const char* shown : {">1.792<", ">2.705<", ">156.4<", ">9.8<", ">\u221231.0<", ">41.0<", ">4.3<"})
    EXPECT_NE(html.find(shown), std::string::npos) << shown;
}

TEST(ReportHtml, SymmetryImagesAreShownButNotMarkedWritten) {
  StructureResult s = made_up_placement();
  s.hydrogens[2].written = false;
  const std::string html = report_html(s);
  EXPECT_EQ(count_of(html, "<span class=\"badge\">written</span>"), 2u);
  EXPECT_NE(html.find("symmetry image of a hydrogen of the same group; not written"), std::string::npos);
  EXPECT_NE(html.find("and 1 symmetry image"), std::string::npos);
}

TEST(ReportHtml, OneChartPerHydrogenWithACurvePerPass) {
  const StructureResult s = made_up_placement();
  const std::string html = report_html(s);
  std::size_t curves = 0;
  for (const auto& h : s.hydrogens) curves += h.profiles.size();
  ASSERT_GT(curves, 0u);
  EXPECT_EQ(count_of(html, "<svg "), s.hydrogens.size());
  EXPECT_EQ(count_of(html, "<figure "), s.hydrogens.size());
  EXPECT_EQ(count_of(html, "<polyline "), curves);
  // Minima: one dot on the curve and one in the legend for each fitted profile.
  EXPECT_EQ(count_of(html, "class=\"minimum\""), 2 * curves);
  // Every chart has its own clip path, referred to by its curves.
  for (std::size_t i = 0; i < s.hydrogens.size(); ++i) {
    const std::string id = "profile-" + std::to_string(i) + "-area";
    EXPECT_EQ(count_of(html, "id=\"" + id + "\""), 1u);
    EXPECT_EQ(count_of(html, "url(#" + id + ")"), 1u);
  }
  EXPECT_NE(html.find("rotation about H3B\u2013O3"), std::string::npos);

  StructureResult bare = s;
  bare.hydrogens[0].profiles.clear();
  EXPECT_NE(report_html(bare).find("recorded no energy profile"), std::string::npos);
}

// The evidence on each group and possible group: bonds with their bond
// valences, the sum, the decision, a dash where a valence is not known; the
// cell's charge balance; a structure whose only oxygen was left out as a
// possible group shows it beside its error.
TEST(ReportHtml, EvidenceOfEveryGroupAndPossibleGroup) {
  const std::string html = report_html(made_up_placement());
  EXPECT_EQ(count_of(html, "<tr class=\"group\">"), 2u);
  EXPECT_EQ(count_of(html, "<tr class=\"possible\">"), 1u);
  EXPECT_NE(html.find("<td>possible group, left out</td>"), std::string::npos);
  EXPECT_NE(html.find("S1 1.537 \u00c5 <span class=\"kind-inline\">(1.27)</span>"), std::string::npos);
  EXPECT_NE(html.find("Xx1 2.100 \u00c5</span>"), std::string::npos);  // no valence
  EXPECT_NE(html.find("<td class=\"num\">0.38</td>"), std::string::npos);
  EXPECT_NE(html.find("<td class=\"num\">\u2013</td>"), std::string::npos);
  EXPECT_NE(html.find("<td class=\"reason\">S-O 1.537 A: S-OH of an acid</td>"), std::string::npos);
  EXPECT_NE(html.find("found missing: <b>0.00 e</b>"), std::string::npos);

  StructureResult none = made_up_failure();
  none.error = "structures/broken.cif: no hydroxyl group or water molecule lacks its hydrogen atoms";
  none.cell_charge = -2.0;
  none.evidence = {made_up_placement().evidence[2]};
  const std::string refused = report_html(none);
  EXPECT_EQ(count_of(refused, "<tr class=\"possible\">"), 1u);
  EXPECT_NE(refused.find("found missing: <b>\u22122.00 e</b>"), std::string::npos);
}

TEST(ReportHtml, FailedStructureShowsItsErrorAndNoTable) {
  const std::string html = report_html(made_up_failure());
  EXPECT_NE(html.find("status failed"), std::string::npos);
  EXPECT_NE(html.find("line 12: the cell length _cell_length_b is missing"), std::string::npos);
  EXPECT_EQ(html.find("<table"), std::string::npos);
  EXPECT_EQ(html.find("<svg"), std::string::npos);
}

TEST(ReportHtml, WritingIntoAMissingFolderThrows) {
  EXPECT_THROW(write_report_html(made_up_placement(), "/nonexistent-folder/report.html"), FileError);
}

ProfileCurve curve(std::vector<double> energy, double xm = 0, double ym = 0) {
  ProfileCurve p;
  for (std::size_t i = 0; i < energy.size(); ++i) p.angle.push_back(-180.0 + 360.0 * i / (energy.size() - 1));
  p.energy = std::move(energy);
  p.has_minimum = true;
  p.xm = xm;
  p.ym = ym;
  return p;
}

// The scale keeps the wells in view: flat profiles stay flat, a clash of
// thousands of kJ/mol runs off the top, a wild fitted minimum cannot squash
// the chart.
TEST(ProfilePlot, ScaleKeepsTheWellsInView) {
  const struct {
    const char* what;
    std::vector<ProfileCurve> profiles;
    double bottom, top;
    bool clipped;
  } cases[] = {
      {"nothing", {}, 0, 5, false},
      {"flat", {curve({0, 0.1, 0.2, 0.1, 0})}, 0, 5, false},
      {"shallow", {curve({0, 12, 27.5, 12, 0})}, 0, 30, false},
      {"fit a hair below zero", {curve({0, 20, 40, 20, 0}, 10, -0.45)}, 0, 40, false},
      {"fit below zero", {curve({0, 20, 40, 20, 0}, 10, -3.2)}, -10, 40, false},
      {"clash", {curve({0, 50, 120, 900, 4000, 1e7, 4000, 900, 120, 50, 0})}, 0, 100, true},
      {"wild fit", {curve({0, 20, 40, 20, 0}, 10, -5000)}, -20, 40, false},
      {"energy far below zero", {curve({0, -5000, 40, 20, 0})}, -20, 40, true},
      {"not finite", {curve({0, NAN, 40, INFINITY, 0})}, 0, 40, false},
  };
  for (const auto& c : cases) {
    const ProfileScale s = profile_scale(c.profiles);
    EXPECT_DOUBLE_EQ(s.bottom, c.bottom) << c.what;
    EXPECT_DOUBLE_EQ(s.top, c.top) << c.what;
    EXPECT_EQ(s.clipped, c.clipped) << c.what;
    EXPECT_GT(s.step, 0) << c.what;
    EXPECT_LE(s.top, kProfileEnergyCap) << c.what;
  }
}

// Off-scale and non-finite energies give no absurd coordinates and no
// "nan" in the SVG; the page says which energies run off the chart.
TEST(ProfilePlot, HugeEnergiesStayNearTheChart) {
  const StructureResult s = made_up_placement();
  const std::string svg = profile_plot_svg({curve({0, 50, 1e7, NAN, 1e300, 40, 0}, 1e9, NAN)}, "p");
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
  std::smatch m;
  const std::regex coordinate("(?:[xy][12]?|c[xy]|points)=\"([^\"]*)\"");
  for (auto it = svg.cbegin(); std::regex_search(it, svg.cend(), m, coordinate); it = m.suffix().first) {
    const std::regex value("-?[0-9.]+");
    const std::string text = m[1].str();
    for (std::sregex_iterator v(text.begin(), text.end(), value), end; v != end; ++v)
      EXPECT_LT(std::fabs(std::stod(v->str())), 1000.0) << m[0];
  }
  const std::string html = report_html(s);
  EXPECT_NE(html.find("Energies above 100 kJ/mol run off the top of the chart; the highest is 10000000.0 kJ/mol."),
            std::string::npos);
}

}  // namespace
}  // namespace kaprino
