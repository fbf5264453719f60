// An image of an atom site under the space group: an operation of the
// group followed by a lattice translation, applied to an asymmetric-unit atom.
#pragma once

#include <array>

namespace kaprino {

using LatticeShift = std::array<int, 3>;

// The position operations[op] applied to atoms[atom], plus shift.
struct SiteImage {
  int atom = -1;  // index into Crystal::atoms
  int op = 0;     // index into Crystal::operations (0: the identity)
  LatticeShift shift{};
};

inline bool operator==(const SiteImage& a, const SiteImage& b) {
  return a.atom == b.atom && a.op == b.op && a.shift == b.shift;
}
inline bool operator!=(const SiteImage& a, const SiteImage& b) { return !(a == b); }

}  // namespace kaprino
