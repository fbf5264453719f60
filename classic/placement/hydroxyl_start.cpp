// Hydroxyl starting position: the carrier atom of the hydroxyl oxygen, the
// acceptors around it scored by distance and C-O...A angle, and the hydrogen.
#include "classic/placement/hydroxyl_start.hpp"

#include <array>
#include <cmath>  // for std::sqrt, std::fabs, std::cos, std::atan2 on floats
#include <vector>

#include "classic/geometry/cell.hpp"             // for to_cartesian
#include "classic/geometry/neighbours.hpp"       // for search_acceptor_images
#include "classic/geometry/symmetry.hpp"         // for listing_operator_text
#include "classic/geometry/vector_geometry.hpp"  // for BNDAN, TORS, dot, cross
#include "classic/model/fortran_format.hpp"
#include "classic/model/run_stop.hpp"
#include "classic/model/text.hpp"  // for fixed
#include "classic/placement/h_construction.hpp"

namespace kaprino {

namespace {

// An atom of the table near O or near C.
struct Near {
  int atom = 0;
  float dist = 0.0f;
};

// A candidate acceptor: an atom of the table or a symmetry image.
struct Contact {
  std::string label;
  float dist = 0.0f;
  Vec3 xo{};
};

float square_distance(const Vec3& a, const Vec3& b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return (dx * dx + dy * dy) + dz * dz;
}

// The entry whose distance is nearest to target; the earlier one on a tie.
const Near& nearest_to(const std::vector<Near>& list, float target) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < list.size(); ++i)
    if (std::fabs(list[i].dist - target) < std::fabs(list[best].dist - target)) best = i;
  return list[best];
}

// Acceptor species among the atoms of the table itself; bromine and iodine
// count only through their symmetry images.
bool is_direct_acceptor(const std::string& species) {
  return species == "O " || species == "N " || species == "F " || species == "CL" || species == "S ";
}

// The unit vector of b divided by its plain length.
Vec3 unit(const Vec3& b) {
  const float len = std::sqrt((b[0] * b[0] + b[1] * b[1]) + b[2] * b[2]);
  if (len == 0.0f) throw DegenerateGeometry{"STARTH"};
  return Vec3{b[0] / len, b[1] / len, b[2] / len};
}

// The torsion p1-p2-p3-p4 where TORS declines it because an angle of the
// chain is close to 0 or 180 degrees. The sine and cosine terms are those of
// TORS without the common factor, so the angle is the same wherever TORS
// gives one; when both vanish (an exactly straight chain) the torsion is 180.
float straight_chain_torsion(float F, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4) {
  const Vec3 e1 = unit(Vec3{p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]});
  const Vec3 e2 = unit(Vec3{p2[0] - p3[0], p2[1] - p3[1], p2[2] - p3[2]});
  const Vec3 e3 = unit(Vec3{p4[0] - p3[0], p4[1] - p3[1], p4[2] - p3[2]});
  const float ys = dot(cross(e2, e1), e3);
  const float xs = dot(cross(e1, e2), cross(e2, e3));
  if (ys == 0.0f && xs == 0.0f) return 180.0f;
  float T = F * std::atan2(ys, xs);
  if (T > 180.0f) T = T - 360.0f;
  return T;
}

}  // namespace

void STARTH(Model& m, int ISPEC, char LATSYM, float RAD, int NATOM, float /*HBFAC*/, float DOH, int IO,
            const std::string& OLAB, std::string& HLAB, Vec3& HX, int& KB, std::string& ALAB, Vec3& AX, int& IERR) {
  Listing& lst = m.LSTFILE;
  const std::string olab = fixed(OLAB, 6);
  HLAB = "H " + olab.substr(0, 4);
  const Vec3 xo_o = m.XO[static_cast<std::size_t>(IO)];

  // Atoms bonded to O and acceptor atoms of the table around it.
  std::vector<Near> bonded;
  std::vector<Near> direct;
  for (int i = 1; i <= NATOM; ++i) {
    if (i == IO) continue;
    const float s = square_distance(m.XO[static_cast<std::size_t>(i)], xo_o);
    if (s > 1.0f && s < 2.56f) {
      bonded.push_back({i, std::sqrt(s)});
    } else if (s > 4.0f && s < 12.25f && is_direct_acceptor(m.ATSPEC[static_cast<std::size_t>(i)])) {
      direct.push_back({i, std::sqrt(s)});
    }
  }
  if (bonded.empty()) {
    lst.line("There is no atom bound to " + olab);
    IERR = 1;
    throw RunStop{};
  }
  if (direct.empty()) {
    lst.line("There are no acceptable contacts of the O...O or O...N or O...F");
    lst.line("type in the input set");
  }
  for (const Near& b : bonded)
    lst.line(olab + "-" + fixed(m.ATLAB[static_cast<std::size_t>(b.atom)], 6) + blanks(5) + fmt_f(b.dist, 7, 3) + " A");
  for (const Near& a : direct)
    lst.line(olab + "..." + fixed(m.ATLAB[static_cast<std::size_t>(a.atom)], 6) + blanks(3) + fmt_f(a.dist, 7, 3));

  // The carrier atom C: the bond nearest to an ordinary C-O single bond.
  const Near carrier = nearest_to(bonded, 1.4f);
  const int C = carrier.atom;
  const std::string clab = fixed(m.ATLAB[static_cast<std::size_t>(C)], 6);
  const Vec3 xo_c = m.XO[static_cast<std::size_t>(C)];

  // Acceptors of neighbouring molecules: images under the operations.
  std::vector<Image> images;
  search_acceptor_images(m, ISPEC, LATSYM, NATOM, IO, images);

  std::vector<Contact> contacts;
  for (const Near& a : direct)
    contacts.push_back(
        {fixed(m.ATLAB[static_cast<std::size_t>(a.atom)], 6), a.dist, m.XO[static_cast<std::size_t>(a.atom)]});
  for (const Image& im : images) {
    const std::string label = fixed(im.label, 6);
    contacts.push_back({label, im.dist, to_cartesian(m, im.xf)});
    lst.line(label + blanks(3) + listing_operator_text(im.text).substr(0, 20) + fmt_f(im.dist, 9, 4));
  }
  if (contacts.empty()) {
    lst.line(" There are no contacts suitable for determining the hydrogen coordinates");
    IERR = 1;
    return;
  }

  // Score: the distance stretched by how far C-O...A departs from the
  // tetrahedral angle. The first contact with the smallest |score| wins.
  float best_score = 100.0f;
  float best_angle = 0.0f;
  int best = -1;
  int scored = 0;
  for (std::size_t t = 0; t < contacts.size(); ++t) {
    const Contact& k = contacts[t];
    const float angle = BNDAN(lst, RAD, xo_c, xo_o, k.xo);
    const float deviation = std::fabs(angle - 109.5f);
    const float score = k.dist / std::cos(deviation * 0.01745329f);
    lst.line(clab + "-" + olab + "-" + k.label + blanks(2) + fmt_f(angle, 7, 2));
    lst.line(fmt_f(k.dist, 7, 3) + fmt_f(angle, 9, 2) + fmt_f(deviation, 7, 2) + fmt_f(score, 10, 4));
    if (std::fabs(score) < std::fabs(best_score)) {
      best_score = score;
      best_angle = angle;
      best = static_cast<int>(t);
    }
    ++scored;
  }
  // Only contacts seen almost along the C-O bond (C-O...A near 19.5
  // degrees, where the cosine vanishes) can all miss the starting score.
  if (best < 0) {
    lst.line(" There are no contacts suitable for determining the hydrogen coordinates");
    IERR = 1;
    return;
  }
  const Contact& acceptor = contacts[static_cast<std::size_t>(best)];
  lst.line("Best angle");
  lst.line(fmt_f(carrier.dist, 7, 3) + fmt_f(acceptor.dist, 7, 3) + fmt_f(best_score, 10, 4) + fmt_f(best_angle, 8, 2));
  lst.line("NAN = " + fmt_i(scored, 4));
  ALAB = acceptor.label;
  AX = acceptor.xo;

  // Atoms bonded to C (C-H hydrogens at ordinary distances fall outside).
  std::vector<Near> c_bonded;
  for (int i = 1; i <= NATOM; ++i) {
    if (i == IO) continue;
    const float s = square_distance(m.XO[static_cast<std::size_t>(i)], xo_c);
    if (s > 1.2f && s < 2.6f) c_bonded.push_back({i, std::sqrt(s)});
  }
  if (c_bonded.empty()) {
    lst.line("There is no atom bound to " + clab);
    IERR = 1;
    return;
  }
  lst.line("");
  lst.line("Bonds formed by " + clab);
  for (const Near& n : c_bonded)
    lst.line(clab + "-" + fixed(m.ATLAB[static_cast<std::size_t>(n.atom)], 6) + blanks(3) + fmt_f(n.dist, 7, 3));

  // X fixes the torsion: the hydrogen lies in the half-plane through C-O
  // that holds the acceptor, whichever neighbour of C is taken.
  const Near x_atom = nearest_to(c_bonded, 1.5f);
  const int X = x_atom.atom;
  const Vec3 xo_x = m.XO[static_cast<std::size_t>(X)];
  const float ANG1 = BNDAN(lst, RAD, xo_o, xo_c, xo_x);
  float TOR = 0.0f;
  if (!TORS(RAD, xo_x, xo_c, xo_o, AX, TOR)) TOR = straight_chain_torsion(RAD, xo_x, xo_c, xo_o, AX);

  const std::array<Vec3, 3> QF{m.XF[static_cast<std::size_t>(X)], m.XF[static_cast<std::size_t>(C)],
                               m.XF[static_cast<std::size_t>(IO)]};
  const Internal D{0.0f, x_atom.dist, carrier.dist, DOH};
  const Internal A{0.0f, 0.0f, ANG1, 109.5f};
  const Internal T{0.0f, 0.0f, 0.0f, TOR};
  COORDH(m, RAD, HLAB, QF, D, A, T, HX);
  KB = C;
}

}  // namespace kaprino
