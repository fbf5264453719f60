// The bounds that keep a classic run small: the images its searches go
// through, the atoms crowded around one atom, and the messages repeated
// for every image or pair. An input beyond them is an input error.
#pragma once

#include "classic/files/input_error.hpp"
#include "classic/files/record_file.hpp"
#include "classic/files/run_files.hpp"
#include "classic/model/run_values.hpp"
#include "classic/model/structure_model.hpp"

namespace kaprino {

// Every search goes through atoms x operations x (2 NCELL + 1)^3 images at
// most (the operations: each operator with each centring translation, and
// inverted when ICENTR is -1); the windows of the searches pass over most,
// but a cell too oblique for them examines all.
inline constexpr long long kMostSearchedImages = 2000000;
// atoms x operations: the cost of a search before any translation.
inline constexpr long long kMostAtomOperations = 50000;
// A label the species list does not know is reported twice for every image
// of it a search examines.
inline constexpr long long kMostUnlistedImages = 1000;
// A species the element table does not know is reported for every pair of
// atoms the bond search meets it in.
inline constexpr long long kMostUnknownSpeciesPairs = 20000;
// Atoms and images within kCrowdRadius of a hydrogen atom of the structure
// (the hydrogen-bond table lists its acceptors) or of the oxygen of a group
// (a new hydrogen within 1.5 A of it then finds all of them within the 4 A
// of its contact set, whose capacity of 500 is never passed). Real
// structures have fewer than 150.
inline constexpr double kCrowdRadius = 5.5;
inline constexpr long long kMostCrowd = 500;
// The water start lists and weighs every pair of the acceptors within
// 3.8 A of each water oxygen: the sum over the water oxygens of the squared
// number of atoms and images within 3.8 A.
inline constexpr double kWaterPairRadius = 3.8;
inline constexpr long long kMostWaterPairWork = 250000;

// After the structure file: the search size, the unlisted labels (`unlisted`
// atoms whose label LABL did not find in the species list) and unknown
// species (ATSPEC not in the element table), and the crowding around every
// hydrogen atom. Needs CELL, XF, ATSPEC, SYMTXT, NSYM, ICENTR and NCELL.
ReadResult check_structure_bounds(const RecordFile& file, const Model& m, const RunValues& v, int unlisted);

// The refinement turns every new hydrogen through 73 points, up to 27 times,
// against the atoms around it: the sum over the hydrogens to be placed of
// the atoms and images within kCrowdRadius of their oxygen.
inline constexpr long long kMostRefinementWork = 20000;

// After the charges file: the crowding around the group oxygens, the
// refinement of the groups, and the pairs of the water start in a water run.
// A group oxygen too crowded is an error of the structure file, the others
// of the charges file that chose the groups.
ReadResult check_group_bounds(const RunFiles& files, const Model& m, const RunValues& v);

}  // namespace kaprino
