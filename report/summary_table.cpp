// The terminal table of the new hydrogens: columns as wide as their widest
// entry, numbers right-aligned, labels kept clear of control characters.
#include "report/summary_table.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>  // for std::snprintf
#include <vector>

namespace kaprino {

namespace {

constexpr std::size_t kColumns = 8;
using Row = std::array<std::string, kColumns>;
// Columns after the third are numbers, right-aligned.
constexpr std::size_t kFirstNumber = 3;

std::string number(double v, int decimals) {
  if (!std::isfinite(v)) return "-";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);  // no "-0.0"
  return s;
}

// A label from the user's file as the terminal should show it: control
// characters (escape sequences among them) become '?'.
std::string printable(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

Row hydrogen_row(const PlacedHydrogen& h, Method m) {
  const MethodPosition& p = h.position(m);
  Row r{printable(h.oxygen), printable(h.label), "-", "-", "-", "-", number(h.methods_angle, 1), ""};
  if (!p.placed || (!h.written && !h.symmetry_image())) {
    r[2] = "(not placed)";
  } else if (!p.hbond.found) {
    r[2] = "(none)";
  } else {
    r[2] = printable(p.hbond.acceptor);
    if (!p.hbond.symmetry.empty() && p.hbond.symmetry != ".") r[2] += " " + printable(p.hbond.symmetry);
    r[3] = number(p.hbond.ha, 3);
    r[4] = number(p.hbond.da, 3);
    r[5] = number(p.hbond.dha, 1);
  }
  std::vector<std::string> notes;
  if (h.symmetry_image())
    notes.push_back("symmetry image, not written");
  else if (!h.written)
    notes.push_back("not written");
  if (!h.warnings.empty())
    notes.push_back(std::to_string(h.warnings.size()) + (h.warnings.size() == 1 ? " warning" : " warnings"));
  for (const auto& n : notes) r[7] += (r[7].empty() ? "" : "; ") + n;
  return r;
}

// Display width of UTF-8 text: one column per character.
std::size_t width_of(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string layout(const std::vector<Row>& rows) {
  std::array<std::size_t, kColumns> width{};
  for (const Row& r : rows)
    for (std::size_t c = 0; c < kColumns; ++c) width[c] = std::max(width[c], width_of(r[c]));
  std::string out;
  for (const Row& r : rows) {
    std::string line;
    for (std::size_t c = 0; c < kColumns; ++c) {
      if (c > 0) line += "  ";
      const std::string pad(width[c] - width_of(r[c]), ' ');
      line += c >= kFirstNumber && c + 1 < kColumns ? pad + r[c] : r[c] + pad;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  return out;
}

}  // namespace

std::string summary_table(const StructureResult& s) {
  if (!s.error.empty()) return printable(s.name) + ": failed: " + printable(s.error) + "\n";
  if (s.hydrogens.empty()) return printable(s.name) + ": no hydroxyl or water hydrogen was missing\n";
  std::vector<Row> rows{{"O", "H", "acceptor", "H...A", "D...A", "D-H...A", "methods", ""}};
  for (const PlacedHydrogen& h : s.hydrogens) rows.push_back(hydrogen_row(h, s.method));
  std::string out = printable(s.name) + ": " + (s.unplaced.empty() ? "" : std::to_string(s.groups_placed()) + " of ") +
                    std::to_string(s.groups) + (s.groups == 1 ? " group" : " groups") + ", hydrogens by the " +
                    method_name(s.method) + " method\n";
  out += layout(rows);
  out += "Distances in A, angles in degrees; methods: angle at O between the network and classic O-H.\n";
  for (const auto& u : s.unplaced) out += "left without hydrogens: " + printable(u) + "\n";
  if (!s.classic_not_run.empty()) out += "classic method not run: " + printable(s.classic_not_run) + "\n";
  for (const auto& w : s.warnings) out += "warning: " + printable(w) + "\n";
  return out;
}

}  // namespace kaprino
