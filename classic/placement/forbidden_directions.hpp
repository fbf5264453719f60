// Forbidden directions of a water oxygen: the acceptor contacts towards which
// a hydrogen would come closer than 2.4 angstrom to another atom or image.
#pragma once

#include <string>
#include <vector>

#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// One acceptor contact of a water oxygen: an atom of the table or an image
// of one under the crystal symmetry.
struct WaterContact {
  std::string label;  // 6 characters; an image carries a double quote for the label's first blank
  std::string text;   // 38-character operator text; " x,y,z" for an atom of the table
  float dist = 0.0f;  // O...contact distance, angstrom
  Vec3 xf{};          // fractional position
  Vec3 xo{};          // Cartesian position, angstrom
};

// The contact list of a water oxygen, in the order found; its size is the
// contact count. It grows as needed.
using WaterContactList = std::vector<WaterContact>;

// Removes from the contacts of the water oxygen IO every contact whose trial
// hydrogen (HCOO, at DOH from the oxygen) lies closer than 2.4 angstrom to
// an atom of the table or to any image of one (TRS1 with SHIFT = 0 and each
// centring translation of LATSYM). The oxygen itself and the atoms that
// carry the contact's label are not examined. Survivors keep their order.
// Rebuilds the operators (EQPBRV) and leaves SHIFT at its last setting.
void FRBDR(Model& m, char LATSYM, int NATOM, int IO, float DOH, WaterContactList& contacts);

}  // namespace kaprino
