// Hydrogen-bond parameters: the distances and angles of one donor-hydrogen-
// acceptor triple, listed or returned.
#pragma once

#include <array>
#include <string>

#include "classic/model/listing.hpp"
#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// D-H, D...A, H...A distances and D-H...A, H-D...A, H...A...D angles.
struct HBGEOM {
  std::array<float, 3> dist{};
  std::array<float, 3> ang{};
};

// Writes the six lines of the bond from donor atom ID through hydrogen atom
// IH to the acceptor ALAB at AX (Cartesian), and an empty line.
void HBPAR(Model& m, float RAD, int ID, int IH, const std::string& ALAB, const Vec3& AX);

// The same six values for the points (D, H, A) without listing them; F is
// set to 57.29578.
void HBPAR1(Listing& lst, float& F, const std::array<Vec3, 3>& P, HBGEOM& g);

}  // namespace kaprino
