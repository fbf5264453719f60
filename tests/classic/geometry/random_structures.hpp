// Random structures for comparing the windowed searches with the plain
// enumeration of every operation: every lattice type, ICENTR -1 and 1, NCELL
// 0 to 3, orthogonal, monoclinic, hexagonal and oblique triclinic cells,
// atoms on special positions and far outside the cell. Each structure comes
// from a seed, so that a failing case is reproduced by its seed alone.
#pragma once

#include <algorithm>  // for std::shuffle
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "classic/geometry/cell.hpp"
#include "classic/geometry/search_mode.hpp"
#include "classic/geometry/symmetry.hpp"
#include "classic/model/structure_model.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino::testing {

class SeededRandom {
 public:
  explicit SeededRandom(unsigned seed) : engine_(seed) {}
  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine_); }
  int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_) < p; }
  std::mt19937& engine() { return engine_; }

 private:
  std::mt19937 engine_;
};

struct RandomStructure {
  char LATSYM = 'P';
  int NATOM = 0;
};

// The cosines' determinant of a cell: the squared volume over (abc)^2.
inline float cell_determinant(float alpha, float beta, float gamma) {
  const float d = 3.14159265f / 180.0f;
  const float ca = std::cos(alpha * d), cb = std::cos(beta * d), cg = std::cos(gamma * d);
  return 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
}

// A fractional position: mostly inside the cell, some on special positions
// (quarters), some many cells away.
inline Vec3 random_position(SeededRandom& rnd) {
  Vec3 x{rnd.uniform(-0.3f, 1.3f), rnd.uniform(-0.3f, 1.3f), rnd.uniform(-0.3f, 1.3f)};
  if (rnd.chance(0.25))
    for (float& c : x) c = 0.25f * static_cast<float>(rnd.integer(0, 4));
  if (rnd.chance(0.2))
    for (float& c : x) c += static_cast<float>(rnd.integer(-7, 7));
  return x;
}

// Fills m (make_structure, then EQPBRV for the lattice) with a random
// structure of `atoms` atoms (0: 4 to 10) labelled by species and number.
inline RandomStructure make_random_structure(Model& m, unsigned seed, int atoms = 0) {
  SeededRandom rnd(seed);
  RandomStructure out;
  out.LATSYM = "PABCIFR"[rnd.integer(0, 6)];
  std::array<float, 6> cell{rnd.uniform(3.0f, 11.0f), rnd.uniform(3.0f, 11.0f), rnd.uniform(3.0f, 11.0f), 90, 90, 90};
  std::vector<std::string> pool = {"-X,-Y,-Z",    "-X,Y+1/2,-Z+1/2", "X+1/2,-Y+1/2,Z", "-X,-Y,Z+1/2", "X,-Y,Z",
                                   "-X+1/2,Y,-Z", "X+1/2,Y,-Z+1/2",  "Y,X,-Z",         "-Y,X,Z+1/4"};
  switch (rnd.integer(0, 4)) {
    case 0: break;
    case 1: cell[4] = rnd.uniform(91.0f, 125.0f); break;
    case 2:  // hexagonal, with its three-fold operators
      cell[1] = cell[0];
      cell[5] = 120.0f;
      pool = {"-Y,X-Y,Z", "-X+Y,-X,Z", "-Y,X-Y,Z+1/3", "X-Y,-Y,-Z", "-X,-Y,Z+1/2"};
      break;
    default: {  // triclinic, at times very oblique
      const float least = rnd.chance(0.3) ? 0.02f : 0.15f;
      do {
        cell[3] = rnd.uniform(45.0f, 135.0f);
        cell[4] = rnd.uniform(45.0f, 135.0f);
        cell[5] = rnd.uniform(45.0f, 135.0f);
      } while (!(cell_determinant(cell[3], cell[4], cell[5]) > least));
    }
  }
  std::shuffle(pool.begin(), pool.end(), rnd.engine());
  pool.resize(static_cast<std::size_t>(rnd.integer(0, 4)));
  const int ICENTR = rnd.chance(0.5) ? -1 : 1;
  const int NCELL = rnd.integer(0, 3);

  const char* species[] = {"O", "O", "N", "C", "H", "CL", "S", "F", "BR", "I", "NA"};
  const int n = atoms > 0 ? atoms : rnd.integer(4, 10);
  std::vector<AtomSpec> specs;
  for (int k = 1; k <= n; ++k) specs.push_back({species[rnd.integer(0, 10)] + std::to_string(k), random_position(rnd)});
  out.NATOM = make_structure(m, cell, specs, pool, ICENTR, NCELL);
  for (int k = 1; k <= out.NATOM; ++k) m.QAT[static_cast<std::size_t>(k)] = rnd.uniform(-0.8f, 0.8f);
  EQPBRV(m, out.LATSYM);
  return out;
}

// The search mode for the life of the object; windowed again afterwards.
class SearchModeScope {
 public:
  explicit SearchModeScope(SearchMode mode) { set_search_mode(mode); }
  ~SearchModeScope() { set_search_mode(SearchMode::windowed); }
  SearchModeScope(const SearchModeScope&) = delete;
  SearchModeScope& operator=(const SearchModeScope&) = delete;
};

}  // namespace kaprino::testing
