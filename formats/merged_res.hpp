// The user's SHELX file with the placed hydrogens: each new atom inserted
// after its oxygen with the instructions it is refined with, every line of
// the file kept.
#pragma once

#include <string>
#include <vector>

#include "crystal/crystal.hpp"
#include "crystal/placement_result.hpp"

namespace kaprino {

// The labels the new hydrogens carry in a SHELX file, one per entry of
// result.hydrogens (empty for those not written). SHELX takes at most four
// characters; a placed label that is longer, not SHELX-legal or already in
// the file keeps its first and last character and the first free pair of
// the characters between ("H12WA" -> "H12A", else "H1WA", "H2WA"); failing
// that it becomes "H" and a free three-character serial ("H001").
std::vector<std::string> shelx_hydrogen_labels(const Crystal& crystal, const StructureResult& result);

// Writes `out_path`: the text of `input_res` (read as `crystal`, whose atoms
// know their lines) with every hydrogen written by the result's method
// inserted after the last line of its oxygen, within the same PART and
// RESI. A hydroxyl hydrogen rides as a rotating group (AFIX 147 ... AFIX 0);
// water hydrogens are free atoms restrained by DFIX O-H and DANG H...H,
// placed after FVAR. Every hydrogen has U = -1.5 (1.5 Ueq of its oxygen)
// and the occupancy of its oxygen. H is added to SFAC when missing (at the
// end of the last SFAC list of symbols, or as a line "SFAC H" after one
// element given with its coefficients), and UNIT counts the new atoms of
// the cell. A water oxygen whose label SHELX does not read as an atom name
// (1 to 4 letters, digits or ', a letter first) is renamed on its line.
// Every other original line is kept as it was, with its line ending, but
// the SFAC and UNIT lines that gain H. Written in one piece; throws
// FileError naming the input or the output file. Returns a note for each
// label the file changed (an oxygen renamed, a hydrogen written shorter).
std::vector<std::string> write_merged_res(const std::string& input_res, const Crystal& crystal,
                                          const StructureResult& result, const std::string& out_path);

// The merged .res as text, from the input's text (`input_name` stands for the
// file in messages); the notes are appended to `notes`.
std::string merged_res(const std::string& input_text, const std::string& input_name, const Crystal& crystal,
                       const StructureResult& result, std::vector<std::string>& notes);

}  // namespace kaprino
