// Small-molecule CIF through gemmi's CIF parser; the values are read into
// the crystal here, with a clear error for each one that cannot be used.
#include "formats/cif_reader.hpp"

#include <algorithm>  // for max, min, sort
#include <cmath>      // for fabs, isfinite, round
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include <gemmi/cif.hpp>       // for read_memory, Block, Table
#include <gemmi/unitcell.hpp>  // for UnitCell::calculate_u_eq
#include <gemmi/util.hpp>      // for to_lower

#include "crystal/cell_height.hpp"
#include "crystal/element_symbol.hpp"
#include "crystal/file_error.hpp"
#include "crystal/space_group_symbol.hpp"
#include "crystal/symmetry_operations.hpp"
#include "formats/cif_document.hpp"
#include "formats/structure_text.hpp"
#include "formats/symmetry_triplet.hpp"

namespace kaprino {

namespace {

namespace cif = gemmi::cif;

// Bounds that no real structure comes near; they keep a broken file from
// taking the time and memory of a much larger one.
constexpr std::size_t kMaxAtoms = 200000;
constexpr std::size_t kMaxOperators = 2000;
// A row of the atom loop is looked for this many lines after the previous,
// in lines of at most the length CIF allows, and no more once a few were not
// found: the look-up costs little on any file.
constexpr int kRowSearchLines = 200;
constexpr std::size_t kLongestLine = 2048;
constexpr int kMissesBeforeGivingUp = 3;

// The file's lines, to find where a value of a loop is written: gemmi keeps
// the line of each tag and loop, not of each value.
class SourceLines {
 public:
  explicit SourceLines(std::string_view text) : text_(text) {}

  // The first line from `from` on (1-based, at most kRowSearchLines on) that
  // holds `value` as a whole word, quoted or not; 0 when none does.
  int find(int from, const std::string& value) const {
    if (from < 1 || value.empty()) return 0;
    for (int n = from; n <= from + kRowSearchLines; ++n) {
      const std::optional<std::string_view> line = this->line(n);
      if (!line) return 0;
      if (line->size() <= kLongestLine && holds(*line, value)) return n;
    }
    return 0;
  }

 private:
  // Line n (1-based), the text split into lines only as far as asked: the
  // atom sites come early in a file that may end with a million reflections.
  std::optional<std::string_view> line(int n) const {
    while (static_cast<int>(lines_.size()) < n && split_ < text_.size()) lines_.push_back(next_line(text_, split_));
    if (static_cast<int>(lines_.size()) < n) return std::nullopt;
    return lines_[static_cast<std::size_t>(n - 1)];
  }

  static bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\'' || c == '"'; }
  static bool holds(std::string_view line, const std::string& value) {
    for (std::size_t at = line.find(value); at != std::string_view::npos; at = line.find(value, at + 1)) {
      const std::size_t end = at + value.size();
      if ((at == 0 || is_separator(line[at - 1])) && (end == line.size() || is_separator(line[end]))) return true;
    }
    return false;
  }
  std::string_view text_;
  mutable std::vector<std::string_view> lines_;
  mutable std::size_t split_ = 0;  // where the next line starts
};

// A CIF number: quotes and a standard uncertainty "(12)" taken off.
bool cif_number(const std::string& raw, double& value) {
  std::string s = cif::as_string(raw);
  if (!s.empty() && s.back() == ')') {
    const std::size_t open = s.rfind('(');
    if (open == std::string::npos || open + 2 > s.size() - 1) return false;
    for (std::size_t i = open + 1; i + 1 < s.size(); ++i)
      if (s[i] < '0' || s[i] > '9') return false;
    s.erase(open);
  }
  return read_number(s, value);
}

// A coordinate written as a simple fraction, "1/4" or "-2/3".
bool simple_fraction(const std::string& raw, double& value) {
  const std::string s = cif::as_string(raw);
  const std::size_t slash = s.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 >= s.size()) return false;
  const std::string top = s.substr(0, slash), bottom = s.substr(slash + 1);
  const auto whole = [](const std::string& t, std::size_t from) {
    if (t.size() <= from || t.size() > from + 6) return false;
    for (std::size_t i = from; i < t.size(); ++i)
      if (t[i] < '0' || t[i] > '9') return false;
    return true;
  };
  if (!whole(top, top[0] == '-' || top[0] == '+' ? 1 : 0) || !whole(bottom, 0)) return false;
  const double d = std::stod(bottom);
  if (d == 0.0) return false;
  value = std::stod(top) / d;
  return true;
}

// A number whose standard uncertainty is unreadable ("0.035(4", "0.5(x)"):
// the number before it.
bool number_before_su(const std::string& raw, double& value) {
  const std::string s = cif::as_string(raw);
  const std::size_t open = s.find('(');
  return open != std::string::npos && open > 0 && read_number(s.substr(0, open), value);
}

int line_of(const cif::Item* item) { return item && item->line_number > 0 ? item->line_number : 0; }

gemmi::UnitCell read_cell(cif::Block& block, const std::string& path, std::vector<std::string>& warnings) {
  static const char* const tags[6] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                      "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  double p[6] = {0, 0, 0, 90, 90, 90};
  for (int i = 0; i < 6; ++i) {
    const cif::Item* item = block.find_pair_item(tags[i]);
    const std::string* raw = block.find_value(tags[i]);
    if (!raw || cif::is_null(*raw)) {
      if (i < 3)
        throw FileError(path, line_of(item),
                        std::string("no unit cell: ") + tags[i] + (raw ? " not given" : " missing"));
      warnings.push_back(std::string(tags[i]) + " not given: taken as 90 degrees");
      continue;
    }
    if (!cif_number(*raw, p[i]))
      throw FileError(path, line_of(item), std::string(tags[i]) + " " + kaprino::quoted(*raw) + " is not a number");
    const bool fits = i < 3 ? p[i] > 0.0 && p[i] < 1e4 : p[i] > 0.0 && p[i] < 180.0;
    if (!fits)
      throw FileError(path, line_of(item),
                      std::string(tags[i]) + " " + kaprino::quoted(*raw) + " is not a cell parameter");
  }
  gemmi::UnitCell cell;
  cell.set(p[0], p[1], p[2], p[3], p[4], p[5]);
  if (!(cell.volume > 0.0) || !std::isfinite(cell.volume))
    throw FileError(path, line_of(block.find_pair_item(tags[3])), "the cell angles do not make a cell");
  if (const auto fault = cell_height_fault(cell)) throw FileError(path, line_of(block.find_pair_item(tags[3])), *fault);
  return cell;
}

// The operator list of the block, if it has one: read, tidied and checked.
std::optional<std::vector<gemmi::Op>> read_operator_list(cif::Block& block, const SourceLines& lines,
                                                         const std::string& path) {
  for (const char* tag : {"_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"}) {
    cif::Column column = block.find_values(tag);
    if (!column) continue;
    const int start = line_of(column.item());
    std::vector<gemmi::Op> ops;
    int line = start;
    for (const std::string& raw : column) {
      if (cif::is_null(raw)) continue;
      if (ops.size() >= kMaxOperators)
        throw FileError(path, start, "more than " + std::to_string(kMaxOperators) + " symmetry operators");
      const std::string text = cif::as_string(raw);
      const int found = lines.find(line, text);
      if (found > 0) line = found;
      try {
        ops.push_back(read_operator_text(text));
      } catch (const std::invalid_argument& e) {
        throw FileError(path, found, "cannot read the symmetry operator " + kaprino::quoted(text) + ": " + e.what());
      }
    }
    if (ops.empty()) continue;
    std::vector<gemmi::Op> tidy = tidy_operations(ops);
    if (const auto fault = group_fault(tidy))
      throw FileError(path, start, "the symmetry operators do not form a group: " + *fault);
    return tidy;
  }
  return std::nullopt;
}

// The Hall symbol of the block, or "".
std::string hall_symbol(cif::Block& block, int& line) {
  for (const char* tag : {"_space_group_name_Hall", "_symmetry_space_group_name_Hall"})
    if (const std::string* raw = block.find_value(tag))
      if (!cif::is_null(*raw)) {
        line = line_of(block.find_pair_item(tag));
        return cif::as_string(*raw);
      }
  return "";
}

std::vector<gemmi::Op> read_symmetry(cif::Block& block, const gemmi::UnitCell& cell, const SourceLines& lines,
                                     const std::string& path, std::vector<std::string>& warnings) {
  int hall_line = 0;
  const std::string hall = hall_symbol(block, hall_line);
  if (auto listed = read_operator_list(block, lines, path)) {
    if (!hall.empty()) {
      // A file whose list and Hall symbol disagree is worth a word.
      if (auto from_hall = operations_of_hall(hall)) {
        std::vector<gemmi::Op> listed_sorted = *listed;
        std::sort(listed_sorted.begin(), listed_sorted.end());
        std::sort(from_hall->begin(), from_hall->end());
        if (*from_hall != listed_sorted)
          warnings.push_back("the operator list differs from the Hall symbol " + kaprino::quoted(hall) +
                             ": the list is used");
      }
    }
    return *listed;
  }
  if (!hall.empty()) {
    auto ops = operations_of_hall(hall);
    if (!ops) throw FileError(path, hall_line, "cannot read the Hall symbol " + kaprino::quoted(hall));
    warnings.push_back("no operator list: the operations are those of the Hall symbol " + kaprino::quoted(hall));
    return *ops;
  }
  for (const char* tag : {"_space_group_name_H-M_alt", "_symmetry_space_group_name_H-M"}) {
    const std::string* raw = block.find_value(tag);
    if (!raw || cif::is_null(*raw)) continue;
    const std::string name = cif::as_string(*raw);
    const auto group = operations_of_hm(name, cell.alpha, cell.gamma);
    if (!group)
      throw FileError(path, line_of(block.find_pair_item(tag)), "unknown space-group name " + kaprino::quoted(name));
    warnings.push_back("no operator list or Hall symbol: the operations are those of " + kaprino::quoted(name) + " (" +
                       group->name + ")");
    return group->operations;
  }
  throw FileError(path, 0, "no symmetry: no operator list (_space_group_symop_operation_xyz), Hall symbol or H-M name");
}

// The anisotropic U of each label that has them (the first row of a label).
std::map<std::string, std::vector<std::string>> aniso_rows(cif::Block& block) {
  std::map<std::string, std::vector<std::string>> rows;
  for (auto row : block.find("_atom_site_aniso_", {"label", "U_11", "U_22", "U_33", "U_12", "U_13", "U_23"}))
    rows.emplace(cif::as_string(row[0]), std::vector<std::string>{row[1], row[2], row[3], row[4], row[5], row[6]});
  return rows;
}

// The part of a disorder group: the number itself when it is one; codes that
// are not numbers ("A", "B") get the numbers after the largest one of the
// loop, in the order they first appear.
class DisorderParts {
 public:
  explicit DisorderParts(int largest_number) : next_(largest_number + 1) {}

  static bool number_of(const std::string& raw, int& number) {
    double v = 0.0;
    if (cif::is_null(raw) || !read_number(cif::as_string(raw), v) || v != std::round(v) || std::fabs(v) > 1e6)
      return false;
    number = static_cast<int>(v);
    return true;
  }

  int part_of(const std::string& raw, std::vector<std::string>& warnings) {
    int number = 0;
    if (cif::is_null(raw)) return 0;
    if (number_of(raw, number)) return number;
    const std::string code = cif::as_string(raw);
    auto [it, added] = codes_.emplace(code, next_);
    if (added) {
      ++next_;
      warnings.push_back("disorder group " + kaprino::quoted(code) + " read as part " + std::to_string(it->second));
    }
    return it->second;
  }

 private:
  int next_;
  std::map<std::string, int> codes_;
};

std::vector<CrystalAtom> read_atoms(cif::Block& block, const gemmi::UnitCell& cell, const SourceLines& lines,
                                    const std::string& path, std::vector<std::string>& warnings) {
  enum { kLabel, kSymbol, kX, kY, kZ, kUiso, kBiso, kOcc, kGroup, kAdpType, kDisplaceType };
  cif::Table table = block.find(
      "_atom_site_", {"label", "?type_symbol", "?fract_x", "?fract_y", "?fract_z", "?U_iso_or_equiv", "?B_iso_or_equiv",
                      "?occupancy", "?disorder_group", "?adp_type", "?thermal_displace_type"});
  const cif::Item* first_tag = block.find_values("_atom_site_fract_x").item();
  if (!table.ok()) throw FileError(path, line_of(first_tag), "atom sites without _atom_site_label");
  const int start = table.loop_item ? line_of(table.loop_item) : line_of(block.find_pair_item("_atom_site_label"));
  for (int k : {kX, kY, kZ})
    if (!table.has_column(k))
      throw FileError(
          path, start,
          std::string("atom sites without fractional coordinates (_atom_site_fract_") + "xyz"[k - kX] + ")");
  if (table.length() > kMaxAtoms)
    throw FileError(path, start, "more than " + std::to_string(kMaxAtoms) + " atom sites");
  const auto aniso = aniso_rows(block);
  int largest_part = 0;
  if (table.has_column(kGroup))
    for (auto row : table) {
      int number = 0;
      if (DisorderParts::number_of(row[kGroup], number)) largest_part = std::max(largest_part, number);
    }
  DisorderParts parts(largest_part);
  // The formula, for atoms whose label alone gives the element.
  const std::string* formula_value = block.find_value("_chemical_formula_sum");
  const std::string formula_text = formula_value && !cif::is_null(*formula_value) ? cif::as_string(*formula_value) : "";
  const std::vector<gemmi::El> formula = formula_elements(formula_text);
  std::vector<CrystalAtom> atoms;
  int line = start;
  int misses = 0;
  int b_in_u_column = 0;  // rows whose U column holds a B by their displacement type
  for (auto row : table) {
    CrystalAtom atom;
    atom.label = cif::as_string(row[kLabel]);
    if (atom.label.empty())
      throw FileError(path, line, "an atom site without a label, after line " + std::to_string(line));
    const int found = misses < kMissesBeforeGivingUp ? lines.find(line, atom.label) : 0;
    if (found > 0) line = found;
    misses = found > 0 ? 0 : misses + 1;
    atom.line = atom.last_line = found;
    const std::string who = "atom " + kaprino::quoted(atom.label);
    auto number = [&](int column, const char* what) {
      const std::string& raw = row[column];
      double v = 0.0;
      if (!cif_number(raw, v))
        throw FileError(path, atom.line, who + ": " + what + " " + kaprino::quoted(raw) + " is not a number");
      return v;
    };
    // A value the placing does without: a warning naming it, and the atom
    // read without it.
    auto optional_number = [&](int column, const char* what, double& value) {
      const std::string& raw = row[column];
      if (cif_number(raw, value)) return true;
      if (number_before_su(raw, value)) {
        warnings.push_back(who + ": " + what + " " + kaprino::quoted(raw) + " has an unreadable s.u.; " + what +
                           " read as " + cif::as_string(raw).substr(0, cif::as_string(raw).find('(')));
        return true;
      }
      warnings.push_back(who + ": " + what + " " + kaprino::quoted(raw) + " is not a number; left out");
      return false;
    };
    double* xyz[3] = {&atom.frac.x, &atom.frac.y, &atom.frac.z};
    bool placed = true;
    for (int k : {kX, kY, kZ})
      if (cif::is_null(row[k])) placed = false;
    if (!placed) {
      // A site without coordinates (a hydrogen not located, say) takes no
      // part in the structure.
      warnings.push_back(who + ": no coordinates (" + row[kX] + " " + row[kY] + " " + row[kZ] +
                         "); the atom site is left out");
      continue;
    }
    for (int k : {kX, kY, kZ}) {
      const char* name = k == kX ? "x" : k == kY ? "y" : "z";
      if (!simple_fraction(row[k], *xyz[k - kX])) *xyz[k - kX] = number(k, name);
      if (std::fabs(*xyz[k - kX]) > 1e4)
        throw FileError(path, atom.line,
                        who + ": " + name + " " + kaprino::quoted(row[k]) + " is not a fractional coordinate");
    }
    // The element: the type symbol, else the label.
    bool ambiguous = false;
    const std::string symbol = row.has2(kSymbol) ? cif::as_string(row[kSymbol]) : "";
    atom.element = symbol.empty() ? gemmi::El::X : element_from_type_symbol(symbol);
    if (atom.element == gemmi::El::X) {
      bool changed = false;
      atom.element = element_from_label(atom.label, formula, ambiguous, changed);
      if (atom.element == gemmi::El::X)
        throw FileError(path, atom.line,
                        who + ": unknown element" + (symbol.empty() ? "" : " " + kaprino::quoted(symbol)));
      if (changed)
        warnings.push_back(who + ": element " + std::string(atom.element.name()) + " taken from the label" +
                           (is_water_label(atom.label) ? ", a water's" : "") +
                           (formula.empty() ? "" : " (by the formula " + formula_text + ")"));
      else if (!symbol.empty())
        warnings.push_back(who + ": type symbol " + kaprino::quoted(symbol) + " names no element; " +
                           atom.element.name() + " taken from the label");
      else if (ambiguous)
        warnings.push_back(who + ": element " + std::string(atom.element.name()) +
                           " taken from the label (no type symbol)");
    }
    if (row.has2(kOcc)) {
      double occupancy = 1.0;
      if (optional_number(kOcc, "occupancy", occupancy)) atom.occupancy = occupancy;
    }
    // The displacement type a row declares; "Biso" under the U column is a
    // B value written in the wrong column.
    std::string adp_type;
    for (int k : {kAdpType, kDisplaceType})
      if (adp_type.empty() && row.has2(k)) adp_type = gemmi::to_lower(cif::as_string(row[k]));
    const bool b_declared = adp_type.compare(0, 1, "b") == 0;
    double u = 0.0;
    if (row.has2(kUiso)) {
      if (optional_number(kUiso, "U", u)) {
        if (b_declared) {
          u /= gemmi::u_to_b();
          ++b_in_u_column;
        }
        atom.u_eq = u;
      }
    } else if (row.has2(kBiso)) {
      if (optional_number(kBiso, "B", u)) atom.u_eq = u / gemmi::u_to_b();
    } else if (auto it = aniso.find(atom.label); it != aniso.end()) {
      const std::vector<std::string>& given = it->second;
      double u[6];
      bool complete = true;
      for (std::size_t i = 0; i < 6; ++i) {
        if (cif::is_null(given[i])) {
          complete = false;
        } else if (!cif_number(given[i], u[i]) && !number_before_su(given[i], u[i])) {
          warnings.push_back(who + ": anisotropic U " + kaprino::quoted(given[i]) + " is not a number; U left out");
          complete = false;
        }
      }
      if (complete) atom.u_eq = cell.calculate_u_eq(gemmi::SMat33<double>{u[0], u[1], u[2], u[3], u[4], u[5]});
    }
    if (row.has(kGroup)) atom.part = parts.part_of(row[kGroup], warnings);
    atoms.push_back(std::move(atom));
  }
  if (atoms.empty()) throw FileError(path, start, "no atom sites with coordinates");
  if (b_in_u_column > 0)
    warnings.push_back(std::to_string(b_in_u_column) + (b_in_u_column == 1 ? " atom site gives" : " atom sites give") +
                       " a B value under _atom_site_U_iso_or_equiv (displacement type Biso): read as B, "
                       "U = B / 8 pi^2");
  return atoms;
}

bool neutron_probe(cif::Block& block) {
  for (const char* tag : {"_diffrn_radiation_probe", "_diffrn_radiation_type"})
    if (const std::string* raw = block.find_value(tag))
      if (gemmi::to_lower(cif::as_string(*raw)).find("neutron") != std::string::npos) return true;
  return false;
}

}  // namespace

Crystal read_cif(const std::string& path, const std::string& block_name) {
  return read_cif_text(read_structure_text(path), path, block_name);
}

Crystal read_cif_text(const std::string& text, const std::string& path, const std::string& block_name) {
  cif::Document doc = parse_cif(text, path);
  return read_cif_document(doc, text, path, block_name);
}

Crystal read_cif_document(cif::Document& doc, const std::string& text, const std::string& path,
                          const std::string& block_name) {
  cif::Block& block = atom_site_block(doc, block_name, path);
  const SourceLines lines(text);
  Crystal crystal;
  crystal.source = path;
  crystal.name = block.name;
  crystal.cell = read_cell(block, path, crystal.warnings);
  crystal.operations = read_symmetry(block, crystal.cell, lines, path, crystal.warnings);
  if (const auto fault = metric_fault(crystal.operations, crystal.cell)) {
    int line = 0;
    for (const char* tag : {"_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"})
      if (line == 0) line = line_of(block.find_values(tag).item());
    throw FileError(path, line,
                    "the symmetry operation " + *fault +
                        " does not fit the cell: it would change the "
                        "distances between atoms");
  }
  crystal.neutron = neutron_probe(block);
  crystal.atoms = read_atoms(block, crystal.cell, lines, path, crystal.warnings);
  return crystal;
}

}  // namespace kaprino
