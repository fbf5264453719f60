// Water starting positions: the acceptor contacts of a water oxygen, the
// choice of the acceptor pair and the two hydrogens pointed at it.
#include "classic/placement/water_start.hpp"

#include <cmath>    // for std::fabs, std::cos on floats
#include <cstddef>  // for std::size_t
#include <utility>  // for std::swap
#include <vector>

#include "classic/geometry/cell.hpp"
#include "classic/geometry/neighbours.hpp"
#include "classic/geometry/symmetry.hpp"
#include "classic/geometry/vector_geometry.hpp"
#include "classic/model/fortran_format.hpp"
#include "classic/model/run_stop.hpp"
#include "classic/model/text.hpp"
#include "classic/placement/forbidden_directions.hpp"
#include "classic/placement/water_geometry.hpp"

namespace kaprino {

namespace {

// Acceptor windows of a direct contact, angstrom (strict limits).
constexpr float kNearWindow = 3.5f;  // O, N, F
constexpr float kFarWindow = 3.8f;   // CL, S, BR, I
// Closer than this an atom is not a contact but a second copy of the oxygen
// (a split or doubly entered site); it gives no direction to point at.
constexpr float kCoincident = 0.1f;

constexpr float kTetrahedral = 109.5f;
constexpr float kDegreesToRadians = 0.01745329f;
constexpr float kNoScore = 100.0f;
constexpr float kWindowLow = 70.0f;
constexpr float kWindowHigh = 150.0f;
constexpr float kSameSum = 0.5f;

// The operator text of an atom of the table, found without symmetry.
std::string identity_text() { return fixed(" x,y,z", 38); }

bool is_near_acceptor(const std::string& sp) { return sp == "O " || sp == "N " || sp == "F "; }
bool is_far_acceptor(const std::string& sp) { return sp == "CL" || sp == "S " || sp == "BR" || sp == "I "; }

// The distance that enters a pair score: a halogen acceptor has a larger
// radius and counts as nearer. Only the label's first two characters are
// read, so an iodine must not be confused with an indium or iridium label.
float effective_distance(const WaterContact& c) {
  const std::string l = fixed(c.label, 2);
  float d = c.dist;
  if (l == "CL")
    d = d - 0.4f;
  else if (l == "BR")
    d = d - 0.6f;
  else if (l[0] == 'I' && l[1] != 'N' && l[1] != 'R')
    d = d - 0.75f;
  return d;
}

std::string contact_row(const WaterContact& c, const char* gap, int width) {
  return fixed(c.label, 6) + gap + fixed(c.text, 20) + fmt_f(c.dist, width, 3);
}

// The two-line message for a water molecule that cannot be given
// hydrogens, and the stop.
[[noreturn]] void stop_unplaceable(Listing& lst, const std::string& olab) {
  lst.line("It is not possible to locate the hydrogens of water " + olab);
  lst.line("Change your input data omitting it");
  throw RunStop{};
}

struct PairChoice {
  bool found = false;
  std::size_t i = 0, j = 1;
};

// Scores every pair of contacts by its distances and by the deviation of its
// angle at the oxygen from the tetrahedral angle. The best pair is taken only
// when some pair angle lies within 70..150 degrees.
PairChoice evaluate_pairs(Model& m, float RAD, const Vec3& xo, const std::string& olab,
                          const WaterContactList& contacts) {
  Listing& lst = m.LSTFILE;
  lst.line("Angles:");
  const std::size_t n = contacts.size();
  PairChoice best;
  float best_score = kNoScore;
  float best_angle = 0.0f;
  std::vector<float> angles;  // the pair table; grows as needed
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const WaterContact& ci = contacts[i];
      const WaterContact& cj = contacts[j];
      const float A = BNDAN(lst, RAD, ci.xo, xo, cj.xo);
      lst.line(fixed(ci.label, 6) + "-" + olab + "-" + fixed(cj.label, 6) + "  " + fmt_f(A, 7, 2));
      const float di = effective_distance(ci);
      const float dj = effective_distance(cj);
      const float e = std::fabs(A - kTetrahedral);
      const float c = std::cos(e * kDegreesToRadians);
      const float s = (di + dj) / c;
      lst.line(fmt_f(di, 7, 3) + fmt_f(dj, 7, 3) + fmt_f(e, 6, 2) + fmt_f(c, 10, 4) + fmt_f(s, 10, 4));
      if (std::fabs(s) < std::fabs(best_score)) {
        best_score = s;
        best.i = i;
        best.j = j;
        best_angle = A;
      }
      angles.push_back(A);
    }
  }
  std::size_t outside = 0;
  for (float A : angles)
    if (A < kWindowLow || A > kWindowHigh) ++outside;
  if (outside == angles.size()) return best;  // not found: the fallback decides

  best.found = true;
  lst.line("Best angle:");
  lst.line(fmt_f(contacts[best.i].dist, 7, 3) + fmt_f(contacts[best.j].dist, 7, 3) + fmt_f(best_score, 10, 4) +
           fmt_f(best_angle, 8, 2));
  lst.line("Number of angles (NAN) = " + fmt_i(static_cast<long long>(angles.size()), 4));
  return best;
}

// The fallback's order: by increasing distance, n passes of neighbour swaps
// on strictly smaller distances, so that equal distances keep their order.
void sort_by_distance(WaterContactList& contacts) {
  const std::size_t n = contacts.size();
  for (std::size_t pass = 0; pass < n; ++pass)
    for (std::size_t k = 0; k + 1 < n; ++k)
      if (contacts[k + 1].dist < contacts[k].dist) std::swap(contacts[k], contacts[k + 1]);
}

// The fallback's filter: a contact whose fractional coordinates add up to
// within 0.5 of those of an earlier contact is removed. Every earlier
// contact takes part, also one that is itself removed, so a run of close
// sums keeps only its first member.
void drop_close_sums(WaterContactList& contacts) {
  const std::size_t n = contacts.size();
  std::vector<float> sum(n);
  for (std::size_t k = 0; k < n; ++k) sum[k] = (contacts[k].xf[0] + contacts[k].xf[1]) + contacts[k].xf[2];
  std::vector<bool> marked(n, false);
  for (std::size_t i = 0; i + 1 < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (std::fabs(sum[j] - sum[i]) <= kSameSum) marked[j] = true;
  WaterContactList kept;  // grows as needed
  for (std::size_t k = 0; k < n; ++k)
    if (!marked[k]) kept.push_back(contacts[k]);
  contacts = std::move(kept);
}

}  // namespace

void STARTW(Model& m, int ISPEC, char LATSYM, float RAD, int NATOM, float /*HBFAC*/, float DOH, int IO,
            const std::string& /*OLAB*/, std::array<std::string, 2>& ALAB, std::array<Vec3, 2>& AF,
            std::array<Vec3, 2>& AO, std::array<std::string, 3>& HLAB, std::array<Vec3, 2>& HF, std::array<Vec3, 2>& HO,
            int& IERR) {
  Listing& lst = m.LSTFILE;
  const std::size_t io = static_cast<std::size_t>(IO);
  const std::string olab = fixed(m.ATLAB[io], 6);
  const Vec3 xo = m.XO[io];

  // Atoms of the table near the oxygen, without symmetry.
  struct Direct {
    int k;
    float d;
  };
  std::vector<Direct> direct;  // grows as needed
  for (int k = 1; k <= NATOM; ++k) {
    if (k == IO) continue;
    const std::size_t row = static_cast<std::size_t>(k);
    const float D = true_distance(m.XO[row], xo);
    if (!(D < kFarWindow) || D < kCoincident) continue;
    const std::string& sp = m.ATSPEC[row];
    if ((is_near_acceptor(sp) && D < kNearWindow) || is_far_acceptor(sp)) direct.push_back(Direct{k, D});
  }

  // Images of every atom, the oxygen's own included, under the symmetry.
  std::vector<Image> images;
  search_acceptor_images(m, ISPEC, LATSYM, NATOM, IO, images);

  // One contact list: the direct contacts first, then the images.
  WaterContactList contacts;
  contacts.reserve(direct.size() + images.size());
  for (const Direct& d : direct) {
    const std::size_t row = static_cast<std::size_t>(d.k);
    contacts.push_back(WaterContact{fixed(m.ATLAB[row], 6), identity_text(), d.d, m.XF[row], m.XO[row]});
  }
  for (const Image& im : images)
    contacts.push_back(
        WaterContact{fixed(im.label, 6), listing_operator_text(im.text), im.dist, im.xf, to_cartesian(m, im.xf)});
  const WaterContactList saved = contacts;

  lst.line("Atomic contacts, (NS2) = " + fmt_i(static_cast<long long>(contacts.size()), 3));
  for (const WaterContact& c : contacts)
    lst.line(olab + "..." + fixed(c.label, 6) + " " + fixed(c.text, 20) + fmt_f(c.dist, 9, 3));
  if (contacts.size() < 2) {
    lst.line(" There are no contacts suitable for determining the hydrogens coordinates");
    IERR = 1;
    return;
  }

  if (contacts.size() >= 3) {
    FRBDR(m, LATSYM, NATOM, IO, DOH, contacts);
    lst.line("Number of contacts after elimination of forbidden directions:" +
             fmt_i(static_cast<long long>(contacts.size()), 3));
    for (const WaterContact& c : contacts) lst.line(contact_row(c, "", 7));
  }

  // The choice of the acceptor pair. When the elimination, or the fallback
  // on the shortened list, leaves fewer than two contacts, the list as it
  // was before the elimination is used again, once.
  int retry = 0;
  std::size_t first = 0, second = 1;
  for (;;) {
    if (contacts.size() < 2) contacts = saved;
    lst.line("Total number of contacts (NS2) =" + fmt_i(static_cast<long long>(contacts.size()), 2));
    for (const WaterContact& c : contacts) lst.line(contact_row(c, " ", 7));
    if (contacts.size() == 2) break;

    const PairChoice pair = evaluate_pairs(m, RAD, xo, olab, contacts);
    if (pair.found) {
      first = pair.i;
      second = pair.j;
      break;
    }

    // No pair angle near the tetrahedral one: the two nearest contacts that
    // lie in clearly different directions.
    sort_by_distance(contacts);
    drop_close_sums(contacts);
    if (contacts.size() < 2 && retry == 0) {
      retry = 1;
      continue;
    }
    lst.line("Distances from " + olab);
    for (const WaterContact& c : contacts) lst.line(contact_row(c, "", 7));
    if (contacts.size() < 2) stop_unplaceable(lst, olab);
    break;
  }

  const std::array<const WaterContact*, 2> acceptor{&contacts[first], &contacts[second]};
  for (std::size_t k = 0; k < 2; ++k) {
    ALAB[k] = fixed(acceptor[k]->label, 6);
    AF[k] = acceptor[k]->xf;
    AO[k] = acceptor[k]->xo;
  }
  for (std::size_t k = 0; k < 2; ++k)
    lst.line(ALAB[k] + "   " + fmt_f(AF[k][0], 8, 4) + fmt_f(AF[k][1], 8, 4) + fmt_f(AF[k][2], 8, 4));
  lst.line("");

  const std::string stem = olab.substr(0, 4);
  const std::string h1 = "H1" + stem;
  const std::string h2 = "H2" + stem;
  for (std::size_t k = 0; k < 2; ++k) {
    PointTable3 P{xo, AO[k], Vec3{}};
    HCOO(m, DOH, P, HF[k], HO[k]);
  }
  HLAB = {h1, olab, h2};
  // The provisional hydrogens point straight at the acceptors; the pair is
  // then opened or closed to the H-O-H angle of water.
  const PointTable3 P{HO[0], xo, HO[1]};
  if (!WATANG(m, RAD, DOH, P, HF, HO)) stop_unplaceable(lst, olab);
}

}  // namespace kaprino
