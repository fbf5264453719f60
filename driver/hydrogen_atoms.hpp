// The placed hydrogen atoms: their rows in the atom table, their coordinate
// lines in the listing and the SHELX atom lines of the hydrogen atom file.
#pragma once

#include <string>
#include <vector>

#include "driver/run_values.hpp"
#include "model/structure_model.hpp"
#include "model/types.hpp"

namespace kaprino {

// Appends a hydrogen atom bonded to the oxygen atom `oxygen` as row NATOM + 1
// (v.NATOM grows): label, fractional and Cartesian position, charge. The
// oxygen's bonded-neighbour row gets the new atom in its first empty slot
// (nothing when all eight are taken); the new row holds the oxygen in slot 1.
// Returns the new atom number.
int append_hydrogen(Model& m, RunValues& v, int oxygen, const std::string& label, const Vec3& xf, const Vec3& xo,
                    float charge);

// Re-derives the species of atoms 1..NATOM from their labels.
void derive_species(Model& m, const RunValues& v);

// Listing line of a coordinate list: label, three blanks, x, y, z as F9.5.
std::string coordinate_line(const std::string& label, const Vec3& xf);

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

// Writes the hydrogen atom file "hatoms.out" in the working directory in one
// piece, replacing an earlier one: the file is complete or not there at all.
// Throws OutputError when it cannot.
void write_hydrogen_file(const std::vector<std::string>& lines);

// The banner box of a group: "* HYDROXYL " or "* WATER    " with the label.
void write_group_banner(Model& m, const std::string& title, const std::string& label);

}  // namespace kaprino
