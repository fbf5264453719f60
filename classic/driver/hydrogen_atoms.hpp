// The placed hydrogen atoms: their rows in the atom table, their coordinate
// lines and the group banners of the listing.
#pragma once

#include <string>

#include "classic/model/run_values.hpp"
#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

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

// The starting and the refined position of a hydrogen, recorded for the
// run's caller where the listing prints them.
void record_start(Model& m, const std::string& label, const Vec3& xf);
void record_final(Model& m, int h);

// The banner box of a group: "* HYDROXYL " or "* WATER    " with the label.
void write_group_banner(Model& m, const std::string& title, const std::string& label);

}  // namespace kaprino
