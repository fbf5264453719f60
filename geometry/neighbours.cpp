// Neighbours under lattice translations: the acceptor images of one atom of
// the table around a search centre, under every operation of the search.
#include "geometry/neighbours.hpp"

#include <cmath>  // for std::fabs, std::sqrt

#include "geometry/operations.hpp"
#include "geometry/labels.hpp"
#include "geometry/symmetry.hpp"
#include "model/text.hpp"

namespace kaprino {

namespace {

// Hydrogen-bond acceptor windows: O, N and F up to 3.5 angstrom, the larger
// Cl, S, Br and I up to 3.8 angstrom, both limits excluded.
bool in_acceptor_window(const std::string& SP, float D) {
  if (SP == "O " || SP == "N " || SP == "F ") return D < 3.5f;
  if (SP == "CL" || SP == "S " || SP == "BR" || SP == "I ") return D < 3.8f;
  return false;
}

// The label of an image: the first blank of the six characters becomes a
// double quote (O1 -> O1"), marking an atom that is not at its own position.
std::string image_label(const std::string& label) {
  std::string out = fixed(label, 6);
  const std::size_t blank = out.find(' ');
  if (blank != std::string::npos) out[blank] = '"';
  return out;
}

}  // namespace

void DSTN(Model& m, int ISPEC, const IMat3& R, const Vec3& T, const std::string& LAB, std::vector<Image>& images) {
  const Vec3 Y = image_of(R, T, m.XQ);

  // The species is derived for every image examined, before any test: with
  // a species list that does not know the label, its message comes once per
  // image.
  std::string SP;
  int ierr = 0;
  LABL(m.LSTFILE, fixed(LAB, 6), ISPEC, m.NSPEC, m.SPECTAB, SP, ierr);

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

void TRSL(Model& m, int ISPEC, const std::string& LAB, std::vector<Image>& images) {
  for_each_operation(m, [&](const IMat3& R, const Vec3& T) { DSTN(m, ISPEC, R, T, LAB, images); });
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
