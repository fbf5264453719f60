// Small value types shared by every subsystem: positions, matrices, flags.
// Reals are single precision unless a routine says it works in double.
#pragma once

#include <array>

namespace kaprino {

using Vec3 = std::array<float, 3>;  // x, y, z: index 0, 1, 2
using DVec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;  // m[row][column], both from 0
using IMat3 = std::array<std::array<int, 3>, 3>;

// Degrees per radian as the whole system uses it (single precision).
inline constexpr float RAD_VALUE = 57.29578f;

}  // namespace kaprino
