// The subcommands; filled in as they are built.
#include <CLI/CLI.hpp>

#include "app/commands.hpp"

namespace kaprino {

void add_commands(CLI::App&) {}

int run_chosen_command(CLI::App&) { return 2; }

}  // namespace kaprino
