// Non-bonded energy of a rotating fragment with its environment: exp-6 pair
// potential with an r^-12 term, screened Coulomb term and short-range penalty.
#pragma once

#include <string_view>
#include <vector>

#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// The atoms of the rotating fragment. Entries 1 and 2 are the two atoms of
// the rotation axis, entries 3..NFRG the moving atoms; slot 0 is unused.
struct FragmentList {
  int NFRG = 0;
  std::vector<int> FRGAT;   // atom number in the atom table
  std::vector<float> FRGQ;  // charge
  std::vector<Vec3> FRGXO;  // Cartesian coordinates at the present position
  // Makes entries 1..n exist.
  void ensure(int n);
};

// Everything the moving atoms feel: the atoms of the table and the symmetry
// contacts, entries 1..NENV (slot 0 unused). The list grows as needed.
struct EnvironmentList {
  int NENV = 0;
  std::vector<int> ENVAT;   // atom number; contacts have borrowed rows above NATOM
  std::vector<float> ENVQ;  // charge
  std::vector<Vec3> ENVXO;  // Cartesian coordinates
  // Makes entries 1..n exist.
  void ensure(int n);
};

// The parameters of the pair potential of two species; found is false when
// either code is not in the table.
struct PairPotential {
  bool found = false;
  float A = 0.0f, B = 0.0f, C = 0.0f, D = 0.0f;
};
PairPotential pair_potential(std::string_view S1, std::string_view S2);

// (A exp(-B R) - C / R^6) + D / R^12, the powers as repeated products.
float pair_energy(const PairPotential& p, float R);

// Pair energy (kcal/mol) of species S1 and S2 at distance R (angstrom) from
// the 14-species parameter table; mixed pairs take the geometric mean of A
// and C and the mean of B. IERR = 1 when either code is not in the table
// (E untouched), 0 otherwise. R not greater than 0: nothing is set.
void ENERPOT(std::string_view S1, std::string_view S2, float R, float& E, int& IERR);

// True when the species code is one of the hydrogen-bond acceptors that are
// spared the short-range penalty (exact comparison, case included).
bool is_penalty_acceptor(std::string_view code);

// Interaction energy (kcal/mol) of the moving fragment atoms 3..NFRG, at the
// coordinates FRGXO (entries 1..NFRG), with the environment list. Species
// come from ATSPEC of FRGAT and ENVAT; charges from FRGQ and ENVQ.
float ENERMOL(const Model& m, float HBFAC, const FragmentList& frg, const std::vector<Vec3>& FRGXO,
              const EnvironmentList& env);

}  // namespace kaprino
