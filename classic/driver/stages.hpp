// The stages after the input: hydroxyl groups or water molecules, then the
// run end with the hydrogen-bond table.
#pragma once

#include "classic/model/run_values.hpp"
#include "classic/model/structure_model.hpp"

namespace kaprino {

// Places, refines and writes the hydrogen atoms of all hydroxyl groups.
void hydroxyl_stage(Model& m, RunValues& v);

// Places, refines and writes the hydrogen atoms of all water molecules.
void water_stage(Model& m, RunValues& v);

// The hydrogen-bond table of the final structure and the closing lines.
void run_end(Model& m, RunValues& v);

}  // namespace kaprino
