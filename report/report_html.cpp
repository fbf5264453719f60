// The report page of one structure: what was read and written, the table of
// hydrogen bonds by both methods and the charts of the energy profiles.
#include "report/report_html.hpp"

#include <algorithm>  // for all_of
#include <cmath>
#include <cstdio>  // for std::snprintf

#include "formats/output_file.hpp"  // for write_file_atomically
#include "report/profile_plot.hpp"

namespace kaprino {

namespace {

// One style sheet for the page and its charts; the fonts are the reader's
// own, so that the page needs nothing from outside.
constexpr const char* kStyle = R"(
:root { --ink: #1d2430; --muted: #5d6b7a; --line: #d8dee6; --soft: #f4f6f9; --accent: #1f4e9a;
        --chosen: #eaf1fb; --warn: #8a5a00; --warn-bg: #fff6df; --bad: #a4262c; --bad-bg: #fdecec; }
* { box-sizing: border-box; }
body { margin: 0; background: #fff; color: var(--ink);
       font: 14px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", "DejaVu Sans", sans-serif; }
main { max-width: 1180px; margin: 0 auto; padding: 28px 32px 40px; }
header { border-bottom: 2px solid var(--accent); padding-bottom: 14px; margin-bottom: 22px; }
.eyebrow { margin: 0; color: var(--accent); font-weight: 600; font-size: 12px; letter-spacing: .08em;
           text-transform: uppercase; }
h1 { margin: 4px 0 12px; font-size: 26px; font-weight: 650; overflow-wrap: anywhere; }
h2 { font-size: 17px; margin: 28px 0 6px; }
code { font: 12.5px/1.4 ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace; overflow-wrap: anywhere; }
.facts { display: flex; flex-wrap: wrap; gap: 8px 36px; margin: 0; }
.facts div { min-width: 0; }
.facts dt { color: var(--muted); font-size: 12px; }
.facts dd { margin: 0; font-weight: 600; }
.outputs { margin: 12px 0 0; color: var(--muted); font-size: 13px; }
.outputs code { color: var(--ink); margin-right: 10px; }
.status { display: inline-block; padding: 0 8px; border-radius: 10px; font-size: 12.5px; }
.status.ok { background: #e3f4e8; color: #1d6b35; }
.status.failed { background: var(--bad-bg); color: var(--bad); }
.lead { color: var(--muted); margin: 0 0 12px; max-width: 900px; }
.box { border-left: 4px solid; border-radius: 4px; padding: 10px 14px; margin: 12px 0; }
.box h2 { margin: 0 0 4px; font-size: 15px; }
.box.failed { border-color: var(--bad); background: var(--bad-bg); }
.box.failed p { margin: 0; white-space: pre-wrap; overflow-wrap: anywhere; }
.box.warnings { border-color: #d9a400; background: var(--warn-bg); }
.box ul { margin: 0; padding-left: 20px; }
.table-wrap { overflow-x: auto; }
table.hbonds { border-collapse: collapse; width: 100%; font-variant-numeric: tabular-nums; }
.hbonds th, .hbonds td { padding: 5px 9px; border-bottom: 1px solid var(--line); text-align: left;
                         vertical-align: top; }
.hbonds thead th { background: var(--soft); color: #39424e; font-size: 12.5px; font-weight: 600;
                   border-bottom: 1px solid #b9c2cd; vertical-align: bottom; }
.hbonds thead th.group-head { text-align: center; border-bottom: 1px solid var(--line); }
.hbonds tbody { border-top: 2px solid #b9c2cd; }
.hbonds .num { text-align: right; }
.hbonds td.num { white-space: nowrap; }
.hbonds td.label { font-weight: 600; white-space: nowrap; }
.hbonds td.method-cell { white-space: nowrap; }
.hbonds tr.chosen td.method-cell, .hbonds tr.chosen td.bond { background: var(--chosen); }
.hbonds tr.other td.method-cell, .hbonds tr.other td.bond { color: #47505c; }
.hbonds tr.image td { color: var(--muted); }
.kind { display: block; font-weight: 400; color: var(--muted); font-size: 12px; }
.badge { display: inline-block; margin-left: 6px; padding: 0 6px; border-radius: 8px; font-size: 11px;
         background: var(--accent); color: #fff; vertical-align: 1px; }
.sym { margin-left: 5px; color: var(--muted); font-size: 12px; }
.none { color: var(--muted); font-style: italic; }
.warn { color: var(--warn); font-size: 12.5px; min-width: 13em; }
.warn ul { margin: 0; padding-left: 16px; }
table.evidence { border-collapse: collapse; width: 100%; font-variant-numeric: tabular-nums; }
.evidence th, .evidence td { padding: 5px 9px; border-bottom: 1px solid var(--line); text-align: left;
                             vertical-align: top; }
.evidence thead th { background: var(--soft); color: #39424e; font-size: 12.5px; font-weight: 600;
                     border-bottom: 1px solid #b9c2cd; }
.evidence .num { text-align: right; white-space: nowrap; }
.evidence td.label { font-weight: 600; white-space: nowrap; }
.evidence tr.possible td { color: #47505c; background: var(--warn-bg); }
.evidence td.reason { font-size: 12.5px; max-width: 520px; }
.bond-item { display: block; white-space: nowrap; }
.kind-inline { color: var(--muted); font-size: 12px; }
.footnote { color: var(--muted); font-size: 12.5px; margin: 8px 0 0; max-width: 980px; }
.plots { display: grid; grid-template-columns: repeat(auto-fill, minmax(520px, 1fr)); gap: 18px; }
figure.plot { margin: 0; border: 1px solid var(--line); border-radius: 6px; padding: 10px 12px 8px; }
figure.plot figcaption { font-size: 13.5px; margin-bottom: 4px; }
figure.plot figcaption b { font-size: 15px; }
figure.plot .detail { color: var(--muted); }
figure.plot p { margin: 4px 0 0; color: var(--muted); font-size: 12.5px; }
svg.profile { display: block; width: 100%; height: auto; }
svg.profile text { font-size: 13px; fill: #4a5563; }
svg.profile .axis-title { font-size: 13.5px; fill: #333c48; }
svg.profile .grid line { stroke: #e5e9ef; stroke-width: 1; }
svg.profile .grid line.zero { stroke: #aab3bf; }
svg.profile rect.frame { fill: none; stroke: #9aa4b1; stroke-width: 1; }
svg.profile polyline { stroke-linejoin: round; stroke-linecap: round; }
svg.profile circle.minimum { stroke: #fff; stroke-width: 1.5; }
svg.profile .legend line { stroke-width: 2.5; }
svg.profile .legend text { fill: #262e39; font-size: 13.5px; }
svg.profile .legend .fit { fill: #5d6b7a; }
footer { margin-top: 32px; padding-top: 10px; border-top: 1px solid var(--line); color: var(--muted);
         font-size: 12px; }
@media print { main { padding: 0; } .plots { grid-template-columns: 1fr 1fr; } figure.plot { break-inside: avoid; } }
)";

std::string cell(const std::string& cls, const std::string& html, int rowspan = 1) {
  std::string td = "<td";
  if (!cls.empty()) td += " class=\"" + cls + "\"";
  if (rowspan > 1) td += " rowspan=\"" + std::to_string(rowspan) + "\"";
  return td + ">" + html + "</td>";
}

std::string header(const StructureResult& s) {
  const bool failed = !s.error.empty();
  std::size_t written = 0, images = 0;
  for (const auto& h : s.hydrogens) {
    written += h.written ? 1 : 0;
    images += h.symmetry_image() ? 1 : 0;
  }
  std::string out = "<header><p class=\"eyebrow\">kaprino \u00b7 hydroxyl and water hydrogens</p>";
  out += "<h1>" + html_escape(s.name) + "</h1><dl class=\"facts\">";
  auto fact = [&](const char* term, const std::string& html) {
    out += std::string("<div><dt>") + term + "</dt><dd>" + html + "</dd></div>";
  };
  fact("Input", "<code>" + html_escape(s.source) + "</code>");
  fact("Status", failed                ? "<span class=\"status failed\">failed</span>"
                 : !s.unplaced.empty() ? "<span class=\"status failed\">incomplete</span>"
                                       : "<span class=\"status ok\">placed</span>");
  if (!failed) {
    fact("Hydrogens written by", std::string(method_name(s.method)) + " method");
    fact("Groups placed", s.unplaced.empty() ? std::to_string(s.groups)
                                             : std::to_string(s.groups_placed()) + " of " + std::to_string(s.groups));
    for (const std::string& u : s.unplaced) fact("Left without hydrogens", html_escape(u));
    if (!s.classic_not_run.empty()) fact("Classic method", "not run: " + html_escape(s.classic_not_run));
    std::string count = std::to_string(written);
    if (images > 0)
      count += " <span class=\"kind\">and " + std::to_string(images) + " symmetry image" + (images == 1 ? "" : "s") +
               "</span>";
    fact("New hydrogens", count);
  }
  out += "</dl>";
  if (!s.outputs.empty()) {
    out += "<p class=\"outputs\">Files written: ";
    for (const auto& o : s.outputs) out += "<code>" + html_escape(o) + "</code>";
    out += "</p>";
  }
  return out + "</header>";
}

std::string problems(const StructureResult& s) {
  std::string out;
  if (!s.error.empty())
    out += "<section class=\"box failed\"><h2>The placement failed</h2><p>" + html_escape(s.error) + "</p></section>";
  if (!s.warnings.empty()) {
    out += "<section class=\"box warnings\"><h2>Warnings</h2><ul>";
    for (const auto& w : s.warnings) out += "<li>" + html_escape(w) + "</li>";
    out += "</ul></section>";
  }
  return out;
}

// Why each group was found and each possible group left out: the oxygen
// atom's bonds with their bond valences, the sum it receives, the decision;
// and the charge of the cell with the hydrogen atoms found missing.
std::string evidence_section(const StructureResult& s) {
  if (s.evidence.empty()) return "";
  std::string out =
      "<section><h2>Why these groups</h2><p class=\"lead\">Each oxygen atom found lacking hydrogen, and each "
      "left out as only possibly so, with its bonds (bond valences by Brese and O\u2019Keeffe, in valence units) "
      "and the bond-valence sum it receives. Charge of the unit cell with the hydrogen atoms found missing: <b>" +
      html_number(std::fabs(s.cell_charge) < 0.005 ? 0.0 : s.cell_charge, 2) +
      " e</b>.</p><div class=\"table-wrap\"><table class=\"evidence\"><thead><tr><th>Oxygen</th><th>Taken as</th>"
      "<th>Bonds</th><th class=\"num\">Bond-valence sum</th><th>Decision</th></tr></thead><tbody>";
  for (const GroupEvidence& e : s.evidence) {
    out += std::string("<tr class=\"") + (e.group ? "group" : "possible") + "\">";
    out += cell("label", html_escape(e.oxygen) + "<span class=\"kind\">" + html_escape(e.kind) + "</span>");
    out += cell("", e.group ? "group, placed" : "possible group, left out");
    std::string bonds;
    for (const EvidenceBond& b : e.bonds) {
      bonds += "<span class=\"bond-item\">" + html_escape(b.atom) + " " + html_number(b.length, 3) + " \u00c5";
      if (b.valence >= 0.0) bonds += " <span class=\"kind-inline\">(" + html_number(b.valence, 2) + ")</span>";
      bonds += "</span>";
    }
    out += bonds.empty() ? cell("none", "no bonded atom") : cell("", bonds);
    out += cell("num", e.bond_valence_sum >= 0.0 ? html_number(e.bond_valence_sum, 2) : "\u2013");
    out += cell("reason", html_escape(e.reason));
    out += "</tr>";
  }
  return out + "</tbody></table></div></section>";
}

std::string acceptor_html(const HBondGeometry& b) {
  std::string out = html_escape(b.acceptor);
  if (!b.symmetry.empty() && b.symmetry != ".") out += "<span class=\"sym\">" + html_escape(b.symmetry) + "</span>";
  return out;
}

// The cells one method gives a hydrogen: method, acceptor and the bond.
std::string method_cells(const PlacedHydrogen& h, Method m, bool chosen) {
  const MethodPosition& p = h.position(m);
  std::string name = method_name(m);
  if (chosen && h.written) name += "<span class=\"badge\">written</span>";
  std::string out = cell("method-cell", name);
  if (!p.placed) return out + "<td class=\"bond none\" colspan=\"4\">not placed by this method</td>";
  if (!p.hbond.found) return out + "<td class=\"bond none\" colspan=\"4\">no acceptor within reach</td>";
  out += cell("bond", acceptor_html(p.hbond));
  out += cell("bond num", html_number(p.hbond.ha, 3));
  out += cell("bond num", html_number(p.hbond.da, 3));
  out += cell("bond num", html_number(p.hbond.dha, 1));
  return out;
}

std::string notes_html(const PlacedHydrogen& h) {
  std::vector<std::string> notes;
  if (h.symmetry_image())
    notes.push_back("symmetry image of a hydrogen of the same group; not written");
  else if (!h.written)
    notes.push_back("not written: " + html_escape(h.reason));
  for (const auto& w : h.warnings) notes.push_back(html_escape(w));
  if (notes.empty()) return "";
  if (notes.size() == 1) return notes[0];
  std::string out = "<ul>";
  for (const auto& n : notes) out += "<li>" + n + "</li>";
  return out + "</ul>";
}

// Two rows per hydrogen, the written method's first; the rows of the
// hydrogens of one oxygen make one row group.
std::string hbond_table(const StructureResult& s) {
  const Method chosen = s.method;
  const Method other = chosen == Method::network ? Method::classic : Method::network;
  std::string out =
      "<div class=\"table-wrap\"><table class=\"hbonds\"><thead><tr>"
      "<th rowspan=\"2\">Group</th><th rowspan=\"2\">H</th><th rowspan=\"2\">Method</th>"
      "<th rowspan=\"2\">Acceptor</th><th rowspan=\"2\" class=\"num\">H\u00b7\u00b7\u00b7A (\u00c5)</th>"
      "<th rowspan=\"2\" class=\"num\">D\u00b7\u00b7\u00b7A (\u00c5)</th>"
      "<th rowspan=\"2\" class=\"num\">D\u2013H\u00b7\u00b7\u00b7A (\u00b0)</th>"
      "<th rowspan=\"2\" class=\"num\">Methods apart (\u00b0)</th>"
      "<th colspan=\"2\" class=\"group-head\">Classic refinement</th><th rowspan=\"2\">Warnings</th></tr>"
      "<tr><th class=\"num\">turn (\u00b0)</th><th class=\"num\">start to refined (\u00b0)</th></tr>"
      "</thead>";
  for (std::size_t first = 0; first < s.hydrogens.size();) {
    std::size_t end = first + 1;
    while (end < s.hydrogens.size() && s.hydrogens[end].oxygen == s.hydrogens[first].oxygen) ++end;
    out += "<tbody>";
    for (std::size_t i = first; i < end; ++i) {
      const PlacedHydrogen& h = s.hydrogens[i];
      const std::string image = h.written ? "" : " image";
      out += "<tr class=\"chosen" + image + "\">";
      if (i == first)
        out += cell("label", html_escape(h.oxygen) + "<span class=\"kind\">" + html_escape(h.kind) + "</span>",
                    static_cast<int>(2 * (end - first)));
      out += cell("label", html_escape(h.label), 2);
      out += method_cells(h, chosen, true);
      out += cell("num", html_number(h.methods_angle, 1), 2);
      out += cell("num", html_number(h.classic_turn, 1), 2);
      out += cell("num", html_number(h.classic_start_angle, 1), 2);
      out += cell("warn", notes_html(h), 2);
      out += "</tr><tr class=\"other" + image + "\">" + method_cells(h, other, false) + "</tr>";
    }
    out += "</tbody>";
    first = end;
  }
  out += "</table></div>";
  out +=
      "<p class=\"footnote\">H\u00b7\u00b7\u00b7A and D\u00b7\u00b7\u00b7A in \u00c5ngstr\u00f6m, "
      "D\u2013H\u00b7\u00b7\u00b7A"
      " the angle at H, for the acceptor each method found best. Symmetry codes n_klm: operation n of the space"
      " group, then a translation of k\u22125, l\u22125, m\u22125 cells; none for an acceptor in the atom list"
      " as it stands. Methods apart: angle at O between the two methods\u2019 O\u2013H bonds. Classic refinement:"
      " the total turn its refinement applied and the angle at O between its starting and refined O\u2013H.</p>";
  return out;
}

std::string turned_about(const std::vector<ProfileCurve>& profiles) {
  std::vector<std::string> axes;
  for (const auto& p : profiles) {
    const std::string a = profile_axis_text(p.axis);
    if (!a.empty() && (axes.empty() || axes.back() != a)) axes.push_back(a);
  }
  std::string out;
  for (const auto& a : axes) out += (out.empty() ? "" : ", ") + html_escape(a);
  return out;
}

std::string profile_figure(const PlacedHydrogen& h, std::size_t index) {
  std::string out = "<figure class=\"plot\"><figcaption><b>" + html_escape(h.label) + "</b> on " +
                    html_escape(h.oxygen) + " \u00b7 " + html_escape(h.kind);
  const std::string axes = turned_about(h.profiles);
  out += "<span class=\"detail\">";
  if (!axes.empty()) out += " \u00b7 rotation about " + axes;
  out += " \u00b7 total turn " + html_number(h.classic_turn, 1) + "\u00b0</span></figcaption>";
  if (h.profiles.empty()) return out + "<p>The classic refinement recorded no energy profile.</p></figure>";
  out += profile_plot_svg(h.profiles, "profile-" + std::to_string(index));
  const ProfileScale scale = profile_scale(h.profiles);
  auto tick = [](double v) { return html_number(v, v == std::round(v) ? 0 : 1); };
  if (scale.highest > scale.top)
    out += "<p>Energies above " + tick(scale.top) + " kJ/mol run off the top of the chart; the highest is " +
           html_number(scale.highest, 1) + " kJ/mol.</p>";
  if (scale.lowest < scale.bottom - scale.margin)
    out += "<p>Energies below " + tick(scale.bottom) + " kJ/mol run off the foot of the chart; the lowest is " +
           html_number(scale.lowest, 1) + " kJ/mol.</p>";
  return out + "</figure>";
}

std::string profile_section(const StructureResult& s) {
  std::string out =
      "<section><h2>Energy profiles of the classic refinement</h2><p class=\"lead\">The energy of each"
      " hydrogen against its rotation about the bond named, relative to the profile\u2019s lowest"
      " point, one curve per refinement pass (the last in dark blue). Dots mark the minima of the"
      " fitted parabolas.</p><div class=\"plots\">";
  for (std::size_t i = 0; i < s.hydrogens.size(); ++i) out += profile_figure(s.hydrogens[i], i);
  return out + "</div></section>";
}

}  // namespace

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
          out += "\uFFFD";
        else
          out += c;
    }
  }
  return out;
}

std::string html_number(double v, int decimals) {
  if (!std::isfinite(v)) return "\u2013";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s[0] == '-') s = s.find_first_not_of("-0.") == std::string::npos ? s.substr(1) : "\u2212" + s.substr(1);
  return s;
}

std::string report_html(const StructureResult& s) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>" +
      html_escape(s.name) + " \u00b7 kaprino report</title><style>" + kStyle + "</style></head>\n<body><main>";
  page += header(s);
  page += problems(s);
  page += evidence_section(s);
  if (!s.hydrogens.empty()) {
    const bool both = std::all_of(s.hydrogens.begin(), s.hydrogens.end(),
                                  [](const PlacedHydrogen& h) { return h.network.placed && h.classic.placed; });
    page += std::string("<section><h2>Hydrogen bonds of the new hydrogens</h2><p class=\"lead\">") +
            (both ? "Every hydrogen was placed by both methods. " : "") + "The " + method_name(s.method) +
            " method\u2019s hydrogens are the ones written to the output files (shaded rows); the other "
            "method\u2019s are shown beneath them.</p>";
    page += hbond_table(s) + "</section>";
    page += profile_section(s);
  } else if (s.error.empty()) {
    page += "<p class=\"lead\">No hydroxyl or water hydrogen was missing: nothing was added.</p>";
  }
  page +=
      "<footer>Written by kaprino. Distances and angles from the fractional coordinates of the placed"
      " hydrogens; energies in kJ/mol.</footer></main></body></html>\n";
  return page;
}

void write_report_html(const StructureResult& s, const std::string& path) {
  write_file_atomically(path, report_html(s));
}

}  // namespace kaprino
