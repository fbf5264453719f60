// A group to fill: an oxygen atom of the asymmetric unit that lacks its
// hydrogen atoms, as a hydroxyl (one H) or a water molecule (two H).
#pragma once

#include <string>
#include <vector>

#include "crystal/site_image.hpp"

namespace kaprino {

enum class GroupKind { hydroxyl, water };

// A bond of an oxygen atom to a heavy atom (its carrier or a metal) and
// the bond valence it gives; valence negative: no parameters for the pair.
struct OxygenBond {
  SiteImage atom;
  double length = 0.0;
  double valence = -1.0;
};

struct Group {
  int oxygen = -1;  // index into Crystal::atoms
  GroupKind kind = GroupKind::hydroxyl;
  SiteImage carrier;              // a hydroxyl's bonded non-metal atom, as seen from the oxygen; atom -1 for a water
  std::vector<SiteImage> metals;  // metal atoms bonded to the oxygen
  // Why the oxygen lacks its hydrogen atoms: its bond lengths, the
  // bond-valence sum it receives, the charge balance, in words.
  std::string evidence;
  double bond_valence_sum = -1.0;  // from its carrier and metals; negative: not known
  std::vector<OxygenBond> bonds;   // to its carrier and metals
};

// The number of hydrogen atoms the group lacks.
inline int missing_hydrogens(GroupKind kind) { return kind == GroupKind::water ? 2 : 1; }

}  // namespace kaprino
