// Whether a unit cell can hold a structure.
#include "crystal/cell_height.hpp"

#include <cstdio>  // for snprintf

namespace kaprino {

std::optional<std::string> cell_height_fault(const gemmi::UnitCell& cell) {
  const double heights[3] = {1.0 / cell.ar, 1.0 / cell.br, 1.0 / cell.cr};
  for (double h : heights) {
    if (h >= kSmallestCellHeight) continue;  // also false for a height that is not a number
    char text[96];
    std::snprintf(text, sizeof text, "the cell is too flat to hold a structure: a height of %.3g A", h);
    return std::string(text);
  }
  return std::nullopt;
}

}  // namespace kaprino
