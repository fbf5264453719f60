// Whether the classic run takes the input files prep wrote: its bounds (the
// images its searches go through, the atoms crowded round one atom, the
// work of the refinement) are checked on the files before they are used.
#pragma once

#include <optional>
#include <string>

#include "bridge/run_inputs.hpp"

namespace kaprino {

// Nothing when the run's input stage reads the two files of `in` without an
// input error; otherwise that error, as the run would report it. A stop of
// the run with a message of its own is left to the run, which lists it.
std::optional<std::string> classic_run_refusal(const RunInputs& in);

}  // namespace kaprino
