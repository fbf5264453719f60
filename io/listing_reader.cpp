// Reading back profiles, turns and hydrogen bonds from a run's listing.
#include "io/listing_reader.hpp"

#include <algorithm>
#include <cstdlib>  // for std::strtod
#include <fstream>
#include <sstream>

namespace kaprino {

namespace {

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The numbers of a line, in order; a field of asterisks (a value too large
// for its field) ends the list.
std::vector<double> numbers_of(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  std::string tok;
  while (in >> tok) {
    char* end = nullptr;
    const double x = std::strtod(tok.c_str(), &end);
    if (end == tok.c_str() || *end != '\0') break;
    v.push_back(x);
  }
  return v;
}

// Profile rows hold up to three angle-energy pairs of 23 columns (F6.1,
// F11.3, six blanks); a pair whose energy was
// printed as asterisks is passed over.
void read_profile_row(const std::string& line, ProfileCurve& p) {
  for (std::size_t col = 0; col < line.size() && col <= 46; col += 23) {
    const std::string field = line.substr(col, 23);
    const std::string a = trim(field.substr(0, std::min<std::size_t>(6, field.size())));
    const std::string e = field.size() > 6 ? trim(field.substr(6, std::min<std::size_t>(11, field.size() - 6))) : "";
    if (a.empty() || e.empty()) continue;
    char* end = nullptr;
    const double angle = std::strtod(a.c_str(), &end);
    if (*end != '\0') continue;
    const double energy = std::strtod(e.c_str(), &end);
    if (*end != '\0') continue;
    p.angle.push_back(angle);
    p.energy.push_back(energy);
  }
}

HydrogenRefinement& refinement_of(ListingSummary& s, const std::string& label) {
  for (auto& h : s.hydrogens)
    if (h.label == label) return h;
  s.hydrogens.push_back(HydrogenRefinement{});
  s.hydrogens.back().label = label;
  return s.hydrogens.back();
}

}  // namespace

ListingSummary parse_listing(const std::string& text) {
  ListingSummary s;
  std::vector<std::string> lines;
  {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
      lines.push_back(line);
    }
  }
  // Profiles and turns: a profile is followed by its minima and turns; the
  // coordinate line after a turn names the hydrogen that moved.
  ProfileCurve pending;
  bool have_pending = false;
  HydrogenRefinement* current = nullptr;
  double pending_turn = 0;
  bool have_turn = false;
  const std::string profile_head = "Non bonded energy profile for rotation about the ";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (starts_with(line, profile_head.c_str())) {
      pending = ProfileCurve{};
      pending.axis = line.substr(profile_head.size(), 13);
      have_pending = true;
      current = nullptr;
      std::size_t k = i + 2;
      for (; k < lines.size() && !lines[k].empty() && lines[k][0] != '('; ++k) read_profile_row(lines[k], pending);
      // Points in angle order.
      std::vector<std::size_t> order(pending.angle.size());
      for (std::size_t j = 0; j < order.size(); ++j) order[j] = j;
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) { return pending.angle[a] < pending.angle[b]; });
      ProfileCurve sorted = pending;
      for (std::size_t j = 0; j < order.size(); ++j) {
        sorted.angle[j] = pending.angle[order[j]];
        sorted.energy[j] = pending.energy[order[j]];
      }
      pending = sorted;
      i = k - 1;
    } else if (starts_with(line, "Xm=")) {
      const auto ym = line.find("Ym=");
      const auto xm = numbers_of(line.substr(3, ym == std::string::npos ? std::string::npos : ym - 3));
      const auto y = ym == std::string::npos ? std::vector<double>{} : numbers_of(line.substr(ym + 3));
      if (have_pending && !pending.has_minimum && !xm.empty() && !y.empty()) {
        pending.has_minimum = true;
        pending.xm = xm[0];
        pending.ym = y[0];
      }
    } else if (starts_with(line, "After rotation about ")) {
      const auto by = line.find(" by ");
      if (by != std::string::npos) {
        const auto v = numbers_of(line.substr(by + 4));
        if (!v.empty()) {
          pending_turn = v[0];
          have_turn = true;
        }
      }
      // Two lines on: "LABEL  '   x y z".
      if (i + 2 < lines.size() && have_turn) {
        const std::string label = trim(lines[i + 2].substr(0, 6));
        if (!current || current->label != label) current = &refinement_of(s, label);
        if (have_pending) {
          current->profiles.push_back(pending);
          have_pending = false;
        }
        current->turns.push_back(pending_turn);
        current->total_turn += pending_turn;
        have_turn = false;
      }
    } else if (line == "Coordinates from geometric environments") {
      // "LABEL    x y z" per hydrogen, until an empty line.
      for (std::size_t k = i + 1; k < lines.size() && !lines[k].empty(); ++k) {
        const auto v = numbers_of(lines[k].size() > 6 ? lines[k].substr(6) : "");
        if (v.size() < 3) continue;
        HydrogenRefinement& h = refinement_of(s, trim(lines[k].substr(0, 6)));
        h.has_start = true;
        for (int j = 0; j < 3; ++j) h.start[j] = v[static_cast<std::size_t>(j)];
      }
    } else if (line == "Hydrogen Bonds") {
      // Rows: donor(6) "-" hydrogen(6) "..." acceptor(6) and six numbers; the
      // next line: acceptor "at" operator.
      for (std::size_t k = i + 1; k + 1 < lines.size(); ++k) {
        const std::string& row = lines[k];
        if (row.size() < 23 || row[6] != '-' || row.compare(13, 3, "...") != 0) continue;
        const auto v = numbers_of(row.substr(22));
        if (v.size() < 4) continue;
        ListedHydrogenBond b;
        b.donor = trim(row.substr(0, 6));
        b.hydrogen = trim(row.substr(7, 6));
        b.acceptor = trim(row.substr(16, 6));
        b.dh = v[0];
        b.da = v[1];
        b.ha = v[2];
        b.dha = v[3];
        const std::string& at = lines[k + 1];
        const auto pos = at.find(" at ");
        if (pos != std::string::npos) b.acceptor_operator = trim(at.substr(pos + 4));
        s.hbonds.push_back(b);
        ++k;
      }
      break;
    }
  }
  return s;
}

ListingSummary read_listing(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return parse_listing(text.str());
}

}  // namespace kaprino
