// Hydrogen-bond table: every acceptor image that meets the hydrogen-bond
// limits for each hydrogen atom of the final structure.
#include "classic/hbond/hbond_table.hpp"

#include <algorithm>  // for std::min
#include <cmath>      // for std::sqrt

#include "classic/geometry/cell.hpp"
#include "classic/geometry/operation_window.hpp"
#include "classic/geometry/search_mode.hpp"
#include "classic/geometry/symmetry.hpp"
#include "classic/hbond/hbond_parameters.hpp"
#include "classic/model/fortran_format.hpp"
#include "classic/model/text.hpp"

namespace kaprino {
namespace {

// The window of the plain H to acceptor-image distance, both ends included.
constexpr float kShortestContact = 1.5f;
constexpr float kLongestContact = 4.0f;

bool is_acceptor(const std::string& sp) {
  return sp == "O " || sp == "N " || sp == "F " || sp == "CL" || sp == "BR" || sp == "I " || sp == "S ";
}

// The distance and angle limits of a hydrogen bond, tested in this order;
// every limit includes its end value.
bool meets_limits(const HBGEOM& g, const std::string& donor_sp, const std::string& acceptor_sp) {
  const float dh = g.dist[0], ha = g.dist[2];
  if (!(g.ang[0] >= 90.0f)) return false;
  if (!(dh <= 1.2f)) return false;
  if (!(ha <= 4.0f)) return false;
  // A C-H donor makes only short hydrogen bonds, whatever the acceptor.
  if (donor_sp == "C " && !(ha <= 2.5f)) return false;
  if ((acceptor_sp == "S " || acceptor_sp == "CL") && !(ha <= 3.05f)) return false;
  if (acceptor_sp == "BR" && !(ha <= 3.15f)) return false;
  if (acceptor_sp == "I " && !(ha <= 3.35f)) return false;
  if ((acceptor_sp == "O " || acceptor_sp == "N " || acceptor_sp == "F ") && !(ha <= 2.7f)) return false;
  return true;
}

}  // namespace

void HDRB(Model& m, int NATOM, const std::vector<DonorPair>& HDLIST) {
  for (const DonorPair& pair : HDLIST) {
    const int h = pair[0], donor = pair[1];
    // An H atom with no bonded atom has no D-H bond to measure.
    if (donor == 0) continue;
    const Vec3 xh = m.XO[static_cast<std::size_t>(h)];
    const Vec3 xd = m.XO[static_cast<std::size_t>(donor)];
    const std::string& donor_sp = m.ATSPEC[static_cast<std::size_t>(donor)];
    const std::string donor_lab = fixed(m.ATLAB[static_cast<std::size_t>(donor)], 6);
    const std::string h_lab = fixed(m.ATLAB[static_cast<std::size_t>(h)], 6);

    // Only images within the first distance test of the H can give a bond;
    // an unbounded reach visits every operation.
    const OperationWindow window(
        m, search_mode() == SearchMode::windowed ? cartesian_reach(m, xh, kLongestContact) : SearchReach{});

    for (int a = 1; a <= NATOM; ++a) {
      const auto ia = static_cast<std::size_t>(a);
      const std::string& acceptor_sp = m.ATSPEC[ia];
      if (!is_acceptor(acceptor_sp)) continue;
      const Vec3 xf = m.XF[ia];
      const std::string acceptor_lab = fixed(m.ATLAB[ia], 6);

      // Every image is listed as often as it is generated: the identity and
      // repeated images included.
      const auto test_image = [&](const IMat3& M, const Vec3& V) {
        const Vec3 y = image_of(M, V, xf);
        const Vec3 z = to_cartesian(m, y);
        const float dx = xh[0] - z[0], dy = xh[1] - z[1], dz = xh[2] - z[2];
        const float d = std::sqrt((dx * dx + dy * dy) + dz * dz);
        // First the plain H to image distance: this also drops the donor
        // itself, about 1 angstrom from its H.
        if (!(d >= kShortestContact && d <= kLongestContact)) return;

        float F = 0.0f;
        HBGEOM g;
        HBPAR1(m.LSTFILE, F, {xd, xh, z}, g);
        if (!meets_limits(g, donor_sp, acceptor_sp)) return;

        m.LSTFILE.line(donor_lab + "-" + h_lab + "..." + acceptor_lab +                           //
                       fmt_f(g.dist[0], 6, 3) + blanks(3) + fmt_f(g.dist[1], 6, 3) + blanks(3) +  //
                       fmt_f(g.dist[2], 6, 3) + blanks(3) +                                       //
                       fmt_f(g.ang[0], 7, 2) + blanks(1) + fmt_f(g.ang[1], 7, 2) + blanks(1) +    //
                       fmt_f(g.ang[2], 7, 2) + blanks(1));
        const std::string operator_text = listing_operator_text(EQPDEC(M, V));
        m.LSTFILE.line(acceptor_lab + "at " + operator_text);
        m.LSTFILE.line("");
        const std::string op = trimmed(operator_text);
        m.record.hbonds.push_back({trimmed(donor_lab), trimmed(h_lab), trimmed(acceptor_lab), g.dist[0], g.dist[1],
                                   g.dist[2], g.ang[0], op.substr(std::min(op.size(), op.find_first_not_of(' ')))});
      };
      window.for_each(xf, test_image);
    }
  }
}

}  // namespace kaprino
