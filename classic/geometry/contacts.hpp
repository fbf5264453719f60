// Contact set of a rotating group: the images of all atoms within 4.0
// angstrom of the atoms whose environment is requested, without duplicates.
#pragma once

#include <string>
#include <vector>

#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// Contacts in the order found; contact c is entry c - 1.
struct ContactSet {
  std::vector<std::string> CONLAB;  // label of the atom imaged, 6 characters
  std::vector<Vec3> CONXF;          // fractional position of the image
  std::vector<Vec3> CONXO;          // Cartesian position, ORTM CONXF
  std::vector<float> CONQ;          // QAT of the first atom with that label
  int NCON() const { return static_cast<int>(CONLAB.size()); }
  void clear() {
    CONLAB.clear();
    CONXF.clear();
    CONXO.clear();
    CONQ.clear();
  }
};

// Clears and fills the contact set around every atom carrying one of the
// requested labels (500 contacts at most, with the capacity message).
void CONTACT(Model& m, char LATSYM, int NATOM, const std::vector<std::string>& labels, ContactSet& cs);

// The steps of CONTACT, each usable alone. They fill CONLAB and CONXF only;
// CONTACT adds CONXO and CONQ at the end.

// EQPBRV for LATSYM; then around every atom i carrying a requested label
// (XC = XF(i)), for every candidate j = 1..NATOM (XQ = XF(j)): DISCON with
// SHIFT = 0 and again with each centring vector.
void INTERC(Model& m, int NATOM, float radius, char LATSYM, const std::vector<std::string>& labels, ContactSet& cs);

// DSTCHB for every operation (geometry/operations.hpp) with the current XC,
// XQ and SHIFT.
void DISCON(Model& m, const std::string& LAB, float radius, ContactSet& cs);

// Tests the image M XQ + V of the candidate labelled LAB and stores it when
// it lies within radius of XC and is not already stored (1e-12); the 501st
// contact is dropped with the capacity message.
void DSTCHB(Model& m, float radius, const std::string& LAB, const IMat3& M, const Vec3& V, ContactSet& cs);

// Removes every contact that repeats an earlier one (same label, position
// within 1e-4), keeping the order of the others.
void ELIMRA(ContactSet& cs);

}  // namespace kaprino
