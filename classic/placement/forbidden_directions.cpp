// Forbidden directions of a water oxygen: trial hydrogens towards each
// contact, tested against every atom and its images.
#include "classic/placement/forbidden_directions.hpp"

#include <cstddef>  // for std::size_t
#include <utility>  // for std::move

#include "classic/geometry/clash_search.hpp"
#include "classic/geometry/symmetry.hpp"
#include "classic/placement/water_geometry.hpp"

namespace kaprino {

namespace {

// Closest approach of a trial hydrogen to another atom.
constexpr float kClash = 2.4f;

// True when a hydrogen on the line from the oxygen towards contact c would
// clash with some atom of the table or one of its images.
bool is_forbidden(Model& m, int NATOM, int IO, float DOH, const WaterContact& c) {
  const std::size_t io = static_cast<std::size_t>(IO);
  PointTable3 P{m.XO[io], c.xo, Vec3{}};
  Vec3 Hf{}, Ht{};
  HCOO(m, DOH, P, Hf, Ht);
  for (int k = 1; k <= NATOM; ++k) {
    if (k == IO) continue;
    const std::size_t row = static_cast<std::size_t>(k);
    // The acceptor never forbids its own direction: an atom of the table
    // that is the contact is passed over by its label; the image that sits
    // on the contact position is passed over inside the image search.
    if (m.ATLAB[row] == c.label) continue;
    if (true_distance(Ht, m.XO[row]) < kClash) return true;
    int hit = 0;
    m.SHIFT = Vec3{0.0f, 0.0f, 0.0f};
    TRS1(m, Hf, m.XF[row], c.xf, hit);
    if (hit == 1) return true;
    for (int j = 1; j <= m.NCENT; ++j) {
      m.SHIFT = m.CENT[static_cast<std::size_t>(j)];
      TRS1(m, Hf, m.XF[row], c.xf, hit);
      if (hit == 1) return true;
    }
  }
  return false;
}

}  // namespace

void FRBDR(Model& m, char LATSYM, int NATOM, int IO, float DOH, WaterContactList& contacts) {
  EQPBRV(m, LATSYM);
  WaterContactList survivors;
  survivors.reserve(contacts.size());
  for (const WaterContact& c : contacts)
    if (!is_forbidden(m, NATOM, IO, DOH, c)) survivors.push_back(c);
  contacts = std::move(survivors);
}

}  // namespace kaprino
