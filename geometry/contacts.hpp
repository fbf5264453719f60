// Contact set of a rotating group: the images of all atoms within 4.0
// angstrom of the atoms whose environment is requested, without duplicates.
#pragma once

#include <string>
#include <vector>

#include "model/structure_model.hpp"
#include "model/types.hpp"

namespace kaprino {

// Contacts in the order found; contact c is entry c - 1.
struct ContactSet {
  std::vector<std::string> CONLAB;  // label of the atom imaged, 6 characters
  std::vector<Vec3> CONXF;          // fractional position of the image
  std::vector<Vec3> CONXO;          // Cartesian position, ORTM CONXF
  std::vector<float> CONQ;          // QAT of the first atom with that label
  int NCON() const { return static_cast<int>(CONLAB.size()); }
  void clear() { CONLAB.clear(); CONXF.clear(); CONXO.clear(); CONQ.clear(); }
};

// Clears and fills the contact set around every atom carrying one of the
// requested labels (500 contacts at most, with the capacity message).
void CONTACT(Model& m, char LATSYM, int NATOM, const std::vector<std::string>& labels, ContactSet& cs);

}  // namespace kaprino
