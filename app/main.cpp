// kaprino: places the hydrogen atoms of hydroxyl groups and water molecules
// in a crystal structure. The commands and their options; the work is done
// by the functions each command calls.
#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <string>

#include "app/commands.hpp"
#include "kaprino/version.hpp"

int main(int argc, char** argv) {
  // A file grown past the size limit of the process is a failed write,
  // reported as any other, not the end of the program.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{
      "kaprino places the hydrogen atoms of hydroxyl groups and water molecules in a crystal structure.\n"
      "Without a command it makes the classic run on lumox.input and charges.input in FOLDER\n"
      "(default: the working directory), writing KAPRINO.lst and hatoms.out there.",
      "kaprino"};
  app.set_version_flag("--version", std::string("kaprino ") + kaprino::kVersion);
  std::string folder = ".";
  app.add_option("folder", folder, "Folder of the classic run")->capture_default_str();
  app.require_subcommand(0, 1);
  const kaprino::Command commands[] = {kaprino::add_prep_command(app), kaprino::add_place_command(app)};
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help and --version
  } catch (const CLI::ParseError& e) {
    std::cerr << "kaprino: " << e.what() << " (see kaprino --help)\n";
    return 2;
  }
  for (const auto& c : commands)
    if (c.parser->parsed()) return c.run(*c.parser);
  return kaprino::classic_command(folder);
}
