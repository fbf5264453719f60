// The operations of a space group as a set: translations wrapped into the
// cell, duplicates dropped, the group built from generators and checked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gemmi/symmetry.hpp>  // for Op
#include <gemmi/unitcell.hpp>  // for UnitCell

namespace kaprino {

// Translations wrapped to [0, 1), each operation once, the identity first,
// the others in the order they first appear.
std::vector<gemmi::Op> tidy_operations(const std::vector<gemmi::Op>& operations);

// The products of `operations` with the centring translations and, when
// `centrosymmetric`, with the inversion at the origin; tidied.
std::vector<gemmi::Op> expand_operations(const std::vector<gemmi::Op>& operations,
                                         const std::vector<gemmi::Op::Tran>& centrings, bool centrosymmetric);

// Nothing when the operations (translations compared modulo 1) form a
// group: each a rotation or rotoinversion listed once, the identity among
// them, every product among them. Otherwise why not, for example
// "-x,-y,-z after x+1/2,y,z gives -x+1/2,-y,-z, which is not listed". The one
// check of a group for every reader and writer of symmetry.
std::optional<std::string> group_fault(const std::vector<gemmi::Op>& operations);

// Nothing when every operation keeps the distances of the cell: its
// rotation R (in fractional coordinates) leaves the metric G as it is,
// R^T G R = G, to 0.5 % of the largest element of G (cell parameters
// rounded as files give them stay well inside that). Otherwise the triplet
// of the first operation that does not: a mirror x -> -x in a monoclinic
// cell with beta away from 90 degrees, a fourfold axis across a
// rectangle, which would make a bond from one atom differ from the same
// bond seen from the other.
std::optional<std::string> metric_fault(const std::vector<gemmi::Op>& operations, const gemmi::UnitCell& cell);

}  // namespace kaprino
