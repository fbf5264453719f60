// The classic run: the structure and charges files of a folder in, the
// listing and the hydrogen atom file out.
#include "app/commands.hpp"
#include "classic/driver/run.hpp"

namespace kaprino {

int classic_command(const std::string& folder) { return run_kaprino(folder); }

}  // namespace kaprino
