// Rotation scan of an H atom about a bond: contact set, fragment and
// environment lists, local frame, 73 trial angles and their energies.
#include "classic/refine/rotation_scan.hpp"

#include <cmath>  // for std::cos, std::sin on floats

#include "classic/geometry/cell.hpp"
#include "classic/geometry/labels.hpp"
#include "classic/geometry/search_mode.hpp"
#include "classic/geometry/vector_geometry.hpp"
#include "classic/model/fortran_format.hpp"
#include "classic/model/run_stop.hpp"
#include "classic/model/text.hpp"
#include "classic/refine/energy_pairs.hpp"

namespace kaprino {

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kKcalToKJ = 4.184f;
constexpr float kProfileCap = 2000.0f;
constexpr int kFragmentAtoms = 3;

// A frame vector of zero length leaves the frame undefined (coincident axis
// atoms, a moving atom on the axis line); the stop names the frame's routine.
template <class V, class Normalise>
void normalise_frame_vector(V& v, Normalise normalise, const char* routine) {
  try {
    normalise(v);
  } catch (const DegenerateGeometry&) {
    throw DegenerateGeometry{routine};
  }
}

// Rz(theta): turns the first local axis towards the second.
Mat3 rotation_about_third_axis(float theta) {
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  return Mat3{Vec3{c, -s, 0.0f}, Vec3{s, c, 0.0f}, Vec3{0.0f, 0.0f, 1.0f}};
}

// M x with a double-precision matrix, accumulated in a single-precision sum
// that receives each double term.
Vec3 product(const DMat3& M, const Vec3& x) {
  Vec3 y{};
  for (int r = 0; r < 3; ++r) {
    float sum = 0.0f;
    for (int c = 0; c < 3; ++c) sum = static_cast<float>(static_cast<double>(sum) + M[r][c] * x[c]);
    y[r] = sum;
  }
  return y;
}

Vec3 difference(const Vec3& a, const Vec3& b) { return Vec3{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

[[noreturn]] void stop_for_missing_atom(Listing& lst, const std::string& label) {
  lst.line(pad_record(" Atom " + label + " does not exist in the molecule.", 255));
  lst.line(pad_record(" Check your data. Calculation must stop. ", 255));
  throw RunStop{};
}

}  // namespace

void NEWCOO(int NFRG, const std::vector<Vec3>& X, DMat3& B, std::vector<Vec3>& L, Vec3& X1) {
  X1 = X[1];
  // The differences are taken in single precision, the frame is held in double.
  const Vec3 d2 = difference(X[2], X1);
  DVec3 u{d2[0], d2[1], d2[2]};
  normalise_frame_vector(u, NORM, "NEWCOO");
  const Vec3 d3 = difference(X[3], X1);
  // The projection is a single-precision value: the scalar product is
  // evaluated in double and rounded once.
  const float along = static_cast<float>((d3[0] * u[0] + d3[1] * u[1]) + d3[2] * u[2]);
  DVec3 v{d3[0] - along * u[0], d3[1] - along * u[1], d3[2] - along * u[2]};
  normalise_frame_vector(v, NORM, "NEWCOO");
  DVec3 w{v[1] * u[2] - v[2] * u[1], v[2] * u[0] - v[0] * u[2], v[0] * u[1] - v[1] * u[0]};
  normalise_frame_vector(w, NORM, "NEWCOO");
  const DMat3 F{w, v, u};

  if (static_cast<int>(L.size()) < NFRG + 1) L.resize(static_cast<std::size_t>(NFRG) + 1, Vec3{});
  for (int i = 1; i <= NFRG; ++i) {
    const auto k = static_cast<std::size_t>(i);
    L[k] = product(F, difference(X[k], X1));
  }

  // The adjugate (transposed cofactors); F is orthonormal with determinant 1.
  B[0][0] = F[1][1] * F[2][2] - F[1][2] * F[2][1];
  B[0][1] = F[0][2] * F[2][1] - F[0][1] * F[2][2];
  B[0][2] = F[0][1] * F[1][2] - F[0][2] * F[1][1];
  B[1][0] = F[1][2] * F[2][0] - F[1][0] * F[2][2];
  B[1][1] = F[0][0] * F[2][2] - F[0][2] * F[2][0];
  B[1][2] = F[0][2] * F[1][0] - F[0][0] * F[1][2];
  B[2][0] = F[1][0] * F[2][1] - F[1][1] * F[2][0];
  B[2][1] = F[0][1] * F[2][0] - F[0][0] * F[2][1];
  B[2][2] = F[0][0] * F[1][1] - F[0][1] * F[1][0];
}

void ROTCOO(int NFRG, const std::vector<Vec3>& L, float THETA, const DMat3& B, std::vector<Vec3>& X, const Vec3& X1) {
  const Mat3 Rz = rotation_about_third_axis(THETA);
  if (static_cast<int>(X.size()) < NFRG + 1) X.resize(static_cast<std::size_t>(NFRG) + 1, Vec3{});
  for (int i = 1; i <= NFRG; ++i) {
    const Vec3 T = mat_vec(Rz, L[static_cast<std::size_t>(i)]);
    const Vec3 back = product(B, T);
    X[static_cast<std::size_t>(i)] = Vec3{back[0] + X1[0], back[1] + X1[1], back[2] + X1[2]};
  }
}

void ADD(Model& m, int& NATOM, const ContactSet& cs, EnvironmentList& env) {
  const int NCON = cs.NCON();
  m.ensure_rows(NATOM + NCON);
  env.ensure(env.NENV + NCON);
  for (int c = 1; c <= NCON; ++c) {
    const auto e = static_cast<std::size_t>(env.NENV + c);
    const auto k = static_cast<std::size_t>(c - 1);
    env.ENVXO[e] = cs.CONXO[k];
    env.ENVQ[e] = cs.CONQ[k];
    env.ENVAT[e] = NATOM + c;
    m.ATLAB[static_cast<std::size_t>(NATOM + c)] = cs.CONLAB[k];
  }
  env.NENV += NCON;
  NATOM += NCON;
}

void ROTH(Model& m, int ISPEC, char LATSYM, int& NATOM, float HBFAC, const std::array<std::string, 3>& labels,
          ScanTables& scan) {
  std::array<std::string, kFragmentAtoms> fragment_labels;
  for (std::size_t j = 0; j < fragment_labels.size(); ++j) fragment_labels[j] = fixed(labels[j], 6);

  // The images around the moving atom (the fragment's entries 3..NFRG).
  CONTACT(m, LATSYM, NATOM, std::vector<std::string>(fragment_labels.begin() + 2, fragment_labels.end()),
          scan.contacts);

  FragmentList& frg = scan.fragment;
  frg.NFRG = kFragmentAtoms;
  frg.ensure(frg.NFRG);
  for (int j = 1; j <= frg.NFRG; ++j) {
    const std::string& label = fragment_labels[static_cast<std::size_t>(j - 1)];
    int found = 0;
    for (int i = 1; i <= NATOM && found == 0; ++i)
      if (m.ATLAB[static_cast<std::size_t>(i)] == label) found = i;
    if (found == 0) stop_for_missing_atom(m.LSTFILE, label);
    const auto jf = static_cast<std::size_t>(j);
    frg.FRGAT[jf] = found;
    frg.FRGQ[jf] = m.QAT[static_cast<std::size_t>(found)];
    frg.FRGXO[jf] = m.XO[static_cast<std::size_t>(found)];
  }

  // Every atom of the table but the moving ones, the axis atoms included.
  EnvironmentList& env = scan.environment;
  env.NENV = 0;
  env.ensure(NATOM);
  for (int i = 1; i <= NATOM; ++i) {
    bool moving = false;
    for (int j = 3; j <= frg.NFRG; ++j)
      if (frg.FRGAT[static_cast<std::size_t>(j)] == i) moving = true;
    if (moving) continue;
    ++env.NENV;
    const auto e = static_cast<std::size_t>(env.NENV);
    env.ENVAT[e] = i;
    env.ENVQ[e] = m.QAT[static_cast<std::size_t>(i)];
    env.ENVXO[e] = m.XO[static_cast<std::size_t>(i)];
  }
  ADD(m, NATOM, scan.contacts, env);

  // Species of every row, the borrowed ones included; a label that matches
  // no species is reported again at every scan.
  for (int i = 1; i <= NATOM; ++i) {
    int ierr = 0;
    LABL(m.LSTFILE, m.ATLAB[static_cast<std::size_t>(i)], ISPEC, m.NSPEC, m.SPECTAB,
         m.ATSPEC[static_cast<std::size_t>(i)], ierr);
  }

  DMat3 B{};
  std::vector<Vec3> local;
  Vec3 X1{};
  NEWCOO(frg.NFRG, frg.FRGXO, B, local, X1);

  // The trial positions. The angle grows by repeated single-precision
  // addition, so the points lie within 0.0001 degree of the multiples of 5
  // and the last is 179.99994.
  std::vector<float> angles;
  std::vector<std::vector<Vec3>> trials;
  const float step = 5.0f * kRadiansPerDegree;
  const float last = 180.0f * kRadiansPerDegree;
  float theta = -180.0f * kRadiansPerDegree;
  do {
    trials.emplace_back();
    ROTCOO(frg.NFRG, local, theta, B, trials.back(), X1);
    angles.push_back(theta);
    theta = theta + step;
  } while (theta <= last && static_cast<int>(angles.size()) < ProfileTables::kCapacity);

  // The energy of the start and of every trial position. The windowed scan
  // sums only the pairs that can come within the cut-off somewhere on the
  // turn, which gives the same sums.
  const bool windowed = search_mode() == SearchMode::windowed;
  EnergyPairs pairs;
  if (windowed) {
    std::vector<std::vector<Vec3>> positions = trials;
    positions.push_back(frg.FRGXO);
    pairs = pairs_within_reach(m, frg, env, positions);
  }
  const auto energy = [&](const std::vector<Vec3>& X) {
    return windowed ? ENERMOL(HBFAC, X, env, pairs) : ENERMOL(m, HBFAC, frg, X, env);
  };
  const float E0 = energy(frg.FRGXO);

  ProfileTables& prof = scan.profile;
  prof.NPROF = 0;
  for (std::size_t k = 0; k < trials.size(); ++k) {
    ++prof.NPROF;
    const float E = energy(trials[k]);
    const auto p = static_cast<std::size_t>(prof.NPROF);
    prof.PROFX[p] = angles[k] / kRadiansPerDegree;
    float y = kKcalToKJ * E - kKcalToKJ * E0;
    if (y > kProfileCap) y = kProfileCap;
    prof.PROFY[p] = y;
  }
}

void ROTFRG(Listing& lst, const std::array<Vec3, 3>& P, float THETA, std::array<Vec3, 3>& turned) {
  const Vec3& X1 = P[0];
  Vec3 u = difference(P[1], X1);
  normalise_frame_vector(u, NORM1, "ROTFRG");
  const Vec3 d3 = difference(P[2], X1);
  const float along = (d3[0] * u[0] + d3[1] * u[1]) + d3[2] * u[2];
  Vec3 v{d3[0] - along * u[0], d3[1] - along * u[1], d3[2] - along * u[2]};
  normalise_frame_vector(v, NORM1, "ROTFRG");
  Vec3 w{v[1] * u[2] - v[2] * u[1], v[2] * u[0] - v[0] * u[2], v[0] * u[1] - v[1] * u[0]};
  normalise_frame_vector(w, NORM1, "ROTFRG");
  const Mat3 F{w, v, u};

  // INVMAT3 refuses F when the axis is perpendicular to Cartesian z (its
  // leading minor is then u_z = 0); F is orthonormal, so its transpose is
  // its inverse.
  Mat3 Finv{};
  int ierr = 0;
  INVMAT3(lst, F, Finv, ierr);
  if (ierr != 0)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) Finv[r][c] = F[c][r];

  const Mat3 Rz = rotation_about_third_axis(THETA);
  for (int i = 0; i < 3; ++i) {
    const Vec3 T = mat_vec(Rz, mat_vec(F, difference(P[static_cast<std::size_t>(i)], X1)));
    const Vec3 back = mat_vec(Finv, T);
    turned[static_cast<std::size_t>(i)] = Vec3{X1[0] + back[0], X1[1] + back[1], X1[2] + back[2]};
  }
}

}  // namespace kaprino
