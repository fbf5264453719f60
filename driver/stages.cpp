// Placeholder stages until the placement and refinement are in.
#include "driver/stages.hpp"

namespace kaprino {

void hydroxyl_stage(Model&, RunValues&) {}
void water_stage(Model&, RunValues&) {}
void run_end(Model&, RunValues&) {}

}  // namespace kaprino
