// The short table of the new hydrogens printed on the terminal after a run:
// one line per hydrogen, the bond the written method found and how far the
// two methods lie apart.
#pragma once

#include <string>

#include "crystal/placement_result.hpp"

namespace kaprino {

// Plain text in aligned columns (O, H, acceptor with its symmetry code,
// H...A, D...A, D-H...A, the angle between the methods), a header line, a
// line of units and notes; each line ends in '\n'. A failed structure gives
// one line with its error; one without new hydrogens, a line saying so.
std::string summary_table(const StructureResult& s);

}  // namespace kaprino
