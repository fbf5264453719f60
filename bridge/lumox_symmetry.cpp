// The space group in the terms of the structure file: lattice symbol,
// centrosymmetry switch and operator texts, checked against the run's decoder.
#include "bridge/lumox_symmetry.hpp"

#include <algorithm>
#include <cmath>     // for std::lround, std::fabs
#include <cstdlib>   // for std::abs
#include <iterator>  // for std::back_inserter
#include <numeric>   // for std::gcd
#include <optional>
#include <stdexcept>  // for std::invalid_argument

#include "classic/files/lumox_file.hpp"
#include "classic/files/record_file.hpp"
#include "classic/geometry/operations.hpp"
#include "classic/geometry/symmetry.hpp"
#include "classic/model/structure_model.hpp"
#include "crystal/file_error.hpp"
#include "crystal/symmetry_operations.hpp"

namespace kaprino {

namespace {

using gemmi::Op;
constexpr int kDen = Op::DEN;

const Op kIdentity = Op::identity();
const Op kInversion{{{{-kDen, 0, 0}, {0, -kDen, 0}, {0, 0, -kDen}}}, {0, 0, 0}};

// The lattice symbols of the structure file. The centring translations the
// run adds for each are gemmi's (in 1/24ths; R is the obverse setting on
// hexagonal axes); the run's own table is the one that counts, and the
// check below reads it, so a difference would be caught there.
constexpr char kLatticeSymbols[] = "PABCIFR";

Op wrapped(Op op) { return op.wrap(); }

// The operations sorted, for look-ups and comparisons.
std::vector<Op> sorted(std::vector<Op> ops) {
  std::sort(ops.begin(), ops.end());
  return ops;
}

FileError symmetry_error(const std::string& source, const std::string& what) { return FileError(source, 0, what); }

// Every coordinate enters an operator text with the coefficient -1, 0 or 1.
bool has_unit_coefficients(const Op& op) {
  for (const auto& row : op.rot)
    for (int e : row)
      if (e != 0 && std::abs(e) != kDen) return false;
  return true;
}

// A number for each operation with coefficients -1, 0, 1 and its
// translation in [0, 1), for fast look-ups in large groups.
long long key_of(const Op& op) {
  long long key = 0;
  for (const auto& row : op.rot)
    for (int e : row) key = 3 * key + (e / kDen + 1);
  for (int t : op.tran) key = kDen * key + t;
  return key;
}

// The operations must be a group, written with the coefficients operator
// texts have. The run expands what it is given without asking, so a missing
// operation would give a wrong structure rather than an error later on.
void require_group(const std::vector<Op>& ops, const std::string& source) {
  for (const Op& op : ops)
    if (!has_unit_coefficients(op))
      throw symmetry_error(source, "symmetry operation " + op.triplet() +
                                       " cannot be written as an operator text: x, y and z must enter"
                                       " with the coefficients -1, 0 or 1");
  if (const auto fault = group_fault(ops))
    throw symmetry_error(source, "the symmetry operations do not form a group: " + *fault);
}

// The lattice symbol whose centring translations are exactly the group's
// pure translations; P when the run has no symbol for them (a reverse
// rhombohedral setting, a cell with extra lattice points), and then the
// translations are written out as operators.
char lattice_symbol(const std::vector<Op>& ops) {
  std::vector<Op::Tran> pure;
  for (const Op& op : ops)
    if (op.rot == kIdentity.rot) pure.push_back(op.tran);
  std::sort(pure.begin(), pure.end());
  for (const char* s = kLatticeSymbols; *s; ++s) {
    std::vector<Op::Tran> cent = gemmi::centring_vectors(*s);
    std::sort(cent.begin(), cent.end());
    if (cent == pure) return *s;
  }
  return 'P';
}

// num/den in lowest terms as the run's decoder reads a fraction: a digit
// 1-6 sets the value, each "/d" that follows divides it, so 1/8 is written
// "1/2/4". Empty when the digits 1-6 cannot express it.
std::string fraction_text(int num, int den) {
  if (num < 1 || num > 6) return "";
  if (den <= 6) return std::to_string(num) + "/" + std::to_string(den);
  for (int d1 = 2; d1 <= 6; ++d1)
    if (den % d1 == 0 && den / d1 >= 2 && den / d1 <= 6)
      return std::to_string(num) + "/" + std::to_string(d1) + "/" + std::to_string(den / d1);
  return "";
}

// A translation of k/24 (0 <= k < 24) with its sign, or the equivalent
// negative translation where that is shorter or the only one writable.
std::optional<std::string> translation_text(int k) {
  if (k == 0) return std::string();
  const int g = std::gcd(k, kDen);
  const std::string up = fraction_text(k / g, kDen / g);
  const int g2 = std::gcd(kDen - k, kDen);
  const std::string down = fraction_text((kDen - k) / g2, kDen / g2);
  if (!up.empty() && (down.empty() || up.size() <= down.size())) return "+" + up;
  if (!down.empty()) return "-" + down;
  return std::nullopt;
}

// The text of an operation in the usual form, "-X+1/2,Y+1/2,-Z+1/2":
// per coordinate the signed axes in the order X, Y, Z, then the
// translation, no plus sign at the start. Empty when a translation cannot
// be written.
std::optional<std::string> operator_text(const Op& op) {
  static const char kAxis[3] = {'X', 'Y', 'Z'};
  std::string text;
  for (int r = 0; r < 3; ++r) {
    if (r > 0) text += ',';
    std::string row;
    for (int c = 0; c < 3; ++c) {
      const int e = op.rot[r][c];
      if (e == 0) continue;
      if (e < 0)
        row += '-';
      else if (!row.empty())
        row += '+';
      row += kAxis[c];
    }
    const auto t = translation_text(((op.tran[r] % kDen) + kDen) % kDen);
    if (!t) return std::nullopt;
    text += row + *t;
  }
  return text;
}

// The decoder passes over "+" (it never cancels a sign, and a digit after an
// axis letter starts a positive translation), so a text too long for its 20
// columns can drop every plus sign: "X-Y+1/3" reads the same as "X-Y1/3".
std::string without_plus_signs(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '+'), text.end());
  return text;
}

// The text for a coset: among its members (the run generates all of them
// from any one), a proper rotation where there is one, as the usual tables
// list a centrosymmetric group (the 2-fold screw axis of P 21/c, not the
// glide plane), then the shortest text in the usual form, the earliest
// member on a tie; only when none fits, the shortest without plus signs.
std::string coset_text(const std::vector<Op>& members, const std::string& source) {
  std::optional<std::string> best;
  bool best_proper = false;
  std::optional<std::string> best_compact;
  for (const Op& op : members) {
    const auto text = operator_text(op);
    if (!text) continue;
    const bool proper = op.det_rot() > 0;
    if (text->size() <= kLongestOperatorText &&
        (!best || (proper && !best_proper) || (proper == best_proper && text->size() < best->size()))) {
      best = text;
      best_proper = proper;
    }
    const std::string compact = without_plus_signs(*text);
    if (compact.size() <= kLongestOperatorText && (!best_compact || compact.size() < best_compact->size()))
      best_compact = compact;
  }
  if (best) return *best;
  if (best_compact) return *best_compact;
  throw symmetry_error(source, "symmetry operation " + members.front().triplet() +
                                   " cannot be written as an operator text of at most 20 characters with"
                                   " translations the structure file can hold");
}

// A rotation and translation as the run holds them, as an operation with
// the translation reduced to [0, 1).
Op run_operation(const IMat3& R, const Vec3& V, const std::string& source) {
  Op op{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) op.rot[r][c] = R[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] * kDen;
    const double x = static_cast<double>(V[static_cast<std::size_t>(r)]) * kDen;
    const long n = std::lround(x);
    if (std::fabs(x - static_cast<double>(n)) > 1e-3)
      throw symmetry_error(source, "an operator gives the translation " +
                                       std::to_string(V[static_cast<std::size_t>(r)]) +
                                       ", which is not a multiple of 1/24");
    op.tran[r] = static_cast<int>(((n % kDen) + kDen) % kDen);
  }
  return op;
}

std::string list_of(const std::vector<Op>& ops) {
  constexpr std::size_t kShown = 4;
  std::string text;
  for (std::size_t i = 0; i < ops.size() && i < kShown; ++i) text += (i ? " " : "") + ops[i].triplet();
  if (ops.size() > kShown) text += " and " + std::to_string(ops.size() - kShown) + " more";
  return text;
}

}  // namespace

StructureFileSymmetry structure_file_symmetry(const std::vector<Op>& operations, const std::string& source) {
  std::vector<Op> ops;
  ops.reserve(operations.size());
  for (const Op& op : operations) ops.push_back(wrapped(op));
  require_group(ops, source);

  StructureFileSymmetry out;
  out.lattice = lattice_symbol(ops);
  out.icentr = std::find(ops.begin(), ops.end(), kInversion) != ops.end() ? -1 : 1;

  // The subgroup the run adds by itself: the centring translations and,
  // with icentr -1, their products with the inversion. The run makes from an
  // operator g every k g for k in it, that is g's whole left coset, so one
  // operator is written per coset, the identity's coset left out.
  std::vector<Op> added;
  for (const Op::Tran& c : gemmi::centring_vectors(out.lattice)) {
    added.push_back(Op{kIdentity.rot, c});
    if (out.icentr == -1) added.push_back(Op{kInversion.rot, c});
  }
  std::vector<long long> done;  // keys of the operations already in a coset
  for (const Op& g : ops) {
    if (std::binary_search(done.begin(), done.end(), key_of(g))) continue;
    std::vector<Op> members;
    bool holds_identity = false;
    for (const Op& k : added) {
      const Op member = k * g;
      done.insert(std::upper_bound(done.begin(), done.end(), key_of(member)), key_of(member));
      holds_identity = holds_identity || member == kIdentity;
      members.push_back(member);
    }
    if (!holds_identity) out.operators.push_back(coset_text(members, source));
  }

  check_structure_file_symmetry(out, ops, source);
  return out;
}

std::vector<Op> run_operations(const StructureFileSymmetry& symmetry, const std::string& source) {
  if (std::string(kLatticeSymbols).find(symmetry.lattice) == std::string::npos)
    throw symmetry_error(source,
                         std::string("lattice symbol \"") + symmetry.lattice + "\" is not one of P, A, B, C, I, F, R");
  for (const std::string& text : symmetry.operators) {
    if (text.size() > kLongestOperatorText)
      throw symmetry_error(source, "operator text \"" + text + "\" is longer than 20 characters");
    // One record each: a line end inside a text would shift every record after it.
    if (std::any_of(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }))
      throw symmetry_error(source, "operator text \"" + text + "\" holds a line end");
  }

  // The records go through the run's own reader and decoder.
  std::string records;
  for (const std::string& line : symmetry_records(symmetry, 0)) records += line + "\n";
  RecordFile file;
  file.open_text(records, source);
  Model m;
  if (auto e = read_symmetry(file, m)) throw symmetry_error(source, describe(*e));
  EQPBRV(m, symmetry.lattice);

  std::vector<Op> out;
  auto visit = [&](const IMat3& R, const Vec3& V) { out.push_back(run_operation(R, V, source)); };
  m.SHIFT = Vec3{};
  for_each_operation(m, visit);
  for (int c = 1; c <= m.NCENT; ++c) {
    m.SHIFT = m.CENT[static_cast<std::size_t>(c)];
    for_each_operation(m, visit);
  }
  return out;
}

void check_structure_file_symmetry(const StructureFileSymmetry& symmetry, const std::vector<Op>& operations,
                                   const std::string& source) {
  const std::vector<Op> generated = sorted(run_operations(symmetry, source));
  std::vector<Op> group;
  for (const Op& op : operations) group.push_back(wrapped(op));
  group = sorted(group);
  group.erase(std::unique(group.begin(), group.end()), group.end());

  const std::string what = std::string("the structure file's symmetry (lattice ") + symmetry.lattice + ", ICENTR " +
                           std::to_string(symmetry.icentr) + ", " + std::to_string(symmetry.operators.size()) +
                           " operators) ";
  const auto twice = std::adjacent_find(generated.begin(), generated.end());
  if (twice != generated.end())
    throw symmetry_error(source, what + "gives the operation " + twice->triplet() + " more than once");
  std::vector<Op> missing, extra;
  std::set_difference(group.begin(), group.end(), generated.begin(), generated.end(), std::back_inserter(missing));
  std::set_difference(generated.begin(), generated.end(), group.begin(), group.end(), std::back_inserter(extra));
  if (!missing.empty() || !extra.empty())
    throw symmetry_error(
        source, what + "does not give the space group: " + (missing.empty() ? "" : "missing " + list_of(missing)) +
                    (missing.empty() || extra.empty() ? "" : "; ") +
                    (extra.empty() ? "" : "not in the group " + list_of(extra)));
}

std::vector<std::string> symmetry_records(const StructureFileSymmetry& symmetry, int ncell) {
  if (ncell < 0 || ncell > kLargestNCELL)
    throw std::invalid_argument("NCELL must lie in 0.." + std::to_string(kLargestNCELL) + ", not " +
                                std::to_string(ncell));
  std::vector<std::string> records;
  records.push_back(std::to_string(symmetry.icentr) + " " + std::to_string(symmetry.operators.size()) + " " +
                    std::to_string(ncell));
  records.insert(records.end(), symmetry.operators.begin(), symmetry.operators.end());
  return records;
}

}  // namespace kaprino
