// SHELX .res/.ins files read by hand: no packaged library reads them. The
// file is a list of instructions, one per line, named by their first word;
// a line whose first word is no instruction is an atom. A line ending in
// " =" goes on on the next; '!' and REM start comments; HKLF or END ends
// the structure.
#include "formats/shelx_reader.hpp"

#include <cctype>      // for isalpha, isdigit
#include <cmath>       // for fabs, isfinite, isnan, round
#include <cstdlib>     // for abs
#include <filesystem>  // for path::stem
#include <limits>      // for quiet_NaN
#include <set>
#include <stdexcept>  // for invalid_argument
#include <string_view>
#include <vector>

#include <gemmi/unitcell.hpp>  // for UnitCell::calculate_u_eq
#include <gemmi/util.hpp>      // for to_upper

#include "crystal/cell_height.hpp"
#include "crystal/file_error.hpp"
#include "crystal/symmetry_operations.hpp"
#include "formats/shelx_lexer.hpp"
#include "formats/structure_text.hpp"
#include "formats/symmetry_triplet.hpp"

namespace kaprino {

namespace {

// Bounds that no real structure comes near; they keep a broken file from
// taking the time and memory of a much larger one.
constexpr std::size_t kMaxAtoms = 200000;
constexpr std::size_t kMaxListed = 1000;  // SFAC and FVAR entries
constexpr std::size_t kMaxSymm = 200;
constexpr int kLinesNamed = 10;  // lines passed over named one by one in the warnings

// One instruction or atom, its continuation lines joined.
struct Statement {
  std::string keyword;              // upper case, a residue suffix taken off ("DFIX_1": "DFIX")
  std::vector<std::string> tokens;  // the words, the first included
  std::string text;                 // all after the first word (SYMM, TITL)
  std::string first;                // the first line as written, comment included
  int first_line = 0;
  int last_line = 0;
};

// The instructions as the reader takes them: words as texts, lines counted from 1.
std::vector<Statement> statements_of(const std::string& text, const std::string& path) {
  std::vector<Statement> out;
  const std::vector<ShelxLine> lines = shelx_lines(text);
  for (const ShelxInstruction& ins : shelx_instructions(lines, path)) {
    Statement st;
    st.keyword = ins.keyword;
    for (const ShelxWord& w : ins.words) st.tokens.push_back(w.text);
    st.text = ins.text;
    st.first = lines[ins.first].text.substr(0, 80);
    st.first_line = static_cast<int>(ins.first) + 1;
    st.last_line = static_cast<int>(ins.last) + 1;
    out.push_back(std::move(st));
  }
  return out;
}

// An atom as written, before the free variables are known.
struct RawAtom {
  std::string label;
  int sfac = 0;
  std::vector<double> values;  // x y z [sof [U | U11 U22 U33 U23 U13 U12]]
  int part = 0;
  int first_line = 0;
  int last_line = 0;
};

double number_of(const std::string& token, const std::string& what, const std::string& path, int line) {
  double v = 0.0;
  if (!read_number(token, v)) throw FileError(path, line, what + " " + kaprino::quoted(token) + " is not a number");
  return v;
}

int whole_number_of(const std::string& token, const std::string& what, const std::string& path, int line) {
  const double v = number_of(token, what, path, line);
  if (v != std::round(v) || std::fabs(v) > 1e6)
    throw FileError(path, line, what + " " + kaprino::quoted(token) + " is not a whole number");
  return static_cast<int>(v);
}

// The element of an SFAC entry: an element symbol in any case, perhaps with a
// charge ("Cu", "CL", "O2-").
gemmi::El sfac_element(const std::string& symbol) {
  std::size_t letters = 0;
  while (letters < symbol.size() && std::isalpha(static_cast<unsigned char>(symbol[letters]))) ++letters;
  if (letters == 0 || letters > 2) return gemmi::El::X;
  for (std::size_t i = letters; i < symbol.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(symbol[i])) && symbol[i] != '+' && symbol[i] != '-')
      return gemmi::El::X;
  const gemmi::El el = gemmi::find_element(symbol.substr(0, letters).c_str());
  return el == gemmi::El::D ? gemmi::El::H : el;
}

// A Q peak of a difference map, listed among the atoms of a .res file.
bool is_peak(const std::string& label) {
  if (label.size() < 2 || (label[0] != 'Q' && label[0] != 'q')) return false;
  for (std::size_t i = 1; i < label.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(label[i]))) return false;
  return true;
}

// The centring translations of a LATT number (1 P, 2 I, 3 R obverse, 4 F,
// 5 A, 6 B, 7 C), without the zero translation.
std::vector<gemmi::Op::Tran> centrings_of(int lattice) {
  static constexpr char kSymbols[] = "PIRFABC";
  std::vector<gemmi::Op::Tran> vectors =
      gemmi::centring_vectors(lattice >= 1 && lattice <= 7 ? kSymbols[lattice - 1] : 'P');
  vectors.erase(vectors.begin());
  return vectors;
}

class ShelxReader {
 public:
  explicit ShelxReader(std::string path) : path_(std::move(path)) {}

  Crystal read(const std::string& text) {
    for (const Statement& st : statements_of(text, path_)) {
      if (st.keyword == "HKLF" || st.keyword == "END") break;
      take(st);
    }
    if (!have_cell_) throw FileError(path_, 0, "no CELL instruction");
    if (atoms_.empty()) throw FileError(path_, 0, "no atoms");
    crystal_.source = path_;
    if (crystal_.name.empty()) crystal_.name = std::filesystem::path(path_).stem().string();
    crystal_.operations = operations();
    resolve_atoms();
    if (passed_over_ > kLinesNamed)
      crystal_.warnings.push_back(std::to_string(passed_over_ - kLinesNamed) + " more lines passed over");
    if (peaks_ > 0) crystal_.warnings.push_back(std::to_string(peaks_) + " difference peaks (Q) passed over");
    return std::move(crystal_);
  }

 private:
  void take(const Statement& st) {
    const std::string& k = st.keyword;
    const int line = st.first_line;
    if (k.empty()) return take_atom(st);
    if (k == "TITL") {
      crystal_.name = st.text.substr(0, 200);
    } else if (k == "CELL") {
      take_cell(st);
    } else if (k == "LATT") {
      if (st.tokens.size() < 2) throw FileError(path_, line, "LATT without the lattice type");
      latt_ = whole_number_of(st.tokens[1], "LATT", path_, line);
      if (latt_ == 0 || latt_ > 7 || latt_ < -7)
        throw FileError(path_, line, "LATT " + st.tokens[1] + " is not a lattice type (1 to 7, or -1 to -7)");
      symmetry_line_ = symmetry_line_ ? symmetry_line_ : line;
    } else if (k == "SYMM") {
      if (symm_.size() >= kMaxSymm) throw FileError(path_, line, "too many SYMM instructions");
      try {
        symm_.push_back(read_operator_text(st.text));
      } catch (const std::invalid_argument& e) {
        throw FileError(path_, line, "cannot read the symmetry operator " + kaprino::quoted(st.text) + ": " + e.what());
      }
      symmetry_line_ = symmetry_line_ ? symmetry_line_ : line;
    } else if (k == "SFAC") {
      take_sfac(st);
    } else if (k == "FVAR") {
      for (std::size_t i = 1; i < st.tokens.size(); ++i) {
        if (fvar_.size() >= kMaxListed) throw FileError(path_, line, "too many free variables");
        fvar_.push_back(number_of(st.tokens[i], "free variable", path_, line));
      }
    } else if (k == "NEUT") {
      crystal_.neutron = true;
    } else if (k == "PART") {
      part_ = st.tokens.size() < 2 ? 0 : whole_number_of(st.tokens[1], "PART", path_, line);
    } else if (k == "FRAG") {
      in_fragment_ = true;
    } else if (k == "FEND") {
      in_fragment_ = false;
    }
    // ZERR, UNIT, AFIX, RESI and every other instruction: nothing the
    // structure needs.
  }

  void take_cell(const Statement& st) {
    if (st.tokens.size() != 8)
      throw FileError(path_, st.first_line, "CELL needs the wavelength and the six cell parameters");
    double p[6];
    for (int i = 0; i < 6; ++i) {
      const std::string& token = st.tokens[static_cast<std::size_t>(i) + 2];
      p[i] = number_of(token, "CELL parameter", path_, st.first_line);
      const bool fits = i < 3 ? p[i] > 0.0 && p[i] < 1e4 : p[i] > 0.0 && p[i] < 180.0;
      if (!fits) throw FileError(path_, st.first_line, "CELL parameter " + kaprino::quoted(token) + " is out of range");
    }
    number_of(st.tokens[1], "wavelength", path_, st.first_line);
    crystal_.cell.set(p[0], p[1], p[2], p[3], p[4], p[5]);
    if (!(crystal_.cell.volume > 0.0) || !std::isfinite(crystal_.cell.volume))
      throw FileError(path_, st.first_line, "the CELL angles do not make a cell");
    if (const auto fault = cell_height_fault(crystal_.cell)) throw FileError(path_, st.first_line, *fault);
    have_cell_ = true;
  }

  void take_sfac(const Statement& st) {
    auto add = [&](const std::string& symbol) {
      const gemmi::El el = sfac_element(symbol);
      if (el == gemmi::El::X) throw FileError(path_, st.first_line, "SFAC: unknown element " + kaprino::quoted(symbol));
      if (sfac_.size() >= kMaxListed) throw FileError(path_, st.first_line, "too many SFAC elements");
      sfac_.push_back(el);
    };
    double v = 0.0;
    if (st.tokens.size() >= 3 && read_number(st.tokens[2], v)) {
      add(st.tokens[1]);  // SFAC E a1 b1 a2 b2 a3 b3 a4 b4 c f' f" mu r wt: one element
      return;
    }
    for (std::size_t i = 1; i < st.tokens.size(); ++i) add(st.tokens[i]);
  }

  void take_atom(const Statement& st) {
    const std::vector<std::string>& t = st.tokens;
    if (in_fragment_) return;  // FRAG ... FEND: a fragment's geometry, not atoms of the structure
    if (t.size() < 5) {
      // '!' opens a comment anywhere on a line, also right after a label:
      // "O!1 3 0.1 0.2 0.3" is the atom-less line "O".
      if (++passed_over_ <= kLinesNamed)
        crystal_.warnings.push_back(
            path_ + ", line " + std::to_string(st.first_line) + ": " + kaprino::quoted(st.first) +
            " not read as an atom: " +
            (st.first.find('!') != std::string::npos
                 ? "'!' starts a comment, which leaves " + kaprino::quoted(t.front()) +
                       ", too little for an atom (label, SFAC number, x, y, z)"
                 : kaprino::quoted(t.front()) + " is no instruction, and too few fields follow for an atom"));
      return;
    }
    if (is_peak(t[0])) {
      ++peaks_;
      return;
    }
    if (atoms_.size() >= kMaxAtoms)
      throw FileError(path_, st.first_line, "more than " + std::to_string(kMaxAtoms) + " atoms");
    RawAtom atom;
    atom.label = t[0];
    const std::string who = "atom " + kaprino::quoted(t[0]) + ":";
    atom.sfac = whole_number_of(t[1], who + " SFAC number", path_, st.first_line);
    static const char* const names[] = {"x", "y", "z", "site occupancy", "U", "U22", "U33", "U23", "U13", "U12"};
    for (std::size_t i = 2; i < t.size() && i < 12; ++i) {
      double v = 0.0;
      if (i >= 5 && !read_number(t[i], v)) {
        // The occupancy and the U are not needed to place hydrogens: an
        // unreadable one is named and left out.
        crystal_.warnings.push_back(who + " " + names[i - 2] + " " + kaprino::quoted(t[i]) + " is not a number; " +
                                    (i == 5 ? "occupancy 1 taken" : "U left out") + " (line " +
                                    std::to_string(st.first_line) + ")");
        atom.values.push_back(std::numeric_limits<double>::quiet_NaN());
        continue;
      }
      atom.values.push_back(number_of(t[i], who + " " + names[i - 2], path_, st.first_line));
    }
    atom.part = part_;
    atom.first_line = st.first_line;
    atom.last_line = st.last_line;
    atoms_.push_back(std::move(atom));
  }

  std::vector<gemmi::Op> operations() const {
    std::vector<gemmi::Op> base{gemmi::Op::identity()};
    base.insert(base.end(), symm_.begin(), symm_.end());
    std::vector<gemmi::Op> ops = expand_operations(base, centrings_of(std::abs(latt_)), latt_ > 0);
    if (const auto fault = group_fault(ops))
      throw FileError(path_, symmetry_line_, "the symmetry operators do not form a group: " + *fault);
    if (const auto fault = metric_fault(ops, crystal_.cell))
      throw FileError(
          path_, symmetry_line_,
          "the symmetry operation " + *fault + " does not fit the cell: it would change the distances between atoms");
    return ops;
  }

  // A parameter written as 10m + p: m = 0 refined, +-1 fixed at p, m > 1
  // p times free variable m, m < -1 p times (free variable -m less 1).
  double parameter(double v, const RawAtom& atom) const {
    if (std::fabs(v) < 5.0 || std::fabs(v) > 1e6) return v;
    const int m = static_cast<int>(std::round(v / 10.0));
    const double p = v - 10.0 * m;
    if (m == 1 || m == -1) return p;
    const std::size_t index = static_cast<std::size_t>(std::abs(m));
    if (index > fvar_.size())
      throw FileError(
          path_, atom.first_line,
          "atom " + kaprino::quoted(atom.label) + ": free variable " + std::to_string(index) + " is not given by FVAR");
    const double fv = fvar_[index - 1];
    return m > 1 ? p * fv : p * (fv - 1.0);
  }

  void resolve_atoms() {
    double last_heavy_u = 0.0;  // U-eq of the last atom that is not hydrogen
    for (const RawAtom& raw : atoms_) {
      CrystalAtom atom;
      atom.label = raw.label;
      if (raw.sfac < 1 || static_cast<std::size_t>(raw.sfac) > sfac_.size())
        throw FileError(path_, raw.first_line,
                        "atom " + kaprino::quoted(raw.label) + ": SFAC number " + std::to_string(raw.sfac) +
                            (sfac_.empty() ? " but no SFAC instruction"
                                           : " beyond the " + std::to_string(sfac_.size()) + " elements of SFAC"));
      atom.element = sfac_[static_cast<std::size_t>(raw.sfac) - 1];
      const std::vector<double>& v = raw.values;
      atom.frac = gemmi::Fractional(parameter(v[0], raw), parameter(v[1], raw), parameter(v[2], raw));
      for (double x : {atom.frac.x, atom.frac.y, atom.frac.z})
        if (std::fabs(x) > 1e4)
          throw FileError(path_, raw.first_line, "atom " + kaprino::quoted(raw.label) + ": a coordinate out of range");
      if (v.size() > 3 && !std::isnan(v[3])) atom.occupancy = parameter(v[3], raw);
      if (v.size() >= 10) {
        double u[6];
        for (std::size_t i = 0; i < 6; ++i) u[i] = std::isnan(v[4 + i]) ? v[4 + i] : parameter(v[4 + i], raw);
        // SHELX writes U11 U22 U33 U23 U13 U12.
        atom.u_eq = crystal_.cell.calculate_u_eq(gemmi::SMat33<double>{u[0], u[1], u[2], u[5], u[4], u[3]});
        if (std::isnan(atom.u_eq)) atom.u_eq = 0.0;
      } else if (v.size() > 4 && std::isnan(v[4])) {
        atom.u_eq = 0.0;
      } else if (v.size() > 4) {
        // -T (0.5 < T < 5): T times U-eq of the atom it rides on.
        atom.u_eq = v[4] < -0.5 && v[4] > -5.0 ? -v[4] * last_heavy_u : parameter(v[4], raw);
      }
      if (!atom.element.is_hydrogen()) last_heavy_u = atom.u_eq;
      atom.part = raw.part;
      atom.line = raw.first_line;
      atom.last_line = raw.last_line;
      crystal_.atoms.push_back(std::move(atom));
    }
  }

  std::string path_;
  Crystal crystal_;
  bool have_cell_ = false;
  int latt_ = 1;  // SHELX's default: centrosymmetric, primitive
  int symmetry_line_ = 0;
  std::vector<gemmi::Op> symm_;
  std::vector<gemmi::El> sfac_;
  std::vector<double> fvar_;
  int part_ = 0;
  bool in_fragment_ = false;
  int peaks_ = 0;
  int passed_over_ = 0;
  std::vector<RawAtom> atoms_;
};

}  // namespace

Crystal read_shelx(const std::string& path) { return ShelxReader(path).read(read_structure_text(path)); }

Crystal read_shelx_text(const std::string& text, const std::string& name) { return ShelxReader(name).read(text); }

}  // namespace kaprino
