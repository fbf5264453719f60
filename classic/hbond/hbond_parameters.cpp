// Hydrogen-bond parameters: the distances and angles of one donor-hydrogen-
// acceptor triple, listed or returned.
#include "classic/hbond/hbond_parameters.hpp"

#include <utility>  // for std::swap

#include "classic/geometry/vector_geometry.hpp"
#include "classic/model/fortran_format.hpp"
#include "classic/model/text.hpp"

namespace kaprino {

void HBPAR(Model& m, float RAD, int ID, int IH, const std::string& ALAB, const Vec3& AX) {
  Listing& lst = m.LSTFILE;
  const std::string D = fixed(m.ATLAB[static_cast<std::size_t>(ID)], 6);
  const std::string H = fixed(m.ATLAB[static_cast<std::size_t>(IH)], 6);
  const std::string A = fixed(ALAB, 6);
  // Points D, H, A; the angle routine measures at the middle point, so the
  // table is reordered between the three angles. Every line ends in column 28.
  std::array<Vec3, 3> p{m.XO[static_cast<std::size_t>(ID)], m.XO[static_cast<std::size_t>(IH)], AX};

  lst.line(D + "-" + H + blanks(6) + fmt_f(DIST(p[0], p[1]), 9, 3));
  lst.line(D + "..." + A + blanks(6) + fmt_f(DIST(p[0], p[2]), 7, 3));
  lst.line(H + "..." + A + blanks(6) + fmt_f(DIST(p[1], p[2]), 7, 3));
  const float a1 = BNDAN(lst, RAD, p[0], p[1], p[2]);
  lst.line(D + "-" + H + "-" + A + fmt_f(a1, 8, 1));
  std::swap(p[0], p[1]);  // H, D, A
  const float a2 = BNDAN(lst, RAD, p[0], p[1], p[2]);
  lst.line(H + "-" + D + "-" + A + fmt_f(a2, 8, 1));
  std::swap(p[1], p[2]);  // H, A, D
  const float a3 = BNDAN(lst, RAD, p[0], p[1], p[2]);
  lst.line(H + "-" + A + "-" + D + fmt_f(a3, 8, 1));
  lst.line("");
}

void HBPAR1(Listing& lst, float& F, const std::array<Vec3, 3>& P, HBGEOM& g) {
  F = 57.29578f;
  std::array<Vec3, 3> p = P;  // reordered for the angles; the caller's table is kept
  g.dist[0] = DIST(p[0], p[1]);
  g.dist[1] = DIST(p[0], p[2]);
  g.dist[2] = DIST(p[1], p[2]);
  g.ang[0] = BNDAN(lst, F, p[0], p[1], p[2]);
  std::swap(p[0], p[1]);
  g.ang[1] = BNDAN(lst, F, p[0], p[1], p[2]);
  std::swap(p[1], p[2]);
  g.ang[2] = BNDAN(lst, F, p[0], p[1], p[2]);
}

}  // namespace kaprino
