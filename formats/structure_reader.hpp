// Reading a structure file of either kind a crystallographer has: a CIF, or
// a SHELX .res/.ins, chosen by the file's extension, else by its content.
#pragma once

#include <string>

#include "crystal/crystal.hpp"

namespace kaprino {

// .cif (and .mcif) are CIFs, .res and .ins SHELX files; any other name is
// looked at: a "data_" line makes a CIF, a TITL, CELL, LATT or SFAC line a
// SHELX file. `block` names a CIF data block; a SHELX file has none.
// Throws FileError.
Crystal read_structure(const std::string& path, const std::string& block = "");

}  // namespace kaprino
