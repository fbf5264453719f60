// The commands of the kaprino program: each adds its options to the parser
// and, when chosen, hands them to the function that does the work.
#pragma once

#include <string>
#include <string_view>

#include "pipeline/prep_options.hpp"

namespace CLI {
class App;
}

namespace kaprino {

// The classic run in `folder`; its exit status.
int classic_command(const std::string& folder);

// The options of preparing a structure, shared by prep and place.
void add_prep_options(CLI::App& command, PrepOptions& options);

// Adds the subcommand; the returned function runs it and gives its exit
// status.
struct Command {
  CLI::App* parser = nullptr;
  int (*run)(CLI::App&) = nullptr;
};
Command add_prep_command(CLI::App& app);
Command add_place_command(CLI::App& app);

}  // namespace kaprino
