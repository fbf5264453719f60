// The two input files of a classic run: read from an example, written back,
// grown into a supercell.
#include "bench/classic_input.hpp"

#include <cmath>    // for std::lround, std::fabs
#include <cstdlib>  // for std::abs
#include <filesystem>
#include <numeric>  // for std::gcd
#include <stdexcept>

#include "classic/driver/run.hpp"         // for read_input, the run's own input stage
#include "classic/files/input_error.hpp"  // for describe
#include "classic/files/run_files.hpp"    // for open_input_files
#include "classic/geometry/symmetry.hpp"  // for DECEQP, the decoding the program itself uses
#include "classic/model/run_stop.hpp"
#include "classic/model/structure_model.hpp"  // for INIT
#include "classic/model/text.hpp"             // for trimmed

namespace kaprino::bench {

namespace {

// A translation p / q as the symmetry-text decoder reads it: a sign, one
// digit 1 to 6, then divisions by digits 2 to 6 ("5/6/2" is 5/12). Empty
// when it cannot be written so.
std::string fraction_text(long p, long q) {
  if (p == 0) return "";
  const long g = std::gcd(std::abs(p), q);
  const long num = std::abs(p) / g, den = q / g;
  for (long a = 1; a <= 6; ++a) {
    if ((a * den) % num != 0) continue;
    long rest = a * den / num;
    std::string text = std::string(p < 0 ? "-" : "+") + std::to_string(a);
    for (long d = 6; d >= 2 && rest > 1; --d)
      while (rest > 1 && rest % d == 0) {
        text += "/" + std::to_string(d);
        rest /= d;
      }
    if (rest == 1) return text;
  }
  return "";
}

using Twelfths = std::array<long, 3>;

// The centring translations of a lattice, in twelfths.
std::vector<Twelfths> centrings(char lattice) {
  switch (lattice) {
    case 'P': return {};
    case 'A': return {{0, 6, 6}};
    case 'B': return {{6, 0, 6}};
    case 'C': return {{6, 6, 0}};
    case 'I': return {{6, 6, 6}};
    case 'R': return {{4, 8, 8}, {8, 4, 4}};
    default: return {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}};
  }
}

// The text of x' = M x + t / (12 n), one component after the other; the
// translation of a component may be moved by whole cells of the original
// lattice (a translation of the supercell's atoms onto each other) to be
// written with the decoder's digits.
std::string operator_text(const IMat3& M, const Twelfths& t, int n) {
  std::string text;
  const char* letters = "XYZ";
  for (int r = 0; r < 3; ++r) {
    if (r > 0) text += ",";
    std::string row;
    for (int c = 0; c < 3; ++c) {
      if (M[r][c] == 0) continue;
      if (M[r][c] < 0)
        row += "-";
      else if (!row.empty())
        row += "+";
      row += letters[c];
    }
    const long q = 12L * n;
    std::string translation;
    bool written = t[r] == 0;
    for (long shift = 0; !written && shift < n; ++shift) {
      for (long p : {t[r] - 12 * shift, t[r] + 12 * shift}) {
        translation = fraction_text(p, q);
        if (!translation.empty()) {
          written = true;
          break;
        }
      }
    }
    if (!written) throw std::runtime_error("a translation cannot be written as a symmetry text");
    text += row + translation;
  }
  if (text.size() > 20) throw std::runtime_error("operator text longer than 20 characters: " + text);
  return text;
}

}  // namespace

ClassicInput read_example(const std::string& folder) {
  // The run's own input stage reads the two files (its listing lines go to
  // memory); what it read is taken over as the inputs to write again.
  Model m;
  RunValues v;
  RunFiles files;
  INIT(m);
  v.RAD = RAD_VALUE;
  open_input_files(files, folder);
  try {
    if (auto e = read_input(m, v, files)) throw std::runtime_error(describe(*e));
  } catch (const RunStop&) {
    throw std::runtime_error(folder + ": the run stops on its input");
  }
  ClassicInput in;
  in.title = std::filesystem::path(folder).filename().string();
  in.lattice = v.LATSYM;
  for (int k = 0; k < 6; ++k) in.cell[k] = m.CELL[static_cast<std::size_t>(k)];
  for (int i = 1; i <= v.NATOM; ++i) {
    const auto row = static_cast<std::size_t>(i);
    in.atoms.push_back(RunAtom{trimmed(m.ATLAB[row]), m.XF[row][0], m.XF[row][1], m.XF[row][2], m.QAT[row]});
  }
  in.icentr = m.ICENTR;
  in.ncell = m.NCELL;
  for (int j = 1; j < m.NSYM; ++j) in.operators.push_back(trimmed(m.SYMTXT[static_cast<std::size_t>(j)]));
  in.hbfac = v.HBFAC;
  in.doh = v.DOH;
  in.water = m.GRPTYP;
  in.hsfac = v.HSFAC;
  for (std::size_t g = 0; g < v.GRPLAB.size(); ++g) in.groups.push_back(RunGroup{trimmed(v.GRPLAB[g]), v.GRPQH[g]});
  return in;
}

ClassicInput supercell(const ClassicInput& in, int n, int NCELL) {
  ClassicInput out = in;
  out.title = in.title + " " + std::to_string(n) + "x" + std::to_string(n) + "x" + std::to_string(n);
  out.lattice = 'P';
  out.ncell = NCELL;
  for (int k = 0; k < 3; ++k) out.cell[k] = in.cell[k] * n;

  // The operators with their translations in twelfths of the original cell.
  std::vector<std::pair<IMat3, Twelfths>> operators{{IMat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Twelfths{0, 0, 0}}};
  for (const std::string& text : in.operators) {
    IMat3 M{};
    Vec3 T{};
    DECEQP(text + std::string(20 - std::min<std::size_t>(20, text.size()), ' '), M, T);
    Twelfths t{};
    for (int r = 0; r < 3; ++r) {
      t[static_cast<std::size_t>(r)] = std::lround(T[static_cast<std::size_t>(r)] * 12.0);
      if (std::fabs(T[static_cast<std::size_t>(r)] * 12.0 - static_cast<double>(t[static_cast<std::size_t>(r)])) > 1e-3)
        throw std::runtime_error("a translation that is no multiple of 1/12: " + text);
    }
    operators.push_back({M, t});
  }
  std::vector<Twelfths> shifts{Twelfths{0, 0, 0}};
  for (const Twelfths& c : centrings(in.lattice)) shifts.push_back(c);
  out.operators.clear();
  for (const Twelfths& c : shifts) {
    for (const auto& [M, t] : operators) {
      Twelfths sum{};
      for (std::size_t r = 0; r < 3; ++r) sum[r] = ((t[r] + c[r]) % 12 + 12) % 12;
      const bool identity = M == IMat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}} && sum == Twelfths{0, 0, 0};
      if (!identity) out.operators.push_back(operator_text(M, sum, n));
    }
  }

  const int copies = n * n * n;
  const auto suffix = [&](int k) {
    if (copies <= 26) return std::string(1, static_cast<char>('A' + k));
    return std::string{static_cast<char>('A' + k / 26), static_cast<char>('A' + k % 26)};
  };
  out.atoms.clear();
  out.groups.clear();
  int k = 0;
  for (int k1 = 0; k1 < n; ++k1)
    for (int k2 = 0; k2 < n; ++k2)
      for (int k3 = 0; k3 < n; ++k3, ++k) {
        const std::array<int, 3> cell{k1, k2, k3};
        for (const RunAtom& a : in.atoms) {
          RunAtom copy = a;
          copy.label = a.label + suffix(k);
          if (copy.label.size() > 6) throw std::runtime_error("label longer than 6 characters: " + copy.label);
          copy.x = (a.x + cell[0]) / n;
          copy.y = (a.y + cell[1]) / n;
          copy.z = (a.z + cell[2]) / n;
          out.atoms.push_back(copy);
        }
        for (const RunGroup& g : in.groups) out.groups.push_back(RunGroup{g.label + suffix(k), g.h_charge});
      }
  return out;
}

}  // namespace kaprino::bench
