// The commands of the kaprino program: each adds its options to the parser
// and, when chosen, hands them to the function that does the work.
#pragma once

#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace kaprino {

inline constexpr std::string_view kVersion = "kaprino 1.1.0";

// The classic run in `folder`; its exit status.
int classic_command(const std::string& folder);

// Adds the subcommands (prep, place) to the parser.
void add_commands(CLI::App& app);

// Runs the subcommand the parser chose; its exit status.
int run_chosen_command(CLI::App& app);

}  // namespace kaprino
