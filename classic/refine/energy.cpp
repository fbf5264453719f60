// Non-bonded energy of a rotating fragment with its environment. All
// arithmetic is single precision, in the order written out below.
#include "classic/refine/energy.hpp"

#include <array>
#include <cmath>  // for std::exp, std::sqrt on floats

#include "classic/geometry/vector_geometry.hpp"

namespace kaprino {

namespace {

// Exp-6 parameters per species: E = A exp(-B r) - C / r^6 + D / r^12.
// Codes are upper case with a blank after a one-letter symbol.
constexpr int kPotentialRows = 14;
constexpr std::array<const char*, kPotentialRows> POTSPC = {"H ", "C ", "N ", "O ", "F ", "SI", "P ",
                                                            "S ", "CL", "FE", "BR", "SN", "I ", "PB"};
constexpr std::array<float, kPotentialRows> POTA = {4900.0f,   71600.0f,  42000.0f,  77700.0f, 42000.0f,
                                                    42000.0f,  525963.0f, 235000.0f, 4580.0f,  70301.0f,
                                                    359377.0f, 42000.0f,  38994.0f,  42000.0f};
constexpr std::array<float, kPotentialRows> POTB = {4.29f, 3.68f,  3.78f, 4.18f,  4.15f, 2.95f, 4.0f,
                                                    3.49f, 2.262f, 3.18f, 3.484f, 2.85f, 2.5f,  3.06f};
constexpr std::array<float, kPotentialRows> POTC = {29.0f,   421.0f,  259.0f, 259.4f,  148.0f,  1160.0f,  1531.54f,
                                                    2346.0f, 2980.0f, 277.8f, 3436.3f, 1401.0f, 12451.0f, 912.0f};

// Species that take part in hydrogen bonds and are therefore not pushed away
// at short range. The mixed-case forms are accepted here although the
// potential table knows only the upper-case ones.
constexpr std::array<const char*, 12> kAcceptorCodes = {"O ", "N ", "F ", "S ", "SI", "Si",
                                                        "P ", "CL", "Cl", "BR", "Br", "I "};

// Exact comparison of two 2-character species codes; a missing character
// counts as a blank.
bool same_code(std::string_view s, const char* code) {
  const char c0 = s.size() > 0 ? s[0] : ' ';
  const char c1 = s.size() > 1 ? s[1] : ' ';
  return c0 == code[0] && c1 == code[1];
}

// Row of the potential table (0-based), or -1.
int potential_row(std::string_view code) {
  for (int k = 0; k < kPotentialRows; ++k)
    if (same_code(code, POTSPC[static_cast<std::size_t>(k)])) return k;
  return -1;
}

// r^n as repeated single-precision multiplication from the left.
float power_by_products(float r, int n) {
  float p = r;
  for (int k = 2; k <= n; ++k) p = p * r;
  return p;
}

}  // namespace

void FragmentList::ensure(int n) {
  const std::size_t size = static_cast<std::size_t>(n < 0 ? 0 : n) + 1;
  if (FRGAT.size() >= size) return;
  FRGAT.resize(size, 0);
  FRGQ.resize(size, 0.0f);
  FRGXO.resize(size, Vec3{});
}

void EnvironmentList::ensure(int n) {
  const std::size_t size = static_cast<std::size_t>(n < 0 ? 0 : n) + 1;
  if (ENVAT.size() >= size) return;
  ENVAT.resize(size, 0);
  ENVQ.resize(size, 0.0f);
  ENVXO.resize(size, Vec3{});
}

PairPotential pair_potential(std::string_view S1, std::string_view S2) {
  PairPotential p;
  const int k1 = potential_row(S1);
  if (k1 < 0) return p;
  const int k2 = potential_row(S2);
  if (k2 < 0) return p;
  p.found = true;
  const auto i1 = static_cast<std::size_t>(k1);
  const auto i2 = static_cast<std::size_t>(k2);
  if (k1 == k2) {
    p.A = POTA[i1];
    p.B = POTB[i1];
    p.C = POTC[i1];
  } else {
    p.A = std::sqrt(POTA[i1] * POTA[i2]);
    p.B = (POTB[i1] + POTB[i2]) / 2.0f;
    p.C = std::sqrt(POTC[i1] * POTC[i2]);
  }
  // The repulsive r^-12 term scales with the C values; 29 is C of hydrogen.
  p.D = (POTC[i1] + POTC[i2]) / POTC[0];
  return p;
}

float pair_energy(const PairPotential& p, float R) {
  const float r6 = power_by_products(R, 6);
  const float r12 = power_by_products(R, 12);
  return (p.A * std::exp(-p.B * R) - p.C / r6) + p.D / r12;
}

void ENERPOT(std::string_view S1, std::string_view S2, float R, float& E, int& IERR) {
  if (!(R > 0.0f)) return;
  const PairPotential p = pair_potential(S1, S2);
  if (!p.found) {
    IERR = 1;
    return;
  }
  IERR = 0;
  E = pair_energy(p, R);
}

bool is_penalty_acceptor(std::string_view code) {
  for (const char* c : kAcceptorCodes)
    if (same_code(code, c)) return true;
  return false;
}

float ENERMOL(const Model& m, float HBFAC, const FragmentList& frg, const std::vector<Vec3>& FRGXO,
              const EnvironmentList& env) {
  float E = 0.0f;
  for (int i = 1; i <= env.NENV; ++i) {
    const auto ie = static_cast<std::size_t>(i);
    const std::string& env_species = m.ATSPEC[static_cast<std::size_t>(env.ENVAT[ie])];
    for (int j = 3; j <= frg.NFRG; ++j) {
      const auto jf = static_cast<std::size_t>(j);
      const float r = DIST(env.ENVXO[ie], FRGXO[jf]);
      // Inclusive window; written so that a distance that is not a number
      // is passed over as well.
      if (!(r >= 0.1f && r <= 7.0f)) continue;
      const float t = r - 1.8f;
      // The offset is squared before it is scaled: exp(-(2.773 (t t))).
      const float f = 1.0f + HBFAC * std::exp(-(2.773f * (t * t)));
      float e = 0.0f;
      int not_found = 0;
      ENERPOT(env_species, m.ATSPEC[static_cast<std::size_t>(frg.FRGAT[jf])], r, e, not_found);
      if (not_found != 0) e = 0.0f;
      const float q = ((frg.FRGQ[jf] * env.ENVQ[ie]) / r) * 331.979f * f;
      float h = 0.0f;
      if (r < 2.0f && !is_penalty_acceptor(env_species)) h = std::exp(10.0f * (2.0f - r)) - 1.0f;
      E = ((E + h) + q) + e;
    }
  }
  return E;
}

}  // namespace kaprino
