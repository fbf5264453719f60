// The space group in the terms of the structure file lumox.input: a lattice
// symbol, the centrosymmetry switch and the operator texts the run expands.
#pragma once

#include <string>
#include <vector>

#include <gemmi/symmetry.hpp>  // for Op

namespace kaprino {

// The run builds every operation from these: each operator (the identity and
// one per text), shifted by each centring translation of the lattice symbol,
// and, when icentr is -1, also inverted through the origin.
struct StructureFileSymmetry {
  char lattice = 'P';                  // P, A, B, C, I, F or R (R: hexagonal axes, obverse)
  int icentr = 1;                      // -1: the run adds the inverted copy of every operator
  std::vector<std::string> operators;  // texts such as "-X+1/2,Y+1/2,-Z+1/2"; identity not listed
};

// The longest operator text: the run reads columns 1 to 20 of an operator record.
inline constexpr std::size_t kLongestOperatorText = 20;

// The structure file's terms for a space group given by all its operations
// (centring translations and inversion included, as Crystal::operations).
// The lattice symbol is the one whose centring translations are exactly the
// group's pure translations, else P; icentr is -1 only when the group holds
// the inversion through the origin. Each operator text stands for one coset
// of the subgroup the run adds by itself, written in its shortest form.
// Checks the result with check_structure_file_symmetry. Throws FileError
// (naming `source`, the file the group came from) when the operations do
// not form a group or cannot be written as operator texts.
StructureFileSymmetry structure_file_symmetry(const std::vector<gemmi::Op>& operations, const std::string& source);

// The operations the run generates from `symmetry`, in its order: the
// symmetry record and operator records read as the run reads them, the texts
// decoded by the run's decoder, each operator shifted by no translation and
// then by each centring translation, each followed by its inverted copy when
// icentr is -1; no lattice translations. Translations are reduced to [0, 1).
// Throws FileError (naming `source`) for a lattice symbol the run does not
// know, a text longer than 20 characters or a translation that is not a
// multiple of 1/24.
std::vector<gemmi::Op> run_operations(const StructureFileSymmetry& symmetry, const std::string& source);

// Throws FileError (naming `source`) unless the run generates from
// `symmetry` each of `operations` exactly once and nothing else
// (translations compared modulo 1).
void check_structure_file_symmetry(const StructureFileSymmetry& symmetry, const std::vector<gemmi::Op>& operations,
                                   const std::string& source);

// The symmetry part of the structure file, one string per record: the
// symmetry record (icentr, the number of operator records, ncell, free
// format) and one record per operator text. ncell, the lattice translations
// searched either side, must lie in 0..10 (std::invalid_argument otherwise).
std::vector<std::string> symmetry_records(const StructureFileSymmetry& symmetry, int ncell);

}  // namespace kaprino
