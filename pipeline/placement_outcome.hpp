// What a placement reports of itself: the U-iso of the new hydrogens, the
// groups the chosen method left without hydrogens, the line of a structure
// on the terminal.
#pragma once

#include <string>
#include <vector>

#include "crystal/crystal.hpp"
#include "crystal/placement_result.hpp"

namespace kaprino {

// A U-eq above this (A^2) is no displacement of an atom in a crystal: most
// likely a B value written as a U.
constexpr double kMostPlausibleU = 0.5;

// U-iso of a hydrogen on `oxygen`: 1.5 times its U-eq; 0.05 A^2 when it has
// none, or one no atom can have (a warning in `warnings` says so).
double hydrogen_u_iso(const CrystalAtom& oxygen, std::vector<std::string>& warnings);

// The hydrogens of the group on `oxygen` that the chosen method did not
// place: marked not written, with `why`; the group is listed among the
// structure's unplaced groups.
void leave_unplaced(StructureResult& result, const std::string& oxygen, const std::string& kind,
                    const std::string& why);

// One line (without '\n') on how a structure ended: "N groups placed", the
// groups left without hydrogens and why, or the error.
std::string status_line(const StructureResult& result);

}  // namespace kaprino
