// kaprino place STRUCTURE... [-o DIR]: the hydrogens of each structure
// placed, the merged CIF or .res, the report and summary.json written.
#include <CLI/CLI.hpp>

#include <iostream>
#include <map>

#include "app/commands.hpp"
#include "classic/files/run_files.hpp"  // for in_folder
#include "crystal/file_error.hpp"
#include "pipeline/output_names.hpp"  // for terminal_text
#include "pipeline/place.hpp"
#include "report/summary_table.hpp"

namespace kaprino {

namespace {

PlaceOptions place_options;

int run_place(CLI::App&) {
  std::vector<StructureResult> results;
  std::string summary_error;
  try {
    if (structure_files(place_options.inputs).empty()) {
      std::cerr << "kaprino place: no structure file found in the arguments\n";
      return 2;
    }
    results = place_batch(place_options, std::cout, &summary_error);
  } catch (const FileError& e) {
    std::cerr << e.describe() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "kaprino place: " << e.what() << '\n';
    return 2;
  }
  int failed = 0;
  for (const StructureResult& r : results) {
    // A structure with a group left without hydrogens fails too; its files
    // hold the groups that were placed.
    if (!r.complete()) ++failed;
    if (!r.error.empty()) continue;
    if (results.size() == 1) std::cout << '\n' << summary_table(r);
    std::cout << r.name << ":";
    for (const std::string& out : r.outputs) std::cout << ' ' << terminal_text(out);
    std::cout << '\n';
  }
  if (summary_error.empty())
    std::cout << "Summary of all structures: " << summary_path(place_options) << '\n';
  else
    std::cerr << terminal_text(summary_error) << '\n';
  if (failed > 0) std::cerr << failed << " of " << results.size() << " structures failed\n";
  // The structures' outputs are written; only the summary of them is not.
  return failed == 0 && summary_error.empty() ? 0 : 1;
}

}  // namespace

Command add_place_command(CLI::App& app) {
  CLI::App* cmd = app.add_subcommand(
      "place",
      "Place the hydrogens of hydroxyl groups and water molecules of each structure (CIF or SHELX .res/.ins;\n"
      "a folder of them, or a .txt list file naming one per line). Writes DIR/<name>/<name>-h.cif (or -h.res)\n"
      "with the new hydrogens, DIR/<name>/report.html, the classic runs' folders DIR/<name>/hydroxyl and\n"
      "DIR/<name>/water with their listings, and DIR/summary.json.");
  cmd->add_option("structures", place_options.inputs, "Structure files, folders or list files")->required();
  cmd->add_option("-o,--output", place_options.out_dir, "Output folder")->capture_default_str();
  const std::map<std::string, Method> methods{{"network", Method::network}, {"classic", Method::classic}};
  // "seed", the classic method's name before 1.2.0, is still taken for one release.
  const CLI::Validator old_name(
      [](std::string& value) {
        if (CLI::detail::to_lower(value) == "seed") value = "classic";
        return std::string();
      },
      "");
  cmd->add_option("--method", place_options.method,
                  "Method whose hydrogens are written: network (hydrogen-bond network, default) or classic\n"
                  "(geometric start and energy-profile refinement); the report shows both")
      // CLI11 runs the transform added last first: the old name is mapped
      // before the check.
      ->transform(CLI::CheckedTransformer(methods, CLI::ignore_case))
      ->transform(old_name);
  cmd->add_option("--summary", place_options.summary,
                  "File of the summary of all structures (default DIR/summary.json), e.g. one per batch\n"
                  "when several batches write into one output folder");
  cmd->add_option("-j,--jobs", place_options.jobs, "Structures placed at once (default: one per core)");
  add_prep_options(*cmd, place_options.prep);
  return Command{cmd, run_place};
}

}  // namespace kaprino
