// Whether a unit cell can hold a structure: a cell whose angles leave almost
// no volume passes the angle checks but turns every distance into infinity.
#pragma once

#include <optional>
#include <string>

#include <gemmi/unitcell.hpp>  // for UnitCell

namespace kaprino {

// The smallest distance between neighbouring lattice planes a cell may have
// (angstrom): no crystal of atoms has one below this.
inline constexpr double kSmallestCellHeight = 1.0;

// Nothing when each of the cell's three heights (the distances between its
// lattice planes, 1/a*, 1/b*, 1/c*) is at least kSmallestCellHeight;
// otherwise what is wrong, naming the height.
std::optional<std::string> cell_height_fault(const gemmi::UnitCell& cell);

}  // namespace kaprino
