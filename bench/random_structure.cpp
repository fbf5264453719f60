// Random structures for the comparison of the windowed and the exhaustive
// searches.
#include "bench/random_structure.hpp"

#include <algorithm>  // for std::copy, std::shuffle
#include <array>
#include <cmath>
#include <random>
#include <string>

namespace kaprino::bench {

namespace {

using Vec = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;

// Wraps one engine that each draw advances, so adding, dropping or reordering a call changes what
// a given seed yields from there on.
class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
  int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
  bool chance(double p) { return uniform(0.0, 1.0) < p; }
  // A random unit vector.
  Vec direction() {
    for (;;) {
      // The braces fix the order of the three draws as x, y, z, which function arguments would not
      // do.
      const Vec v{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
      const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      // Points outside the unit ball are drawn again, since the corners of the cube would favour
      // the diagonals; very short vectors are refused too, so the division stays well conditioned.
      if (n > 0.1 && n <= 1.0) return Vec{v[0] / n, v[1] / n, v[2] / n};
    }
  }
  std::mt19937& engine() { return engine_; }

 private:
  std::mt19937 engine_;
};

Vec plus(const Vec& a, const Vec& b, double s = 1.0) { return Vec{a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]}; }

// Fractional from Cartesian coordinates for the cell, by the program's
// orthogonalisation (x along a, y in the ab plane).
struct Frame {
  // Upper triangular: the entries below the diagonal stay zero, and both conversions leave them
  // out.
  double m[3][3]{};
  explicit Frame(const std::array<double, 6>& cell) {
    const double d = kPi / 180.0;
    const double ca = std::cos(cell[3] * d), cb = std::cos(cell[4] * d), cg = std::cos(cell[5] * d);
    const double sb = std::sin(cell[4] * d), sg = std::sin(cell[5] * d);
    // Cosine and sine of the reciprocal angle alpha*. With three right angles they are 0 and 1 up
    // to rounding, and the matrix reduces to the three edges on its diagonal.
    const double cas = (cb * cg - ca) / (sb * sg), sas = std::sqrt(1.0 - cas * cas);
    m[0][0] = cell[0];
    m[0][1] = cell[1] * cg;
    m[0][2] = cell[2] * cb;
    m[1][1] = cell[1] * sg;
    m[1][2] = -cell[2] * sb * cas;
    m[2][2] = cell[2] * sb * sas;
  }
  Vec cartesian(const Vec& f) const {
    return Vec{m[0][0] * f[0] + m[0][1] * f[1] + m[0][2] * f[2], m[1][1] * f[1] + m[1][2] * f[2], m[2][2] * f[2]};
  }
  Vec fractional(const Vec& x) const {
    // Back substitution from the last row up: z depends on x[2] alone, y needs z, and the first
    // coordinate needs both. The diagonal must not be zero.
    const double z = x[2] / m[2][2];
    const double y = (x[1] - m[1][2] * z) / m[1][1];
    return Vec{(x[0] - m[0][1] * y - m[0][2] * z) / m[0][0], y, z};
  }
};

// A cell: orthogonal, monoclinic, oblique triclinic or hexagonal.
std::array<double, 6> random_cell(Random& rnd, bool& hexagonal) {
  hexagonal = false;
  // All three edges are drawn before the kind of cell is chosen; the hexagonal case discards b and
  // uses a twice.
  const double a = rnd.uniform(5.0, 11.0), b = rnd.uniform(5.0, 11.0), c = rnd.uniform(5.0, 11.0);
  switch (rnd.integer(0, 3)) {
    case 0: return {a, b, c, 90, 90, 90};
    case 1: return {a, b, c, 90, rnd.uniform(92.0, 125.0), 90};
    case 2:
      for (;;) {
        const double al = rnd.uniform(60, 120), be = rnd.uniform(60, 120), ga = rnd.uniform(60, 120);
        const double d = kPi / 180.0;
        const double ca = std::cos(al * d), cb = std::cos(be * d), cg = std::cos(ga * d);
        // This is the squared volume of a cell with unit edges, which must be positive for the
        // angles to close. Three angles of 60 give 0.5 and pass; three of 120 give 0 and are drawn
        // again. The margin also keeps the square root in Frame real.
        if (1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg > 0.15) return {a, b, c, al, be, ga};
      }
    default: hexagonal = true; return {a, a, c, 90, 90, 120};
  }
}

}  // namespace

ClassicInput random_structure(unsigned seed) {
  Random rnd(seed);
  ClassicInput in;
  in.title = "random structure " + std::to_string(seed);
  // The index covers the seven letters and stops short of the terminating null.
  in.lattice = "PABCIFR"[rnd.integer(0, 6)];
  bool hexagonal = false;
  const std::array<double, 6> cell = random_cell(rnd, hexagonal);
  std::copy(cell.begin(), cell.end(), in.cell);
  const Frame frame(cell);
  in.icentr = rnd.chance(0.5) ? -1 : 1;
  const int ncell_draw = rnd.integer(0, 19);
  // Of the 20 equally likely draws, 0-2 give NCELL 0, 3-11 give 1, 12-17 give 2 and 18-19 give 3,
  // so the larger values stay rare.
  in.ncell = ncell_draw < 3 ? 0 : ncell_draw < 12 ? 1 : ncell_draw < 18 ? 2 : 3;

  std::vector<std::string> pool = {"-X,Y+1/2,-Z+1/2", "X+1/2,-Y+1/2,Z", "-X,-Y,Z+1/2", "X,-Y,Z",
                                   "-X+1/2,Y,-Z",     "X+1/2,Y,-Z+1/2", "-X,-Y,-Z",    "-X+1/4,Y+3/4,Z"};
  // An operator such as -Y,X-Y,Z preserves distances only when a equals b and gamma is 120, so
  // this cell gets its own pool.
  if (hexagonal) pool = {"-Y,X-Y,Z", "-X+Y,-X,Z", "Y,X,-Z", "-X,-Y,Z+1/2", "-Y,X-Y,Z+1/3", "X-Y,-Y,-Z"};
  std::shuffle(pool.begin(), pool.end(), rnd.engine());
  // Cutting the shuffled pool leaves zero to three different operators. The identity is not among
  // them.
  pool.resize(static_cast<std::size_t>(rnd.integer(0, 3)));
  in.operators = pool;

  in.water = rnd.integer(0, 1);
  in.hbfac = rnd.chance(0.5) ? 1.0 : 0.5;
  in.doh = in.water == 1 ? 0.97 : 0.983;
  const double group_charge = rnd.uniform(0.15, 0.45);

  int serial = 0;
  // Takes a Cartesian position, but the shift counts whole cells and is added after the
  // conversion. The serial runs on across elements, as in C1, C2, O3, so labels stay unique and a
  // group can name its oxygen by the returned one.
  const auto add = [&](const std::string& element, const Vec& cartesian, const Vec& shift) {
    RunAtom a;
    a.label = element + std::to_string(++serial);
    const Vec f = plus(frame.fractional(cartesian), shift);
    a.x = f[0];
    a.y = f[1];
    a.z = f[2];
    a.charge = rnd.uniform(-0.8, 0.8);
    in.atoms.push_back(a);
    return a.label;
  };
  // Whole molecules may sit many cells away from the origin cell.
  const auto molecule_shift = [&]() {
    if (!rnd.chance(0.3)) return Vec{0, 0, 0};
    return Vec{double(rnd.integer(-4, 4)), double(rnd.integer(-4, 4)), double(rnd.integer(-4, 4))};
  };
  // Oxygen is listed twice to double its share of the draws.
  const char* acceptors[] = {"O", "O", "N", "CL", "S", "F", "BR"};

  const int groups = rnd.integer(1, 3);
  for (int g = 0; g < groups; ++g) {
    // Drawn once per group and passed to each of its atoms, so the distances within the group
    // survive the shift.
    const Vec shift = molecule_shift();
    const Vec centre = frame.cartesian(Vec{rnd.uniform(0, 1), rnd.uniform(0, 1), rnd.uniform(0, 1)});
    Vec o = centre;
    if (in.water == 0) {
      // C2-C1-O: the hydroxyl on a carbon that carries a further carbon.
      const Vec u = rnd.direction();
      // u points from C1 to the oxygen, so the negative step puts C1 1.43 behind it.
      const Vec c1 = plus(centre, u, -1.43);
      Vec v = rnd.direction();
      const double along = v[0] * u[0] + v[1] * u[1] + v[2] * u[2];
      v = plus(v, u, -along + 0.35);
      add("C", c1, shift);
      add("C", plus(c1, v, 1.52 / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])), shift);
    }
    in.groups.push_back(RunGroup{add("O", o, shift), group_charge});
    const int near = rnd.integer(1, 4);
    for (int k = 0; k < near; ++k)
      add(acceptors[rnd.integer(0, 6)], plus(o, rnd.direction(), rnd.uniform(2.55, 3.4)), shift);
  }
  // Further atoms anywhere, some on special positions, some hydrogen donors.
  const char* others[] = {"O", "N", "C", "C", "NA", "CL", "S"};
  const int further = rnd.integer(0, 8);
  for (int k = 0; k < further; ++k) {
    Vec f{rnd.uniform(-0.2, 1.2), rnd.uniform(-0.2, 1.2), rnd.uniform(-0.2, 1.2)};
    // Here all three coordinates are replaced by quarters from 0 to 1; a draw of 3 gives 0.75.
    if (rnd.chance(0.3))
      for (double& x : f) x = rnd.integer(0, 4) * 0.25;
    const Vec shift = molecule_shift();
    const std::string element = others[rnd.integer(0, 6)];
    // Back to Cartesian, because the hydrogen below is placed at a distance of 1.0 and add expects
    // Cartesian input.
    const Vec x = frame.cartesian(f);
    add(element, x, shift);
    if ((element == "N" || element == "O") && rnd.chance(0.5)) add("H", plus(x, rnd.direction(), 1.0), shift);
  }

  // Sometimes a species list, now and then without an element that occurs.
  if (rnd.chance(0.15)) {
    in.species = {"C", "O", "H", "N", "CL", "S", "F", "BR", "NA"};
    // The offset 0 to 8 matches the nine entries above and must follow any change in their number.
    if (rnd.chance(0.5)) in.species.erase(in.species.begin() + rnd.integer(0, 8));
  }
  return in;
}

}  // namespace kaprino::bench
