// The run from start to end: start-up, the input stage, the hydroxyl or
// water stage and the run end, and the exit status of each kind of end.
#pragma once

#include <string>

#include "classic/files/input_error.hpp"
#include "classic/files/run_files.hpp"
#include "classic/model/run_record.hpp"
#include "classic/model/run_values.hpp"
#include "classic/model/structure_model.hpp"

namespace kaprino {

// The input stage on open files: the structure file, the species of the
// atoms, the Cartesian coordinates, ORTINV and the bonds, then the charges
// file and the group list. A stop with a message of its own throws RunStop.
ReadResult read_input(Model& m, RunValues& v, RunFiles& files);

// The CPU time of the calling thread in seconds: a run's own time, also
// when several runs go on at once in one process.
float cpu_seconds();

// How a run ended: its exit status and the line it has for standard error
// (empty after the normal end), and what it recorded up to its end: the
// positions, profiles and turns of the hydrogens, the hydrogen-bond table.
struct ClassicResult {
  int status = 0;
  std::string message;
  RunRecord record;
};

// The whole run on lumox.input and charges.input in `folder`, writing
// nothing to standard error.
ClassicResult run_classic(const std::string& folder);

// The whole run on the two input files given as texts; the listing and
// hatoms.out are written in `folder` as by a run on files there, and the
// messages name the files as if they were read from it.
ClassicResult run_classic(const RunInputTexts& inputs, const std::string& folder);

// The whole run in `folder` (the working directory by default). Returns the exit status: 0 after
// the normal end, 1 after a stop with a message in the listing (standard
// error gets "run stopped: see KAPRINO.lst"), 2 after an input error (its
// line goes to standard error) or when the listing cannot be created.
int run_kaprino(const std::string& folder = ".");

}  // namespace kaprino
