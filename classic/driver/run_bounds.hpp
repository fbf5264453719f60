// The bounds that keep a classic run small: the images its searches go
// through, the listing and the contact sets, and the messages repeated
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
// The hydrogen-bond table lists, for every hydrogen atom, each acceptor
// image (O, N, F, S, CL, BR, I) that meets its limits, all within 4 A of
// the hydrogen: three listing lines each. The acceptor images within that
// reach of the hydrogen atoms of the structure, summed over them, bound its
// length. Real structures list a few per hydrogen.
inline constexpr double kHydrogenBondReach = 4.0;
inline constexpr long long kMostHydrogenBondRows = 50000;
// A new hydrogen, within 1.5 A of its oxygen, gathers the atoms and images
// within 4 A of it into a contact set of kContactCapacity entries; each one
// beyond is dropped with a message of three listing lines, on every turn of
// the refinement. The atoms and images within kCrowdRadius of the oxygen
// bound both. Real structures have fewer than 150 there, a supercell that
// also lists its translations as operators a few hundred.
inline constexpr double kCrowdRadius = 5.5;
inline constexpr long long kContactCapacity = 500;
// Over the hydrogens to be placed, the atoms and images within kCrowdRadius
// of their oxygen beyond kContactCapacity.
inline constexpr long long kMostContactOverflow = 2000;
// The water start lists and weighs every pair of the acceptors within
// 3.8 A of each water oxygen: the sum over the water oxygens of the squared
// number of acceptor atoms and images within 3.8 A.
inline constexpr double kWaterPairRadius = 3.8;
inline constexpr long long kMostWaterPairWork = 500000;

// After the structure file: the search size, the unlisted labels (`unlisted`
// atoms whose label LABL did not find in the species list) and unknown
// species (ATSPEC not in the element table), and the length of the
// hydrogen-bond table. Needs CELL, XF, ATSPEC, SYMTXT, NSYM, ICENTR and NCELL.
ReadResult check_structure_bounds(const RecordFile& file, const Model& m, const RunValues& v, int unlisted);

// The refinement turns every new hydrogen through 73 points, up to 27 times,
// against the atoms of the table and its contact set: with at most 50
// groups, 500 atoms and kContactCapacity contacts it needs no bound of its
// own.

// After the charges file: the overflow of the contact sets and the pairs of
// the water start in a water run, errors of the charges file that chose the
// groups.
ReadResult check_group_bounds(const RunFiles& files, const Model& m, const RunValues& v);

}  // namespace kaprino
