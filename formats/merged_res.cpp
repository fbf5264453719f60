// The merged .res by inserting lines into the original text. The SHELX
// instruction syntax is read here only as far as the insertion needs it
// (no library reads .res files); the atoms come from the reader's lines.
#include "formats/merged_res.hpp"

#include <algorithm>  // for min
#include <cctype>     // for isalnum, isalpha, isspace
#include <cmath>      // for fabs, floor, round
#include <cstdio>     // for snprintf
#include <cstdlib>    // for strtod, strtol
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gemmi/util.hpp>  // for to_upper

#include "crystal/file_error.hpp"
#include "crystal/site_multiplicity.hpp"
#include "formats/output_file.hpp"  // for write_file_atomically
#include "formats/shelx_lexer.hpp"

namespace kaprino {

namespace {

// Restraints of a water molecule: O-H and H...H for an H-O-H angle of about
// 108 degrees. X-ray data see the hydrogen's electron pulled into the bond,
// so its O-H is shorter than the internuclear one that neutrons give.
struct WaterRestraints {
  double oh, oh_sigma, hh, hh_sigma;
};
constexpr WaterRestraints kXrayWater{0.84, 0.02, 1.36, 0.04};
constexpr WaterRestraints kNeutronWater{0.96, 0.02, 1.55, 0.04};

constexpr std::size_t kMaxColumns = 80;  // SHELX reads 80 columns of a line
// The largest size of a coordinate SHELX takes as written (printed with six
// decimals, it must stay below 5).
constexpr double kLargestPlainCoordinate = 4.9999;

bool is_number(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

int to_int(const std::string& s, int otherwise) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  return end == s.c_str() + s.size() && !s.empty() ? static_cast<int>(v) : otherwise;
}

// What is in force at a line of the atom list: the AFIX code (and its
// instruction as written) and the residue number.
struct Context {
  int afix = 0;
  std::string afix_text;
  int residue = 0;
};

std::vector<Context> contexts(const std::vector<ShelxLine>& lines, const std::vector<ShelxInstruction>& instructions) {
  std::vector<Context> at(lines.size());
  Context now;
  std::size_t next = 0;
  for (const ShelxInstruction& ins : instructions) {
    for (; next <= ins.last; ++next) at[next] = now;
    if (ins.keyword == "AFIX") {
      now.afix = ins.words.size() < 2 ? 0 : to_int(ins.words[1].text, 0);
      now.afix_text = "AFIX " + (ins.words.size() < 2 ? std::string("0") : ins.words[1].text);
    } else if (ins.keyword == "RESI") {
      // RESI class number, or RESI number class; no number: no residue.
      now.residue = 0;
      for (std::size_t w = 1; w < ins.words.size() && w <= 2; ++w)
        if (is_number(ins.words[w].text)) {
          now.residue = to_int(ins.words[w].text, 0);
          break;
        }
    }
  }
  for (; next < lines.size(); ++next) at[next] = now;
  return at;
}

// --- labels -----------------------------------------------------------------

// A name SHELX reads as an atom's: 1 to 4 letters, digits or ', a letter
// first, and no instruction's name ("ZERR", "REM1").
bool shelx_label_ok(const std::string& s) {
  if (s.empty() || s.size() > 4 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '\'') return false;
  return !is_shelx_instruction(s);
}

std::string shortened_label(const std::string& wanted, std::set<std::string>& taken, char initial = 'H') {
  std::string base;
  for (char c : wanted)
    if (std::isalnum(static_cast<unsigned char>(c))) base += c;
  if (base.empty() || !std::isalpha(static_cast<unsigned char>(base[0]))) base = initial + base;
  auto take = [&](const std::string& s) {
    if (!shelx_label_ok(s) || taken.count(gemmi::to_upper(s))) return false;
    taken.insert(gemmi::to_upper(s));
    return true;
  };
  if (base.size() <= 4) {
    if (take(base)) return base;
  } else {
    const std::string middle = base.substr(1, base.size() - 2);
    for (std::size_t i = 0; i < middle.size(); ++i)
      for (std::size_t j = i + 1; j < middle.size(); ++j) {
        const std::string s = std::string(1, base.front()) + middle[i] + middle[j] + base.back();
        if (take(s)) return s;
      }
  }
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int n = 1; n < 36 * 36 * 36; ++n) {
    const std::string s = std::string(1, initial) + digits[n / 1296] + digits[n / 36 % 36] + digits[n % 36];
    if (take(s)) return s;
  }
  return wanted;  // 46655 labels taken: no SHELX file comes near
}

bool is_written(const PlacedHydrogen& h, Method method) { return h.written && h.position(method).placed; }

// --- numbers ----------------------------------------------------------------

std::string number(double v) {
  char buf[32];
  if (std::fabs(v - std::round(v)) < 1e-6)
    std::snprintf(buf, sizeof buf, "%.0f", std::round(v));
  else
    std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// The occupancy field of a hydrogen from its oxygen's. SHELX writes it as
// 10m + p (|p| < 5): m = 0 refined from p, m = 1 fixed at p, m > 1 p times
// free variable m, m < -1 p times (free variable -m less 1); p includes the
// fraction of the site's multiplicity (0.5 on a twofold axis). The hydrogen
// takes the same free variable, p scaled from the oxygen's site to its own;
// an occupancy the oxygen refines alone is fixed at its start for the H.
double hydrogen_sof(double oxygen_sof, int oxygen_order, int hydrogen_order) {
  if (!(std::fabs(oxygen_sof) < 1e6)) return 11.0;
  const int m = static_cast<int>(std::round(oxygen_sof / 10.0));
  const double p = (oxygen_sof - 10.0 * m) * oxygen_order / hydrogen_order;
  if (std::fabs(p) >= 5.0 || p == 0.0) return 11.0;
  if (m == 0) return p > 0 ? 10.0 + p : 11.0;
  return 10.0 * m + p;
}

std::string atom_line(const std::string& label, int sfac, const gemmi::Fractional& f, double sof) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%-4s  %d %11.6f %11.6f %11.6f %11.5f %10.5f", label.c_str(), sfac, f.x, f.y, f.z, sof,
                -1.5);
  return buf;
}

// An instruction of several words in lines of at most 80 columns.
std::vector<std::string> wrapped(const std::vector<std::string>& words) {
  std::vector<std::string> out{words.at(0)};
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (out.back().size() + 1 + words[i].size() + 2 > kMaxColumns) {
      out.back() += " =";
      out.push_back("   ");
    }
    out.back() += " " + words[i];
  }
  return out;
}

std::string fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// --- the insertion ----------------------------------------------------------

class ResMerge {
 public:
  ResMerge(const std::string& text, const std::string& path, const Crystal& crystal, const StructureResult& result)
      : path_(path), crystal_(crystal), result_(result) {
    lines_ = shelx_lines(text);
    for (const ShelxLine& l : lines_)
      if (!l.eol.empty()) {
        eol_ = l.eol;
        break;
      }
    instructions_ = shelx_instructions(lines_, path);
    context_ = contexts(lines_, instructions_);
  }

  std::string merged() {
    // The hydrogens of each oxygen, in the order of the result.
    std::vector<std::string> oxygens;
    std::map<std::string, std::vector<std::size_t>> of_oxygen;
    for (std::size_t i = 0; i < result_.hydrogens.size(); ++i) {
      const PlacedHydrogen& h = result_.hydrogens[i];
      if (!is_written(h, result_.method)) continue;
      if (!of_oxygen.count(h.oxygen)) oxygens.push_back(h.oxygen);
      of_oxygen[h.oxygen].push_back(i);
    }
    if (oxygens.empty()) return text();
    const std::vector<std::string> labels = shelx_hydrogen_labels(crystal_, result_);
    for (std::size_t i = 0; i < labels.size(); ++i)
      if (!labels[i].empty() && labels[i] != result_.hydrogens[i].label)
        notes_.push_back("hydrogen " + result_.hydrogens[i].label + " written as " + labels[i] +
                         " in the .res file (a SHELX atom name has at most 4 letters, digits or ')");
    // A water oxygen whose label SHELX does not read as an atom name ("O4_2"
    // is O4 of residue 2, "O$1" a symmetry equivalent, "O>1" a range) is
    // renamed on its line, so that the restraints name it.
    std::set<std::string> taken;
    for (const CrystalAtom& a : crystal_.atoms) taken.insert(gemmi::to_upper(a.label));
    for (const std::string& l : labels) taken.insert(gemmi::to_upper(l));
    for (const std::string& oxygen : oxygens) {
      if (result_.hydrogens[of_oxygen[oxygen].front()].kind != "water") continue;
      const CrystalAtom& o = find_oxygen(oxygen);
      if (shelx_label_ok(o.label) || renamed_.count(o.label)) continue;
      const std::string name = shortened_label(o.label, taken, 'O');
      std::string& line = lines_[static_cast<std::size_t>(o.line) - 1].text;
      const std::size_t at = line.find(o.label);
      if (at == std::string::npos || !shelx_label_ok(name)) continue;
      line.replace(at, o.label.size(), name);
      renamed_[o.label] = name;
      notes_.push_back("atom " + o.label + " renamed " + name +
                       " in the .res file: SHELX does not read it as an atom name");
    }
    const int h_sfac = hydrogen_sfac();
    double cell_count = 0;
    std::vector<std::string> restraints;
    const WaterRestraints& water = crystal_.neutron ? kNeutronWater : kXrayWater;
    for (const std::string& oxygen : oxygens) {
      const CrystalAtom& o = find_oxygen(oxygen);
      const std::size_t o_last = static_cast<std::size_t>(std::max(o.last_line, o.line)) - 1;
      const Context& c = context_[static_cast<std::size_t>(o.line) - 1];
      const int o_order = site_symmetry_order(crystal_, o.frac);
      const double o_sof = oxygen_sof(o);
      const bool hydroxyl = result_.hydrogens[of_oxygen[oxygen].front()].kind != "water";

      std::vector<std::string> block;
      if (hydroxyl)
        block.push_back("AFIX 147");
      else if (c.afix != 0)
        block.push_back("AFIX 0");
      std::vector<std::string> names;
      for (std::size_t i : of_oxygen[oxygen]) {
        const PlacedHydrogen& h = result_.hydrogens[i];
        const gemmi::Fractional& f = h.position(result_.method).frac;
        // SHELX reads a coordinate of 5 or more in size as 10m + p, a free
        // variable's or a fixed one: a hydrogen next to an oxygen written
        // that way (or beyond it) has no plain coordinate to write.
        for (double x : {f.x, f.y, f.z})
          if (!(std::fabs(x) < kLargestPlainCoordinate))
            throw FileError(path_, o.line,
                            "the hydrogen of atom " + kaprino::quoted(o.label) + " would have the coordinate " +
                                fixed(x, 3) + ", which SHELX reads as a free variable's: move " + o.label +
                                " into the cell");
        const int h_order = site_symmetry_order(crystal_, f);
        block.push_back(atom_line(labels[i], h_sfac, f, hydrogen_sof(o_sof, o_order, h_order)));
        names.push_back(in_residue(labels[i], c.residue));
        const double occupancy = o.occupancy > 0 ? std::min(1.0, o.occupancy * o_order) : 1.0;
        cell_count += site_multiplicity(crystal_, f) * occupancy;
      }
      // Back to what was in force at the oxygen: nothing, or the group it
      // belongs to (a rigid group continues with AFIX m5).
      if (c.afix != 0) {
        const int n = c.afix % 10;
        block.push_back(n == 5 || n == 6 || n == 9 ? "AFIX " + std::to_string(c.afix / 10 * 10 + 5) : c.afix_text);
      } else if (hydroxyl) {
        block.push_back("AFIX 0");
      }
      insert_after(o_last, block);

      if (!hydroxyl) {
        const auto renamed = renamed_.find(o.label);
        const std::string o_name = in_residue(renamed == renamed_.end() ? o.label : renamed->second, c.residue);
        std::vector<std::string> dfix{"DFIX", fixed(water.oh, 2), fixed(water.oh_sigma, 2)};
        for (const std::string& name : names) {
          dfix.push_back(o_name);
          dfix.push_back(name);
        }
        for (std::string& l : wrapped(dfix)) restraints.push_back(std::move(l));
        // The H...H of a water whose second hydrogen is a symmetry image of
        // the first is kept by the site symmetry.
        if (names.size() == 2)
          for (std::string& l : wrapped({"DANG", fixed(water.hh, 2), fixed(water.hh_sigma, 2), names[0], names[1]}))
            restraints.push_back(std::move(l));
      }
    }
    if (!restraints.empty()) insert_at(restraint_place(), restraints);
    count_in_unit(cell_count);
    return text();
  }

 private:
  const std::string& path_;
  const Crystal& crystal_;
  const StructureResult& result_;
  std::vector<ShelxLine> lines_;
  std::string eol_ = "\n";
  std::vector<ShelxInstruction> instructions_;
  std::vector<Context> context_;
  // Lines to insert by position: those at p go after the first p lines of
  // the file (at 0: ahead of everything).
  std::map<std::size_t, std::vector<std::string>> inserted_;
  int h_entry_ = -1;  // index of H among the SFAC entries
  bool h_added_ = false;
  std::map<std::string, std::string> renamed_;  // oxygens renamed, by their label

 public:
  std::vector<std::string> notes_;  // what the file changed of the names

 private:
  void insert_at(std::size_t position, const std::vector<std::string>& texts) {
    std::vector<std::string>& v = inserted_[position];
    v.insert(v.end(), texts.begin(), texts.end());
  }
  void insert_after(std::size_t line, const std::vector<std::string>& texts) { insert_at(line + 1, texts); }

  // An atom of a residue named from outside it: label_number.
  static std::string in_residue(const std::string& label, int residue) {
    return residue == 0 ? label : label + "_" + std::to_string(residue);
  }

  const CrystalAtom& find_oxygen(const std::string& label) {
    const CrystalAtom* found = nullptr;
    for (int pass = 0; pass < 2 && !found; ++pass)
      for (const CrystalAtom& a : crystal_.atoms)
        if (pass == 0 ? a.label == label : gemmi::to_upper(a.label) == gemmi::to_upper(label)) {
          found = &a;
          break;
        }
    // label_number: the atom of that residue.
    const std::size_t bar = label.rfind('_');
    if (!found && bar != std::string::npos) {
      const int residue = to_int(label.substr(bar + 1), -1);
      for (const CrystalAtom& a : crystal_.atoms)
        if (gemmi::to_upper(a.label) == gemmi::to_upper(label.substr(0, bar)) && a.line > 0 &&
            static_cast<std::size_t>(a.line) <= lines_.size() &&
            context_[static_cast<std::size_t>(a.line) - 1].residue == residue) {
          found = &a;
          break;
        }
    }
    if (!found)
      throw FileError(path_, 0, "the oxygen " + kaprino::quoted(label) + " of a placed hydrogen is not in the file");
    if (found->line <= 0 || static_cast<std::size_t>(std::max(found->line, found->last_line)) > lines_.size())
      throw FileError(path_, 0, "the line of the oxygen " + kaprino::quoted(label) + " is not known");
    return *found;
  }

  // The occupancy field of an atom line (label, SFAC number, x, y, z, sof,
  // U...); 11 when the line has none.
  double oxygen_sof(const CrystalAtom& o) const {
    for (const ShelxInstruction& ins : instructions_)
      if (ins.first == static_cast<std::size_t>(o.line) - 1) {
        if (ins.words.size() < 6) break;
        const std::string& sof = ins.words[5].text;
        return is_number(sof) ? std::strtod(sof.c_str(), nullptr) : 11.0;
      }
    return 11.0;
  }

  // The SFAC number of H, "SFAC H" added after the last SFAC instruction when
  // H is not among them. SFAC lists element symbols, or one element with its
  // scattering factor coefficients.
  int hydrogen_sfac() {
    int entries = 0;
    const ShelxInstruction* last = nullptr;
    for (const ShelxInstruction& ins : instructions_) {
      if (ins.keyword != "SFAC") continue;
      last = &ins;
      std::vector<std::string> names;
      if (ins.words.size() >= 3 && is_number(ins.words[2].text))
        names.push_back(ins.words[1].text);
      else
        for (std::size_t w = 1; w < ins.words.size(); ++w) names.push_back(ins.words[w].text);
      for (const std::string& n : names) {
        if (h_entry_ < 0 && gemmi::to_upper(n) == "H") h_entry_ = entries;
        ++entries;
      }
    }
    if (!last) throw FileError(path_, 0, "has no SFAC instruction to give the scattering type of hydrogen");
    if (h_entry_ < 0) {
      // H goes on the last list of symbols, so that every reader numbers it
      // after them; after one element with its coefficients it needs its own line.
      h_entry_ = entries;
      h_added_ = true;
      const bool symbols = !(last->words.size() >= 3 && is_number(last->words[2].text));
      if (symbols) {
        const ShelxWord& w = last->words.back();
        lines_[w.line].text.insert(w.column + w.text.size(), " H");
      } else {
        insert_after(last->last, {"SFAC H"});
      }
    }
    return h_entry_ + 1;
  }

  // Where the restraints go (a position for insert_at): after FVAR, ahead of
  // the atom list; without FVAR, ahead of the first atom and of the PART,
  // RESI and AFIX lines just before it, which may be the start of the file.
  std::size_t restraint_place() const {
    std::size_t first_atom = lines_.size();
    for (const CrystalAtom& a : crystal_.atoms)
      if (a.line > 0) first_atom = std::min(first_atom, static_cast<std::size_t>(a.line) - 1);
    const ShelxInstruction* fvar = nullptr;
    for (const ShelxInstruction& ins : instructions_)
      if (ins.keyword == "FVAR" && ins.first < first_atom) fvar = &ins;
    if (fvar) return fvar->last + 1;
    std::size_t at = first_atom;
    while (at > 0) {
      // A line that goes on from an instruction (" 0.0061 0.0033 ..." after
      // "SFAC N ... =") belongs to it: nothing goes in between.
      const ShelxInstruction* owner = instruction_at(at - 1);
      const std::string k = owner ? owner->keyword : "";
      if (owner && !(k == "PART" || k == "RESI" || k == "AFIX")) break;
      --at;
    }
    return at;
  }

  // The instruction a line is part of; none for a blank or comment line.
  const ShelxInstruction* instruction_at(std::size_t line) const {
    for (const ShelxInstruction& ins : instructions_)
      if (ins.first <= line && line <= ins.last) return &ins;
    return nullptr;
  }

  // UNIT: the new hydrogen atoms of the cell (each weighted by its
  // occupancy, the sum rounded) added to the count of H; a new count at the
  // end when "SFAC H" was added.
  void count_in_unit(double count) {
    count = std::round(count);
    if (count <= 0) return;
    for (const ShelxInstruction& ins : instructions_) {
      if (ins.keyword != "UNIT") continue;
      const std::size_t entry = static_cast<std::size_t>(h_entry_) + 1;  // after the word UNIT
      if (!h_added_ && entry < ins.words.size()) {
        const ShelxWord& w = ins.words[entry];
        const double old = is_number(w.text) ? std::strtod(w.text.c_str(), nullptr) : 0.0;
        lines_[w.line].text.replace(w.column, w.text.size(), number(old + count));
      } else {
        const ShelxWord& w = ins.words.back();
        lines_[w.line].text.insert(w.column + w.text.size(), " " + number(count));
      }
      return;
    }
  }

  std::string text() const {
    std::string out;
    for (std::size_t position = 0; position <= lines_.size(); ++position) {
      const auto added = inserted_.find(position);
      if (position > 0) {
        // A last line without a line end gets one when lines follow it.
        const ShelxLine& line = lines_[position - 1];
        out += line.text;
        out += line.eol.empty() && added != inserted_.end() ? eol_ : line.eol;
      }
      if (added == inserted_.end()) continue;
      for (const std::string& l : added->second) out += l + eol_;
    }
    return out;
  }
};

}  // namespace

std::vector<std::string> shelx_hydrogen_labels(const Crystal& crystal, const StructureResult& result) {
  std::set<std::string> taken;
  for (const CrystalAtom& a : crystal.atoms) taken.insert(gemmi::to_upper(a.label));
  std::vector<std::string> labels(result.hydrogens.size());
  // Labels SHELX takes as they are first, so that no shortened one takes them.
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string& want = result.hydrogens[i].label;
    if (is_written(result.hydrogens[i], result.method) && shelx_label_ok(want) && !taken.count(gemmi::to_upper(want))) {
      labels[i] = want;
      taken.insert(gemmi::to_upper(want));
    }
  }
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (labels[i].empty() && is_written(result.hydrogens[i], result.method))
      labels[i] = shortened_label(result.hydrogens[i].label, taken);
  return labels;
}

std::vector<std::string> write_merged_res(const std::string& input_res, const Crystal& crystal,
                                          const StructureResult& result, const std::string& out_path) {
  std::ifstream in(input_res, std::ios::binary);
  if (!in) throw FileError(input_res, 0, "cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<std::string> notes;
  write_file_atomically(out_path, merged_res(text.str(), input_res, crystal, result, notes));
  return notes;
}

std::string merged_res(const std::string& input_text, const std::string& input_name, const Crystal& crystal,
                       const StructureResult& result, std::vector<std::string>& notes) {
  ResMerge merge(input_text, input_name, crystal, result);
  std::string text = merge.merged();
  notes.insert(notes.end(), merge.notes_.begin(), merge.notes_.end());
  return text;
}

}  // namespace kaprino
