// Labels for the classic run: at most six characters, upper case, unique,
// read back as their own element, and group oxygens whose hydrogen labels
// (the oxygen's first four characters behind "H " or "H1"/"H2") stay unique.
#pragma once

#include <string>
#include <vector>

#include <gemmi/elem.hpp>  // for Element

namespace kaprino {

struct LabelRequest {
  std::string original;  // label in the user's file
  gemmi::Element element;
  bool group = false;  // a group oxygen: hydrogen labels are made from it
  bool water = false;  // its group is a water molecule (two hydrogens)
};

// The run label of every request, in order. An original label is kept (upper
// case) when it is usable; otherwise the atom is named by its element and the
// first free number ("O7", "NA2").
std::vector<std::string> make_run_labels(const std::vector<LabelRequest>& atoms);

// The element the classic run reads from a label: its first character, and
// its second when that is a letter ("CL3" chlorine, "C3" carbon, "HO1" holmium).
std::string species_of_run_label(const std::string& label);

// The labels the run gives the hydrogen atoms of a group oxygen.
std::vector<std::string> run_hydrogen_labels(const std::string& oxygen, bool water);

}  // namespace kaprino
