// Neighbours under lattice translations: the images of an atom that are
// hydrogen-bond acceptor candidates near a search centre.
#pragma once

#include <string>
#include <vector>

#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// One image found by the search.
struct Image {
  std::string label;  // the atom's label with its first blank made a double quote
  std::string text;   // 38-character operator text of the whole operation
  Vec3 xf{};          // fractional position, not reduced into the cell
  float dist = 0.0f;  // distance from the search centre XC, angstrom
};

// Tests every operation (geometry/operations.hpp) on the candidate XQ
// around the centre XC and appends the acceptor images to images.
void TRSL(Model& m, int ISPEC, const std::string& LAB, std::vector<Image>& images);

// Tests the single image R XQ + T.
void DSTN(Model& m, int ISPEC, const IMat3& R, const Vec3& T, const std::string& LAB, std::vector<Image>& images);

// The search of a starting position: EQPBRV for LATSYM, XC = XF(IO), then for
// each atom k = 1..NATOM: XQ = XF(k), SHIFT = 0 and TRSL, then SHIFT = each
// centring vector and TRSL again. images is cleared first.
void search_acceptor_images(Model& m, int ISPEC, char LATSYM, int NATOM, int IO, std::vector<Image>& images);

}  // namespace kaprino
