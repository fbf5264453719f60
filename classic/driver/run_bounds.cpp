// The bounds that keep a classic run small.
#include "classic/driver/run_bounds.hpp"

#include <algorithm>  // for std::max, std::min
#include <array>
#include <cmath>
#include <cstdio>  // for snprintf
#include <string>
#include <vector>

#include "classic/geometry/elements.hpp"
#include "classic/geometry/symmetry.hpp"

namespace kaprino {

namespace {

using Vec = std::array<double, 3>;

struct Operation {
  std::array<Vec, 3> R{};
  Vec T{};
};

// The species a hydrogen bond or a water start can point at.
bool is_acceptor(const std::string& sp) {
  return sp == "O " || sp == "N " || sp == "F " || sp == "CL" || sp == "BR" || sp == "I " || sp == "S ";
}

long long operations_per_atom(const Model& m, char LATSYM) {
  const long long centrings = LATSYM == 'F' ? 4 : LATSYM == 'R' ? 3 : LATSYM == 'P' ? 1 : 2;
  return std::max(m.NSYM, 0) * centrings * (m.ICENTR == -1 ? 2 : 1);
}

// The atoms and images the searches can see, counted in double precision
// around a point: every atom under every operation (as the searches build
// them: operator, centring translation, inverted copy) and the lattice
// translations of the block that can bring it within the radius. Images
// closer than 0.1 A to the point stand on it and are not counted.
class ImageCount {
 public:
  ImageCount(const Model& m, const RunValues& v) : ncell_(std::max(m.NCELL, 0)) {
    const double deg = 3.14159265358979323846 / 180.0;
    const double a = m.CELL[0], b = m.CELL[1], c = m.CELL[2];
    const double ca = std::cos(m.CELL[3] * deg), cb = std::cos(m.CELL[4] * deg), cg = std::cos(m.CELL[5] * deg);
    metric_ = {Vec{a * a, a * b * cg, a * c * cb}, Vec{a * b * cg, b * b, b * c * ca},
               Vec{a * c * cb, b * c * ca, c * c}};
    const double volume = a * b * c * std::sqrt(std::max(0.0, 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg));
    // A distance D moves coordinate k by at most D times the reciprocal length.
    reciprocal_ = {b * c * std::sqrt(1.0 - ca * ca) / volume, a * c * std::sqrt(1.0 - cb * cb) / volume,
                   a * b * std::sqrt(1.0 - cg * cg) / volume};

    std::vector<Vec> centrings{Vec{0, 0, 0}};
    const double h = 0.5, t = 1.0 / 3.0;
    switch (v.LATSYM) {
      case 'A': centrings.push_back({0, h, h}); break;
      case 'B': centrings.push_back({h, 0, h}); break;
      case 'C': centrings.push_back({h, h, 0}); break;
      case 'I': centrings.push_back({h, h, h}); break;
      case 'R':
        centrings.push_back({t, 2 * t, 2 * t});
        centrings.push_back({2 * t, t, t});
        break;
      case 'F':
        centrings.push_back({0, h, h});
        centrings.push_back({h, 0, h});
        centrings.push_back({h, h, 0});
        break;
      default: break;
    }
    std::vector<Operation> operators;
    for (int n = 1; n <= m.NSYM; ++n) {
      IMat3 R{};
      Vec3 T{};
      if (n == 1) {
        for (int r = 0; r < 3; ++r) R[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)] = 1;
      } else {
        const std::size_t j = static_cast<std::size_t>(n - 1);
        DECEQP(j < m.SYMTXT.size() ? m.SYMTXT[j] : std::string(20, ' '), R, T);
      }
      Operation op;
      for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c) op.R[r][c] = R[r][c];
        op.T[r] = T[r];
      }
      operators.push_back(op);
    }
    for (const Vec& s : centrings) {
      for (const Operation& op : operators) {
        Operation direct = op;
        for (std::size_t r = 0; r < 3; ++r) direct.T[r] = s[r] + op.T[r];
        ops_.push_back(direct);
        if (m.ICENTR == -1) {
          Operation inverted;
          for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t c = 0; c < 3; ++c) inverted.R[r][c] = -op.R[r][c];
            inverted.T[r] = s[r] - op.T[r];
          }
          ops_.push_back(inverted);
        }
      }
    }
    for (int i = 1; i <= v.NATOM; ++i) {
      const Vec3& x = m.XF[static_cast<std::size_t>(i)];
      atoms_.push_back({x[0], x[1], x[2]});
      acceptor_.push_back(is_acceptor(m.ATSPEC[static_cast<std::size_t>(i)]));
    }
  }

  // The count around `centre` (fractional) within `radius`, or the first
  // count above `limit`; of the acceptor atoms only when `acceptors`.
  long long within(const Vec3& centre, double radius, long long limit, bool acceptors = false) const {
    const double r2 = radius * radius, least2 = 0.1 * 0.1, n = ncell_;
    long long count = 0;
    for (std::size_t a = 0; a < atoms_.size(); ++a) {
      if (acceptors && !acceptor_[a]) continue;
      const Vec& x = atoms_[a];
      for (const Operation& op : ops_) {
        Vec y{};
        std::array<int, 3> lo{}, hi{};
        bool reachable = true;
        for (std::size_t k = 0; k < 3 && reachable; ++k) {
          y[k] = op.R[k][0] * x[0] + op.R[k][1] * x[1] + op.R[k][2] * x[2] + op.T[k] - centre[k];
          const double w = radius * reciprocal_[k];
          const double first = std::max(-n, std::ceil(-y[k] - w)), last = std::min(n, std::floor(-y[k] + w));
          reachable = first <= last;
          if (reachable) {
            lo[k] = static_cast<int>(first);
            hi[k] = static_cast<int>(last);
          }
        }
        if (!reachable) continue;
        for (int t0 = lo[0]; t0 <= hi[0]; ++t0)
          for (int t1 = lo[1]; t1 <= hi[1]; ++t1)
            for (int t2 = lo[2]; t2 <= hi[2]; ++t2) {
              const Vec d{y[0] + t0, y[1] + t1, y[2] + t2};
              double q = 0.0;
              for (std::size_t r = 0; r < 3; ++r)
                q += d[r] * (metric_[r][0] * d[0] + metric_[r][1] * d[1] + metric_[r][2] * d[2]);
              if (q < r2 && q >= least2 && ++count > limit) return count;
            }
      }
    }
    return count;
  }

 private:
  double ncell_;
  std::array<Vec, 3> metric_{};
  Vec reciprocal_{};
  std::vector<Operation> ops_;
  std::vector<Vec> atoms_;
  std::vector<bool> acceptor_;
};

std::string trim(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

std::string text(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", value);
  return buf;
}

}  // namespace

ReadResult check_structure_bounds(const RecordFile& file, const Model& m, const RunValues& v, int unlisted) {
  const long long atoms = std::max(v.NATOM, 0);
  const long long operations = operations_per_atom(m, v.LATSYM);
  const long long side = 2LL * std::max(m.NCELL, 0) + 1;
  const long long translations = side * side * side;
  const long long atom_operations = atoms * operations;
  if (atom_operations > kMostAtomOperations)
    return file.whole_file_error("the searches would go through " + std::to_string(atom_operations) + " atom images (" +
                                 std::to_string(atoms) + " atoms x " + std::to_string(operations) +
                                 " operations) before any lattice translation: at most " +
                                 std::to_string(kMostAtomOperations));
  if (atom_operations * translations > kMostSearchedImages)
    return file.whole_file_error("the searches would go through " + std::to_string(atom_operations * translations) +
                                 " atom images (" + std::to_string(atoms) + " atoms x " + std::to_string(operations) +
                                 " operations x " + std::to_string(translations) + " lattice translations of NCELL " +
                                 std::to_string(m.NCELL) + "): at most " + std::to_string(kMostSearchedImages));
  if (unlisted > 0 && unlisted * operations * translations > kMostUnlistedImages)
    return file.whole_file_error("the labels of " + std::to_string(unlisted) +
                                 " atoms are not in the species list, and a search reports every image of them it "
                                 "examines: " +
                                 std::to_string(unlisted * operations * translations) + " images, at most " +
                                 std::to_string(kMostUnlistedImages));
  long long unknown = 0;
  std::string first_unknown;
  for (int i = 1; i <= v.NATOM; ++i) {
    const std::string& species = m.ATSPEC[static_cast<std::size_t>(i)];
    if (covalent_radius(species) >= 0) continue;
    if (unknown++ == 0) first_unknown = trim(species);
  }
  if (unknown * (atoms - 1) > kMostUnknownSpeciesPairs)
    return file.whole_file_error("the bond search would report " + std::to_string(unknown * (atoms - 1)) +
                                 " atom pairs with a species the element table does not know (" +
                                 std::to_string(unknown) + " atoms, the first of species " + quoted(first_unknown) +
                                 "): at most " + std::to_string(kMostUnknownSpeciesPairs));
  const ImageCount images(m, v);
  long long listed = 0;
  for (int i = 1; i <= v.NATOM; ++i) {
    if (m.ATSPEC[static_cast<std::size_t>(i)] != "H ") continue;
    listed +=
        images.within(m.XF[static_cast<std::size_t>(i)], kHydrogenBondReach, kMostHydrogenBondRows - listed, true);
    if (listed > kMostHydrogenBondRows)
      return file.whole_file_error("the hydrogen-bond table would list more than " +
                                   std::to_string(kMostHydrogenBondRows) + " acceptor images within " +
                                   text(kHydrogenBondReach) + " A of the hydrogen atoms (up to atom " +
                                   trim(m.ATLAB[static_cast<std::size_t>(i)]) + ")");
  }
  return std::nullopt;
}

ReadResult check_group_bounds(const RunFiles& files, const Model& m, const RunValues& v) {
  const RecordFile& file = files.CHGFILE;
  const bool water = m.GRPTYP == 1;
  const ImageCount images(m, v);
  long long overflow = 0, pairs = 0;
  for (int atom : v.GRPAT) {
    const Vec3& o = m.XF[static_cast<std::size_t>(atom)];
    const std::string label = trim(m.ATLAB[static_cast<std::size_t>(atom)]);
    const long long hydrogens = water ? 2 : 1;
    // Counted up to the point where one of the bounds below is passed.
    const long long around = images.within(o, kCrowdRadius, kContactCapacity + kMostContactOverflow);
    overflow += hydrogens * std::max(0LL, around - kContactCapacity);
    if (overflow > kMostContactOverflow)
      return file.whole_file_error("the contact set of a new hydrogen holds " + std::to_string(kContactCapacity) +
                                   " atoms and images, and every one beyond is reported on each turn of the "
                                   "refinement: the atoms and images within " +
                                   text(kCrowdRadius) + " A of the group oxygens exceed it by " +
                                   std::to_string(overflow) + " up to " + label + ", at most " +
                                   std::to_string(kMostContactOverflow));
    if (!water) continue;
    const long long near = images.within(o, kWaterPairRadius, kMostWaterPairWork, true);
    pairs += near * near;
    if (pairs > kMostWaterPairWork)
      return file.whole_file_error(
          "the water start weighs every pair of the acceptor atoms and images within " + text(kWaterPairRadius) +
          " A of each water oxygen, and these are too many: " + "the squares of their numbers add up to " +
          std::to_string(pairs) + " up to " + label + ", at most " + std::to_string(kMostWaterPairWork));
  }
  return std::nullopt;
}

}  // namespace kaprino
