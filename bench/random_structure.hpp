// Random structures for the comparison of the windowed and the exhaustive
// searches: every lattice type, both ICENTR values, NCELL 0 to 3, oblique
// cells, atoms on special positions and far outside the cell.
#pragma once

#include "bench/classic_input.hpp"

namespace kaprino::bench {

// The structure of one seed: hydroxyl or water groups with acceptors around
// them, some further atoms, and operators from a small pool.
ClassicInput random_structure(unsigned seed);

}  // namespace kaprino::bench
