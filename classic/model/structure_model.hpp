// The structure model: the one set of tables that holds the crystal
// structure and the state of a run, handed by reference to every routine.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "classic/model/listing.hpp"
#include "classic/model/run_record.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// Indexing: whatever the crystallography numbers from 1 (atoms, species,
// operator texts, operators, centring vectors) is stored at its own number,
// with slot 0 unused, so that atom number 0 can mean "no atom". Coordinates
// and matrix elements count from 0 (x, y, z = 0, 1, 2).
//
// The tables start at their classic capacities (500 atom rows, 20
// species, 38 texts, 24 operators) and grow when an input needs more.
struct Model {
  static constexpr int kAtomRows = 500;
  static constexpr int kBondSlots = 8;
  static constexpr int kSpecies = 20;
  static constexpr int kTexts = 38;
  static constexpr int kOperators = 24;

  // Atom table. Rows 1..NATOM are in use (NATOM is held by the driver);
  // rows above it are the rotation scan's scratch rows.
  std::vector<std::string> ATLAB;   // label, 6 characters, upper case
  std::vector<std::string> ATSPEC;  // species symbol, 2 characters ("O ", "CL")
  std::vector<Vec3> XF;             // fractional coordinates
  std::vector<Vec3> XO;             // Cartesian coordinates, angstrom
  std::vector<float> QAT;           // atomic charge
  // Bonded neighbours: 8 atom numbers per row, 0 for an empty slot; an
  // empty slot ends the list. Same rows as the atom table.
  std::vector<std::array<int, kBondSlots>> BONDTB;

  // Species list of the structure file (entries 1..NSPEC).
  int NSPEC = 0;
  std::vector<std::string> SPECTAB;  // 2 characters each

  // Cell and transforms.
  std::array<float, 6> CELL{};  // a, b, c (angstrom), alpha, beta, gamma (degrees)
  Vec3 COSANG{};                // cos alpha, cos beta, cos gamma
  Vec3 SINANG{};
  Mat3 ORTM{};    // fractional to Cartesian: XO[m] = sum over l of ORTM[m][l] * XF[l]
  Mat3 ORTINV{};  // Cartesian to fractional

  // Lattice and symmetry.
  int ICENTR = 0;                   // -1: every operator is also applied inverted
  int NSYM = 0;                     // operators including the identity (operator 1)
  int NCELL = 0;                    // lattice translations -NCELL..NCELL along each axis
  std::vector<std::string> SYMTXT;  // texts 1.., 20 characters; text j is operator j + 1
  std::vector<IMat3> SYMROT;        // operators 1..NSYM
  std::vector<Vec3> SYMTRN;         // operators 1..NSYM
  int NCENT = 0;                    // centring translations of the lattice, 0 to 3
  std::array<Vec3, 4> CENT{};       // vectors 1..NCENT
  Vec3 SHIFT{};                     // centring translation of the search in progress

  // Work positions of the neighbour searches: the search centre and the
  // candidate atom. Every caller sets them before a search.
  Vec3 XC{};
  Vec3 XQ{};

  int GRPTYP = 0;  // 0 hydroxyl groups, 1 water molecules

  Listing LSTFILE;
  // What the run hands back to its caller, kept beside the listing.
  RunRecord record;

  // Makes atom-table rows 0..n exist (new rows blank, zero, unbonded).
  void ensure_rows(int n);
  int rows() const { return static_cast<int>(ATLAB.size()) - 1; }
  // Makes operator slots 1..n exist.
  void ensure_operators(int n);
};

// Resets the model to the state of a new run.
void INIT(Model& m);

}  // namespace kaprino
