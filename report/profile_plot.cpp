// The energy profiles of one hydrogen as an SVG chart, written by hand: a
// few lines, ticks and polylines, for which no packaged library is needed.
#include "report/profile_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>    // for std::snprintf
#include <iterator>  // for std::size

#include "report/report_html.hpp"  // for html_escape, html_number

namespace kaprino {

namespace {

// The chart in SVG user units: the plot area, and under it the legend, two
// passes to a row.
constexpr double kWidth = 640;
constexpr double kLeft = 62, kRight = 626, kTop = 14, kBottom = 250;
constexpr double kLegendTop = 322, kLegendRow = 22, kLegendColumn = 290;

// Curve colours counted back from the last pass, which settles the
// position: it is always the dark blue, the one before it orange, and so on.
constexpr const char* kColours[] = {"#1f4e9a", "#e07b28", "#3a9a5b", "#8e5bb5",
                                    "#9c6b3c", "#d1568f", "#6b7785", "#2aa3b0"};

// A coordinate or tick value in the SVG text.
std::string number(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);  // no "-0.0"
  return s;
}

// 1, 2, 2.5 or 5 times a power of ten, the first not below `raw`.
double nice_step(double raw) {
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double f : {1.0, 2.0, 2.5, 5.0})
    if (f * power >= raw * (1 - 1e-12)) return f * power;
  return 10 * power;
}

int decimals_of(double step) {
  if (step >= 1 && std::fabs(step - std::round(step)) < 1e-9) return 0;
  return step >= 0.1 ? 1 : 2;
}

struct Frame {
  ProfileScale scale;
  double x(double angle) const { return kLeft + (std::clamp(angle, -200.0, 200.0) + 180) / 360 * (kRight - kLeft); }
  // Energies far off the chart are drawn just beyond its edge, where the
  // clip path cuts them, so that no coordinate grows absurd.
  double y(double energy) const {
    const double low = scale.bottom - scale.margin, span = scale.top - low;
    const double e = std::clamp(energy, low - 0.05 * span, scale.top + 0.05 * span);
    return kBottom - (e - low) / span * (kBottom - kTop);
  }
};

const char* colour_of(std::size_t pass, std::size_t passes) {
  return kColours[(passes - 1 - pass) % std::size(kColours)];
}

void draw_axes(std::string& svg, const Frame& f) {
  const ProfileScale& s = f.scale;
  const int decimals = decimals_of(s.step);
  svg += "<g class=\"grid\">";
  for (int i = 0;; ++i) {
    const double e = s.bottom + i * s.step;
    if (e > s.top + 1e-9 * s.step) break;
    const std::string y = number(f.y(e), 1);
    svg += "<line x1=\"" + number(kLeft, 1) + "\" y1=\"" + y + "\" x2=\"" + number(kRight, 1) + "\" y2=\"" + y + "\"" +
           (std::fabs(e) < 1e-9 * s.step ? " class=\"zero\"" : "") + "/>";
    svg += "<text x=\"" + number(kLeft - 8, 1) + "\" y=\"" + number(f.y(e) + 4, 1) + "\" text-anchor=\"end\">" +
           html_number(e, decimals) + "</text>";
  }
  for (int a = -180; a <= 180; a += 60) {
    const std::string x = number(f.x(a), 1);
    svg += "<line x1=\"" + x + "\" y1=\"" + number(kTop, 1) + "\" x2=\"" + x + "\" y2=\"" + number(kBottom, 1) + "\"/>";
    svg += "<text x=\"" + x + "\" y=\"" + number(kBottom + 18, 1) + "\" text-anchor=\"middle\">" + html_number(a, 0) +
           "</text>";
  }
  svg += "</g>";
  svg += "<rect class=\"frame\" x=\"" + number(kLeft, 1) + "\" y=\"" + number(kTop, 1) + "\" width=\"" +
         number(kRight - kLeft, 1) + "\" height=\"" + number(kBottom - kTop, 1) + "\"/>";
  svg += "<text class=\"axis-title\" x=\"" + number((kLeft + kRight) / 2, 1) + "\" y=\"" + number(kBottom + 42, 1) +
         "\" text-anchor=\"middle\">rotation (\u00b0)</text>";
  svg += "<text class=\"axis-title\" transform=\"translate(16 " + number((kTop + kBottom) / 2, 1) +
         ") rotate(-90)\" text-anchor=\"middle\">energy (kJ/mol)</text>";
}

// One polyline per run of finite points.
void draw_curve(std::string& svg, const Frame& f, const ProfileCurve& p, const char* colour, double width) {
  std::string points;
  auto flush = [&] {
    if (points.find(' ') != std::string::npos)
      svg += "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" + number(width, 1) +
             "\" points=\"" + points + "\"/>";
    points.clear();
  };
  const std::size_t n = std::min(p.angle.size(), p.energy.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(p.angle[i]) || !std::isfinite(p.energy[i])) {
      flush();
      continue;
    }
    if (!points.empty()) points += ' ';
    points += number(f.x(p.angle[i]), 1) + "," + number(f.y(p.energy[i]), 1);
  }
  flush();
}

bool minimum_on_chart(const Frame& f, const ProfileCurve& p) {
  return p.has_minimum && std::isfinite(p.xm) && std::isfinite(p.ym) && p.xm >= -180 && p.xm <= 180 &&
         p.ym >= f.scale.bottom - f.scale.margin && p.ym <= f.scale.top;
}

void draw_minimum(std::string& svg, const Frame& f, const ProfileCurve& p, const char* colour) {
  if (!minimum_on_chart(f, p)) return;
  svg += "<circle class=\"minimum\" cx=\"" + number(f.x(p.xm), 1) + "\" cy=\"" + number(f.y(p.ym), 1) +
         "\" r=\"4.5\" fill=\"" + colour + "\"/>";
}

void draw_legend_entry(std::string& svg, std::size_t i, const ProfileCurve& p, const char* colour) {
  const double x = kLeft + (i % 2) * kLegendColumn, y = kLegendTop + (i / 2) * kLegendRow;
  svg += "<g class=\"legend\">";
  svg += "<line x1=\"" + number(x, 1) + "\" y1=\"" + number(y - 4, 1) + "\" x2=\"" + number(x + 26, 1) + "\" y2=\"" +
         number(y - 4, 1) + "\" stroke=\"" + colour + "\"/>";
  svg += "<circle class=\"minimum\" cx=\"" + number(x + 13, 1) + "\" cy=\"" + number(y - 4, 1) +
         "\" r=\"3.5\" fill=\"" + colour + "\"/>";
  std::string fit = "no fitted minimum";
  if (p.has_minimum && std::isfinite(p.xm) && std::isfinite(p.ym))
    fit = "min " + html_number(p.xm, 1) + "\u00b0, " + html_number(p.ym, 2) + " kJ/mol";
  svg += "<text x=\"" + number(x + 34, 1) + "\" y=\"" + number(y, 1) + "\">pass " + std::to_string(i + 1) +
         "<tspan class=\"fit\" dx=\"8\">" + fit + "</tspan></text>";
  svg += "</g>";
}

}  // namespace

ProfileScale profile_scale(const std::vector<ProfileCurve>& profiles) {
  std::vector<double> energies;
  double lowest = 0, highest_minimum = 0;
  for (const ProfileCurve& p : profiles) {
    for (double e : p.energy)
      if (std::isfinite(e)) energies.push_back(e);
    if (p.has_minimum && std::isfinite(p.ym)) {
      lowest = std::min(lowest, p.ym);
      highest_minimum = std::max(highest_minimum, p.ym);
    }
  }
  ProfileScale s;
  double top = 5;  // a flat profile stays flat rather than showing its noise
  if (!energies.empty()) {
    std::sort(energies.begin(), energies.end());
    s.lowest = energies.front();
    s.highest = energies.back();
    lowest = std::min(lowest, s.lowest);
    const double p95 = energies[static_cast<std::size_t>(std::ceil(0.95 * energies.size())) - 1];
    top = std::max(top, std::min(std::max(p95, highest_minimum), kProfileEnergyCap));
  }
  // A fit a hair under zero shows in the margin; one far under it does not
  // squash the chart.
  const double margin = 0.04 * top;
  lowest = lowest >= -margin ? 0 : std::max(lowest, -0.5 * top);
  s.step = nice_step((top - lowest) / 5);
  s.top = std::ceil(top / s.step - 1e-9) * s.step;
  s.bottom = std::floor(lowest / s.step + 1e-9) * s.step;
  s.margin = 0.04 * (s.top - s.bottom);
  s.clipped = !energies.empty() && (s.lowest < s.bottom - s.margin || s.highest > s.top);
  return s;
}

std::string profile_plot_svg(const std::vector<ProfileCurve>& profiles, const std::string& id) {
  const Frame f{profile_scale(profiles)};
  const double rows = static_cast<double>((profiles.size() + 1) / 2);
  const double height = kLegendTop + std::max(0.0, rows - 1) * kLegendRow + 10;
  const std::string clip = html_escape(id) + "-area";
  std::string svg = "<svg class=\"profile\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(kWidth, 0) +
                    " " + number(height, 0) + "\" role=\"img\">";
  svg += "<title>Energy against rotation, one curve per refinement pass</title>";
  svg += "<defs><clipPath id=\"" + clip + "\"><rect x=\"" + number(kLeft, 1) + "\" y=\"" + number(kTop, 1) +
         "\" width=\"" + number(kRight - kLeft, 1) + "\" height=\"" + number(kBottom - kTop, 1) +
         "\"/></clipPath></defs>";
  draw_axes(svg, f);
  svg += "<g class=\"curves\" clip-path=\"url(#" + clip + ")\">";
  // The last pass, which settles the position, drawn last and strongest.
  for (std::size_t i = 0; i < profiles.size(); ++i)
    draw_curve(svg, f, profiles[i], colour_of(i, profiles.size()), i + 1 == profiles.size() ? 2.6 : 1.8);
  for (std::size_t i = 0; i < profiles.size(); ++i) draw_minimum(svg, f, profiles[i], colour_of(i, profiles.size()));
  svg += "</g>";
  for (std::size_t i = 0; i < profiles.size(); ++i)
    draw_legend_entry(svg, i, profiles[i], colour_of(i, profiles.size()));
  svg += "</svg>";
  return svg;
}

std::string profile_axis_text(const std::string& axis) {
  std::string s;
  for (char c : axis)
    if (c != ' ') s += c == '-' ? std::string("\u2013") : std::string(1, c);
  return s;
}

}  // namespace kaprino
