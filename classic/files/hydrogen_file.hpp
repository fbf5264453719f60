// The hydrogen atom file hatoms.out: one SHELX atom line per placed
// hydrogen, written in one piece.
#pragma once

#include <string>
#include <vector>

#include "classic/model/types.hpp"

namespace kaprino {

// SHELX atom line: label, blank, the scattering-factor number in one column,
// blanks, x, y, z as F9.5, occupation 11.00 and U 0.05 as F6.2. The water
// lines have one blank fewer before the coordinates than the hydroxyl lines.
enum class HydrogenLine { hydroxyl, water };
std::string shelx_atom_line(const std::string& label, int HSFAC, const Vec3& xf, HydrogenLine kind);

// An output file that cannot be written (exit status 2, like bad input).
struct OutputError {
  std::string file;
  std::string reason;
};

// Writes the hydrogen atom file "hatoms.out" in the folder of the run in one
// piece, replacing an earlier one: the file is complete or not there at all.
// Throws OutputError when it cannot.
void write_hydrogen_file(const std::string& folder, const std::vector<std::string>& lines);

}  // namespace kaprino
