// Reading a SHELX instruction file (.res or .ins) into the front end's
// crystal: cell, symmetry from LATT and SYMM, atoms with free variables resolved.
#pragma once

#include <string>

#include "crystal/crystal.hpp"

namespace kaprino {

// Throws FileError naming the file, the line and what is wrong.
Crystal read_shelx(const std::string& path);

}  // namespace kaprino
