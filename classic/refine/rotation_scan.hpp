// Rotation scan: the energy profile of an H atom turned about a bond through
// a full circle in 5-degree steps, and the local frame that turns it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "classic/geometry/contacts.hpp"
#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"
#include "classic/refine/energy.hpp"

namespace kaprino {

using DMat3 = std::array<DVec3, 3>;  // m[row][column], both from 0

// The energy profile of one scan: points 1..NPROF (slot 0 unused). PROFX is
// the trial angle in degrees, PROFY the energy relative to the starting
// position in kJ/mol, at most 2000 (MINPROF later shifts it to its minimum).
struct ProfileTables {
  static constexpr int kCapacity = 100;
  int NPROF = 0;
  std::array<float, kCapacity + 1> PROFX{};
  std::array<float, kCapacity + 1> PROFY{};
};

// The working tables of one scan, owned by the caller: the contact set
// around the moving atom, the fragment and environment lists and the profile.
struct ScanTables {
  ContactSet contacts;
  FragmentList fragment;
  EnvironmentList environment;
  ProfileTables profile;
};

// One scan of the fragment (axis atom 1, axis atom 2, moving atom) named by
// labels. NATOM is a working copy: on return it counts the atom-table rows
// borrowed for the contacts too (their ATLAB and the ATSPEC of all rows are
// rewritten). A label missing from the atom table stops the run.
void ROTH(Model& m, int ISPEC, char LATSYM, int& NATOM, float HBFAC, const std::array<std::string, 3>& labels,
          ScanTables& scan);

// Local frame of the fragment X (entries 1..NFRG): origin X1 = X(1), rows w,
// v, u of F with u along X(2) - X(1) and X(3) in the (v, u) plane on the +v
// side. B (the adjugate of F, its inverse) takes local coordinates back; L
// holds the local coordinates F (X(i) - X1), entries 1..NFRG.
void NEWCOO(int NFRG, const std::vector<Vec3>& X, DMat3& B, std::vector<Vec3>& L, Vec3& X1);

// The fragment turned by THETA (radians) about the local third axis: X(i) =
// B Rz(THETA) L(i) + X1 for entries 1..NFRG.
void ROTCOO(int NFRG, const std::vector<Vec3>& L, float THETA, const DMat3& B, std::vector<Vec3>& X, const Vec3& X1);

// Appends the contacts to the environment list; each borrows the atom-table
// row NATOM + c for its label (the table grows as needed). NATOM and NENV
// grow by NCON.
void ADD(Model& m, int& NATOM, const ContactSet& cs, EnvironmentList& env);

// The three points P (axis atom 1, axis atom 2, moving atom; entries 0..2,
// Cartesian) turned by THETA (radians) about the axis from P[0] to P[1] in
// the right-hand sense, in single precision. When the frame cannot be
// inverted by INVMAT3 (its message is written) the transpose serves, the
// frame being orthonormal.
void ROTFRG(Listing& lst, const std::array<Vec3, 3>& P, float THETA, std::array<Vec3, 3>& turned);

}  // namespace kaprino
