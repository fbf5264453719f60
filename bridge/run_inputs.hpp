// The two input files of a classic run in memory, and their writer: the
// structure file lumox.input (fixed-column atom records, the symmetry in the
// lattice-type convention) and the charges file charges.input.
#pragma once

#include <string>
#include <vector>

#include "classic/files/run_files.hpp"  // for RunInputTexts
#include "formats/output_file.hpp"

namespace kaprino {

struct RunAtom {
  std::string label;           // run label: upper case, at most 6 characters
  double x = 0, y = 0, z = 0;  // fractional coordinates
  double charge = 0;
};

struct RunGroup {
  std::string label;    // the oxygen's run label
  double h_charge = 0;  // charge of each hydrogen added to it
};

struct RunInputs {
  std::string title;  // first record of the structure file
  double cell[6] = {0, 0, 0, 90, 90, 90};
  char lattice = 'P';                  // P, A, B, C, I, F or R
  int icentr = 1;                      // -1: the inversion at the origin is added by the run
  std::vector<std::string> operators;  // operator texts, identity not listed
  int ncell = 1;                       // lattice translations searched either side
  std::vector<RunAtom> atoms;
  std::vector<std::string> species;  // a species block of these symbols ("CL"), when not empty
  std::vector<RunGroup> groups;
  double hbfac = 8.0;  // Coulomb enhancement near 1.8 A
  double doh = 0.84;   // O-H distance, A
  int water = 0;       // group type: 0 hydroxyl groups, 1 water molecules
  int hsfac = 2;       // scattering-factor number of H in hatoms.out (one digit)
};

// The records of lumox.input and of charges.input, one string per record.
std::vector<std::string> structure_file_records(const RunInputs& in);
std::vector<std::string> charges_file_records(const RunInputs& in);

// The two files as texts, one line per record: what write_run_inputs writes
// and what a run fed from memory reads.
RunInputTexts run_input_texts(const RunInputs& in);

// Writes FOLDER/lumox.input and FOLDER/charges.input, each through a
// temporary file renamed into place, so that a failure leaves no half-written
// file. Throws FileError naming the file that cannot be written.
void write_run_inputs(const std::string& folder, const RunInputs& in);

}  // namespace kaprino
