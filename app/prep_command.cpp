// kaprino prep STRUCTURE [-o DIR]: the run folders of a CIF or SHELX file.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <stdexcept>  // for invalid_argument
#include <string>
#include <vector>

#include "app/commands.hpp"
#include "crystal/file_error.hpp"
#include "pipeline/prep.hpp"

namespace kaprino {

namespace {

PrepOptions prep_options;

int run_prep(CLI::App&) {
  try {
    const PrepResult prep = prepare_structure(prep_options);
    // prep writes the classic run's input files: one it cannot take is an error.
    if (prep.classic_refusal) throw *prep.classic_refusal;
    std::cout << prep_report(prep);
    if (prep.groups.empty()) {
      std::cerr << prep_options.input << ": no hydroxyl group or water molecule lacks its hydrogen atoms\n";
      return 2;
    }
    for (const std::string& folder : write_prep(prep, prep_options.out_dir))
      std::cout << "Written: " << folder << "/lumox.input, charges.input, labels.map\n";
    return 0;
  } catch (const FileError& e) {
    std::cerr << e.describe() << '\n';
  } catch (const std::exception& e) {
    std::cerr << prep_options.input << ": " << e.what() << '\n';
  }
  return 2;
}

}  // namespace

void add_prep_options(CLI::App& cmd, PrepOptions& o) {
  cmd.add_option("--block", o.block, "CIF data block to read (default: the first with atoms)");
  cmd.add_option("--groups", o.groups, "Oxygen atoms to fill, chosen by hand (e.g. O1,O3W)")->delimiter(',');
  cmd.add_flag("--hydroxyl", o.hydroxyl_only, "Hydroxyl groups only");
  cmd.add_flag("--water", o.water_only, "Water molecules only");
  // "Na=1" as the README writes it; "Na 1" and "Na,1" are taken too, and several
  // at once ("Na=1,K=1").
  cmd.add_option_function<std::vector<std::string>>(
         "--metal-charge",
         [&o](const std::vector<std::string>& items) {
           try {
             add_metal_charges(items, o.metal_charges);
           } catch (const std::invalid_argument& e) {
             throw CLI::ValidationError("--metal-charge", e.what());
           }
         },
         "Formal charge of a metal, e.g. Na=1 (repeatable)")
      ->delimiter(',')
      ->type_name("EL=CHARGE");
  cmd.add_option("--charges", o.charges_file, "Your own charges: a file of label and charge per line");
  cmd.add_option("--hbfac", o.hbfac, "Coulomb enhancement near 1.8 A in the energy")->capture_default_str();
  cmd.add_option("--charge-scale", o.charge_scale, "Scale of the charges of non-metal atoms and added H")
      ->capture_default_str();
  cmd.add_option("--doh", o.doh, "O-H distance in A (default 0.84 for X-ray data, 0.97 for neutron data)");
}

Command add_prep_command(CLI::App& app) {
  CLI::App* cmd = app.add_subcommand(
      "prep",
      "Read a CIF or SHELX .res/.ins file, find the oxygen atoms that lack their hydrogens, compute\n"
      "charges and write the input files of the classic runs (lumox.input, charges.input) to DIR;\n"
      "with both hydroxyl groups and water molecules, to DIR/hydroxyl and DIR/water.");
  cmd->add_option("structure", prep_options.input, "CIF or SHELX file")->required();
  cmd->add_option("-o,--output", prep_options.out_dir, "Folder for the run inputs")->capture_default_str();
  add_prep_options(*cmd, prep_options);
  return Command{cmd, run_prep};
}

}  // namespace kaprino
