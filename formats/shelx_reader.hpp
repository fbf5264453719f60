// Reading a SHELX instruction file (.res or .ins) into the front end's
// crystal: cell, symmetry from LATT and SYMM, atoms with free variables resolved.
#pragma once

#include <string>

#include "crystal/crystal.hpp"

namespace kaprino {

// Throws FileError naming the file, the line and what is wrong.
Crystal read_shelx(const std::string& path);

// The same on the text of a SHELX file held in memory; `name` stands for the
// file in messages and gives the structure's name when it has no TITL.
Crystal read_shelx_text(const std::string& text, const std::string& name);

}  // namespace kaprino
