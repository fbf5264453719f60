// The structure file lumox.input, written for a separate crystal-structure
// program: the records read from it and the blocks passed over (DMLN, DLTLN).
#pragma once

#include <array>

#include "classic/files/input_error.hpp"
#include "classic/files/record_file.hpp"
#include "classic/model/listing.hpp"
#include "classic/model/structure_model.hpp"

namespace kaprino {

// The values of the control record that the run uses.
struct StructureControl {
  int atom_count = 0;
  std::array<int, 6> blocks{};  // positions 4 to 9: the blocks passed over after the atoms
  int selector = 0;             // atom-record layout selector
  int ISPEC = 0;                // species switch
  int extended = 0;             // extended-record switch
};

// The title record (ignored).
ReadResult read_title(RecordFile& file);

// The lattice record: LATSYM is its first character, one of P, A, B, C, I,
// F, R in upper case; any other character gets the lattice message on the
// listing and P is used.
ReadResult read_lattice(RecordFile& file, Listing& lst, char& LATSYM);

// The control record, 20 free-format values. An atom count above 500 gets
// the too-many-atoms message and NATOM = 500; otherwise NATOM is the count.
ReadResult read_control_record(RecordFile& file, Listing& lst, StructureControl& control, int& NATOM);

// The species block: its header (NSPEC and two values not used) and the
// list of NSPEC pairs of a symbol and a value not used, in one read. The
// symbols go to SPECTAB 1..NSPEC in upper case.
ReadResult read_species_block(RecordFile& file, Model& m);

// The cell record: 12 reals, of which a, b, c are the 1st to 3rd and
// alpha, beta, gamma the 7th to 9th.
ReadResult read_cell(RecordFile& file, Model& m);

// The layout record (for every selector but 4) and the atom entries: the
// first NATOM go to ATLAB and XF, the further ones of a count above 500
// are read the same way and passed over.
ReadResult read_atoms(RecordFile& file, Model& m, const StructureControl& control, int NATOM);

// All six characters of the labels of atoms 1..NATOM in upper case.
void uppercase_labels(Model& m, int NATOM);

// Passes over the blocks this system does not use: p4 + p5 single
// records, then p6 + p7 + p8 counted lists with the count in columns 1-2,
// then p9 counted lists with the count in columns 2-3.
ReadResult DMLN(RecordFile& file, int p4, int p5, int p6, int p7, int p8, int p9);

// Passes over n counted lists. The first record of a list holds its count
// K (columns 1-2 when mode is 0, columns 2-3 when mode is 1) and up to 12
// entries; further records follow for more entries, at most five.
ReadResult DLTLN(RecordFile& file, long long n, int mode);

// The records of a counted list of K entries after its first one:
// R = K / 12 in real arithmetic, 0 for R up to 1, 1 above 1 up to 2, and
// so on; 5 above 5.
int further_list_records(int K);

// The most species a species list may name: one per element. Each label is
// matched against the whole list, again and again in the searches.
inline constexpr int kMostSpecies = 118;
// The largest half-width of the block of lattice translations accepted.
inline constexpr int kLargestNCELL = 10;
// The most operator records accepted: a space group has at most 192
// operations, the identity among them; more can only repeat them.
inline constexpr int kMostOperatorRecords = 191;

// The symmetry record (ICENTR, the number of operator records, NCELL) and
// the operator records: columns 1-20 of each, in upper case, to SYMTXT in
// file order; NSYM is their number plus 1 for the identity.
ReadResult read_symmetry(RecordFile& file, Model& m);

}  // namespace kaprino
