// Water geometry: a hydrogen on the line from a water oxygen towards an
// acceptor, and the pair of water hydrogens that encloses 107.7 degrees.
#pragma once

#include <array>

#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// Three Cartesian points handed to a construction as one table.
using PointTable3 = std::array<Vec3, 3>;

// The plain distance |a - b|: the square root of the summed squares, with no
// short-vector rule, since the water constructions need the true length also
// for points close together.
float true_distance(const Vec3& a, const Vec3& b);

// P[0] the oxygen, P[1] the target (an acceptor): P[2] and HO become the
// point at the distance DOH from the oxygen on the line towards the target,
// HF its fractional coordinates (ORTINV). A target on the oxygen gives no
// direction: DegenerateGeometry.
void HCOO(const Model& m, float DOH, PointTable3& P, Vec3& HF, Vec3& HO);

// P = (first provisional point, oxygen, second provisional point): the two
// water hydrogens at the distance DOH from the oxygen, in the plane of the
// points, turned so that they enclose 107.7 degrees about the bisector when
// the provisional points are equally far from the oxygen. HF (fractional)
// and HO (Cartesian), row k for provisional point k. Returns false, and
// leaves HF and HO alone, when the construction meets a zero length: the
// provisional points coincide, or a turning point falls on the oxygen (the
// directions are exactly opposite).
bool WATANG(const Model& m, float RAD, float DOH, const PointTable3& P, std::array<Vec3, 2>& HF,
            std::array<Vec3, 2>& HO);

}  // namespace kaprino
