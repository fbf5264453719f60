// Profile refinement of one hydrogen: scan, parabola through the lowest
// point, three quarters of the turn to its vertex, until the turn is small.
#include "classic/refine/profile_refinement.hpp"

#include <cmath>  // for std::fabs, std::isfinite

#include "classic/geometry/cell.hpp"
#include "classic/hbond/hbond_parameters.hpp"
#include "classic/model/fortran_format.hpp"
#include "classic/model/run_stop.hpp"
#include "classic/model/text.hpp"  // for trimmed

namespace kaprino {

namespace {

constexpr float kDamping = 0.75f;   // share of the fitted turn that is applied
constexpr float kConverged = 0.2f;  // degrees; a smaller turn ends the refinement
constexpr int kMaxScans = 9;        // steps 0..8
constexpr float kProfileCap = 2000.0f;
constexpr float kFitShift = 180.0f;  // the fit works on angles 0..360

void write_banner(Listing& lst, int GRPTYP, const std::string& oxygen) {
  const char* kind = nullptr;
  if (GRPTYP == 0) kind = "* HYDROXYL ";
  if (GRPTYP == 1) kind = "* WATER    ";
  if (kind == nullptr) return;
  const std::string stars(19, '*');
  lst.line("");
  lst.line(stars);
  lst.line(std::string(kind) + oxygen + " *");
  lst.line(stars);
  lst.line("");
}

std::string profile_point(const ProfileTables& prof, int p) {
  const auto k = static_cast<std::size_t>(p);
  return fmt_f(prof.PROFX[k], 6, 1) + fmt_f(prof.PROFY[k], 11, 3);
}

// Three columns of points r, r + rows, r + 2 rows, then the last point alone
// under the third column.
void write_profile(Listing& lst, const ProfileTables& prof, const std::string& axis1, const std::string& axis2) {
  lst.line("Non bonded energy profile for rotation about the " + axis1 + "-" + axis2 + "bond");
  lst.line("");
  const int rows = prof.NPROF / 3;
  for (int r = 1; r <= rows; ++r) {
    std::string text;
    for (int g = 0; g < 3; ++g) text += profile_point(prof, r + g * rows) + blanks(6);
    lst.line(text);
  }
  lst.line(blanks(46) + profile_point(prof, prof.NPROF));
}

void write_minimum(Listing& lst, int step, const ParabolaFit& fit) {
  lst.line("(" + fmt_i(step, 1) + ")" + blanks(5) + "Minimum of profile");
  lst.line("");
  if (fit.singular) {
    lst.line("Xm=" + fmt_f(fit.Xm, 8, 2));
    lst.line("Ym=" + fmt_f(fit.Ym, 8, 2));
    lst.line("");
  } else {
    lst.line("Xm=" + fmt_f(fit.Xm, 8, 2) + blanks(3) + "Ym=" + fmt_f(fit.Ym, 8, 2));
  }
}

// The first profile of a pass and its fitted minimum, for the run's caller.
ClassicProfile recorded_profile(const ProfileTables& prof, const std::string& axis1, const std::string& axis2,
                                const ParabolaFit& fit) {
  ClassicProfile p;
  p.axis_from = trimmed(axis1);
  p.axis_to = trimmed(axis2);
  for (int k = 1; k <= prof.NPROF; ++k) {
    p.angle.push_back(prof.PROFX[static_cast<std::size_t>(k)]);
    p.energy.push_back(prof.PROFY[static_cast<std::size_t>(k)]);
  }
  p.has_minimum = !fit.singular;
  p.Xm = fit.Xm;
  p.Ym = fit.Ym;
  return p;
}

}  // namespace

FitTriple MINPROF(ProfileTables& prof) {
  const int n = prof.NPROF;
  int imin = 1;
  for (int p = 2; p <= n; ++p)
    if (prof.PROFY[static_cast<std::size_t>(p)] < prof.PROFY[static_cast<std::size_t>(imin)]) imin = p;
  const float lowest = prof.PROFY[static_cast<std::size_t>(imin)];
  for (int p = 1; p <= n; ++p) {
    float& y = prof.PROFY[static_cast<std::size_t>(p)];
    y = y - lowest;
    if (y > kProfileCap) y = kProfileCap;
  }
  FitTriple t;
  if (imin == 1 || imin == n) {
    // The first and the last point are the same geometry; the neighbour on
    // the far side of the circle is the mirror image of point 2.
    t.XP = {-185.0f, -180.0f, -175.0f};
    t.YP = {prof.PROFY[2], prof.PROFY[1], prof.PROFY[2]};
  } else {
    for (int k = 0; k < 3; ++k) {
      const auto p = static_cast<std::size_t>(imin - 1 + k);
      t.XP[static_cast<std::size_t>(k)] = prof.PROFX[p];
      t.YP[static_cast<std::size_t>(k)] = prof.PROFY[p];
    }
  }
  return t;
}

ParabolaFit MINPAR(Listing& lst, const FitTriple& shifted) {
  const auto& XP = shifted.XP;
  const auto& YP = shifted.YP;
  Mat3 A{};
  for (int k = 0; k < 3; ++k) {
    const float x = XP[static_cast<std::size_t>(k)];
    A[static_cast<std::size_t>(k)] = Vec3{x * x, x, 1.0f};
  }
  // INVMAT3 first tests the leading minor XP1 XP2 (XP1 - XP2), so a lowest
  // point at -180 or -175 degrees (shifted 0 or 5) is refused.
  Mat3 inverse{};
  int ierr = 0;
  INVMAT3(lst, A, inverse, ierr);
  ParabolaFit fit;
  if (ierr != 0) {
    fit.singular = true;
    fit.Xm = XP[1] - kFitShift;
    fit.Ym = YP[1];
    return fit;
  }
  // (a, b, c) = inverse YP, each row accumulated from zero.
  std::array<float, 3> coef{};
  for (std::size_t r = 0; r < 3; ++r) {
    float sum = 0.0f;
    for (std::size_t c = 0; c < 3; ++c) sum += inverse[r][c] * YP[c];
    coef[r] = sum;
  }
  fit.a = coef[0];
  fit.b = coef[1];
  fit.c = coef[2];
  fit.Xm = -fit.b / (2.0f * fit.a);
  fit.Ym = (fit.a * (fit.Xm * fit.Xm) + fit.b * fit.Xm) + fit.c;
  fit.Xm = fit.Xm - kFitShift;
  // The middle point is the lowest, so a > 0; only energies too small to
  // tell apart could leave a parabola without a vertex.
  if (!std::isfinite(fit.Xm) || !std::isfinite(fit.Ym)) throw DegenerateGeometry{"MINPAR"};
  return fit;
}

void ENRPRF(Model& m, int ISPEC, char LATSYM, float RAD, int NATOM, float HBFAC, int IO, int KB, int IH,
            const std::array<std::string, 3>& labels, const std::string& ALAB, const Vec3& AX) {
  Listing& lst = m.LSTFILE;
  const auto io = static_cast<std::size_t>(IO);
  const auto kb = static_cast<std::size_t>(KB);
  const auto ih = static_cast<std::size_t>(IH);
  write_banner(lst, m.GRPTYP, m.ATLAB[io]);

  ScanTables scan;
  for (int step = 0;; ++step) {
    // Each scan borrows the rows above the structure afresh.
    int natom = NATOM;
    ROTH(m, ISPEC, LATSYM, natom, HBFAC, labels, scan);
    FitTriple triple = MINPROF(scan.profile);
    if (step == 0) write_profile(lst, scan.profile, m.ATLAB[kb], m.ATLAB[io]);
    for (float& x : triple.XP) x = x + kFitShift;
    const ParabolaFit fit = MINPAR(lst, triple);
    write_minimum(lst, step, fit);
    ClassicHydrogen& record = m.record.hydrogen(m.ATLAB[ih]);
    if (step == 0) record.profiles.push_back(recorded_profile(scan.profile, m.ATLAB[kb], m.ATLAB[io], fit));

    const float theta = (fit.Xm / RAD) * kDamping;
    std::array<Vec3, 3> turned{};
    ROTFRG(lst, {m.XO[kb], m.XO[io], m.XO[ih]}, theta, turned);
    const Vec3 xf = to_fractional(m, turned[2]);
    const float turn = RAD * theta;

    lst.line("");
    lst.line("After rotation about " + m.ATLAB[kb] + "-" + m.ATLAB[io] + " by" + fmt_f(turn, 7, 1) + " deg");
    lst.line(blanks(12) + "x" + blanks(8) + "y" + blanks(8) + "z");
    lst.line(m.ATLAB[ih] + "' " + fmt_f(xf[0], 9, 5) + fmt_f(xf[1], 9, 5) + fmt_f(xf[2], 9, 5));

    m.XO[ih] = turned[2];
    m.XF[ih] = xf;
    record.turns.push_back(turn);

    lst.line("");
    lst.line("Hydrogen bonding parameters with the refined H coordinates");
    HBPAR(m, RAD, IO, IH, ALAB, AX);

    if (std::fabs(turn) < kConverged) return;
    if (step + 1 == kMaxScans) return;
  }
}

}  // namespace kaprino
