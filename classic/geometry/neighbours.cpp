// Neighbours under lattice translations: the acceptor images of one atom of
// the table around a search centre, under every operation of the search.
#include "classic/geometry/neighbours.hpp"

#include <cmath>  // for std::fabs, std::sqrt

#include "classic/geometry/labels.hpp"
#include "classic/geometry/operation_window.hpp"
#include "classic/geometry/search_mode.hpp"
#include "classic/geometry/symmetry.hpp"
#include "classic/model/text.hpp"

namespace kaprino {

namespace {

// Hydrogen-bond acceptor windows: O, N and F up to 3.5 angstrom, the larger
// Cl, S, Br and I up to 3.8 angstrom, both limits excluded; 0 for a species
// that is no acceptor.
float acceptor_window(const std::string& SP) {
  if (SP == "O " || SP == "N " || SP == "F ") return 3.5f;
  if (SP == "CL" || SP == "S " || SP == "BR" || SP == "I ") return 3.8f;
  return 0.0f;
}

bool in_acceptor_window(const std::string& SP, float D) { return D < acceptor_window(SP); }

// The label of an image: the first blank of the six characters becomes a
// double quote (O1 -> O1"), marking an atom that is not at its own position.
std::string image_label(const std::string& label) {
  std::string out = fixed(label, 6);
  const std::size_t blank = out.find(' ');
  if (blank != std::string::npos) out[blank] = '"';
  return out;
}

// The tests of DSTN after the species: the image R XQ + T of the candidate
// of species SP is appended when it is an acceptor within its window.
void test_acceptor_image(Model& m, const std::string& SP, const IMat3& R, const Vec3& T, const std::string& LAB,
                         std::vector<Image>& images) {
  const Vec3 Y = image_of(R, T, m.XQ);

  // The candidate itself: the identity, or an operation that leaves an atom
  // on a special position in place.
  if (std::fabs(Y[0] - m.XQ[0]) <= 1e-4f && std::fabs(Y[1] - m.XQ[1]) <= 1e-4f && std::fabs(Y[2] - m.XQ[2]) <= 1e-4f)
    return;

  const Vec3 d = cell_difference(m, m.XC, Y);
  const float s = axis_sum_of_squares(d);
  if (s < 0.01f) return;  // on the centre itself
  const float D = std::sqrt(metric_square(m, d, s));
  if (D > 3.8f) return;
  if (!in_acceptor_window(SP, D)) return;

  Image image;
  image.label = image_label(LAB);
  image.text = EQPDEC(R, T);
  image.xf = Y;
  image.dist = D;
  images.push_back(image);
}

}  // namespace

void DSTN(Model& m, int ISPEC, const IMat3& R, const Vec3& T, const std::string& LAB, std::vector<Image>& images) {
  // The species is derived for every image examined, before any test: with
  // a species list that does not know the label, its message comes once per
  // image.
  std::string SP;
  int ierr = 0;
  LABL(m.LSTFILE, LAB, ISPEC, m.NSPEC, m.SPECTAB, SP, ierr);
  test_acceptor_image(m, SP, R, T, LAB, images);
}

void TRSL(Model& m, int ISPEC, const std::string& LAB, std::vector<Image>& images) {
  if (search_mode() == SearchMode::exhaustive) {
    for_each_operation(m, [&](const IMat3& R, const Vec3& T) { DSTN(m, ISPEC, R, T, LAB, images); });
    return;
  }
  // Every image examined derives the same species from the same label, and
  // writes the same message when the species list does not know it: the
  // species is derived once and the message repeated for each image.
  const long long examined = operation_count(m);
  if (examined == 0) return;
  std::string SP;
  int ierr = 0;
  LABL(m.LSTFILE, LAB, ISPEC, m.NSPEC, m.SPECTAB, SP, ierr);
  if (ierr != 0)
    for (long long k = 1; k < examined; ++k) LABL(m.LSTFILE, LAB, ISPEC, m.NSPEC, m.SPECTAB, SP, ierr);

  // Only acceptors are listed, and only within their window.
  const float window = acceptor_window(SP);
  if (window == 0.0f) return;
  const SearchReach reach = metric_reach(m, m.XC, window);
  for_each_operation_within(m, m.XQ, reach,
                            [&](const IMat3& R, const Vec3& T) { test_acceptor_image(m, SP, R, T, LAB, images); });
}

void search_acceptor_images(Model& m, int ISPEC, char LATSYM, int NATOM, int IO, std::vector<Image>& images) {
  images.clear();
  EQPBRV(m, LATSYM);
  m.XC = m.XF[static_cast<std::size_t>(IO)];
  for (int k = 1; k <= NATOM; ++k) {
    const std::size_t row = static_cast<std::size_t>(k);
    m.XQ = m.XF[row];
    m.SHIFT = Vec3{};
    TRSL(m, ISPEC, m.ATLAB[row], images);
    for (int c = 1; c <= m.NCENT; ++c) {
      m.SHIFT = m.CENT[static_cast<std::size_t>(c)];
      TRSL(m, ISPEC, m.ATLAB[row], images);
    }
  }
}

}  // namespace kaprino
