// Bonded neighbours: which atoms are covalently bonded, from the covalent
// radii plus a tolerance of 0.5 angstrom.
#include "classic/geometry/bonds.hpp"

#include <cmath>  // for std::sqrt

#include "classic/geometry/elements.hpp"
#include "classic/model/fortran_format.hpp"

namespace kaprino {

void BONDI(Model& m, int NATOM) {
  // The neighbour table has a row for every atom row.
  m.ensure_rows(NATOM);
  for (int i = 1; i <= NATOM; ++i) {
    const auto ii = static_cast<std::size_t>(i);
    int n = 0;
    for (int j = 1; j <= NATOM; ++j) {
      const auto jj = static_cast<std::size_t>(j);
      const Vec3& a = m.XO[ii];
      const Vec3& b = m.XO[jj];
      const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
      const float s = (dx * dx + dy * dy) + dz * dz;
      // The atom itself, and an atom at the same place, is no neighbour.
      if (s < 0.001f) continue;
      const float d = s > 0.01f ? std::sqrt(s) : s;
      if (m.ATSPEC[ii] == "H " && m.ATSPEC[jj] == "H ") continue;
      const int ri = covalent_radius(m.ATSPEC[ii]);
      const int rj = ri < 0 ? -1 : covalent_radius(m.ATSPEC[jj]);
      if (ri < 0 || rj < 0) {
        m.LSTFILE.line(pad_record(" There is something wrong with the atom symbols ", 255));
        m.LSTFILE.line(pad_record(" Check the atom labels", 255));
        m.LSTFILE.line(" ");
        continue;
      }
      const float limit = static_cast<float>(ri + rj) / 100.0f + 0.5f;
      if (d <= limit) {
        ++n;
        // Neighbours beyond the eighth are counted, not stored.
        if (n <= Model::kBondSlots) m.BONDTB[ii][static_cast<std::size_t>(n - 1)] = j;
      }
    }
  }
}

}  // namespace kaprino
