// Placing the hydrogens of structures from their files: prep, the classic
// hydroxyl and water runs, the network method, and the merged structure
// files, report and summary, one structure or a batch at once.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "crystal/placement_result.hpp"
#include "formats/structure_reader.hpp"  // for StructureSource
#include "pipeline/prep.hpp"
#include "pipeline/prep_options.hpp"

namespace kaprino {

struct PlaceOptions {
  PrepOptions prep;                 // input and out_dir are set per structure
  std::vector<std::string> inputs;  // structure files, folders of them, or list files
  std::string out_dir = "kaprino-out";
  Method method = Method::network;  // the method whose hydrogens are written
  int jobs = 0;                     // structures at once; 0: one per core
  std::string summary;              // the summary's file; empty: DIR/summary.json
};

// Where the summary of every structure is written.
std::string summary_path(const PlaceOptions& options);

// The structure files named by the arguments: a file as it is (a list
// file, *.txt or *.lst, names one structure per line), a folder every
// *.cif, *.res and *.ins in it, sorted.
std::vector<std::string> structure_files(const std::vector<std::string>& arguments);

// One structure placed, held in memory: what prep found, the result, and the
// merged structure file (the user's file with the hydrogens).
struct Placement {
  PrepResult prep;
  StructureResult result;
  StructureFormat format = StructureFormat::cif;  // of the merged file, the input's
  std::string merged_name;                        // "NAME-h.cif" or "NAME-h.res"
  std::string merged_text;
  std::vector<std::string> merge_notes;  // what the merged file could not write as asked, until
                                         // added to the result's warnings
};

// The stages of placing one structure, in order; place_structure runs them
// all for the command, place_in_memory all but the last for a library call.
//   1. prepare_structure (pipeline/prep.hpp): read, groups, charges;
//   2. place_prepared: both methods and the result under the user's labels;
//   3. merge_structure: the merged file's text;
//   4. write_placement: the merged file and the report written.

// Stage 2: the classic runs in `run_dir` (hydroxyl/ and water/, named
// under `shown_dir` in messages: where the outputs will be), the network
// method, and the rows of the result, filled into `result` (its name,
// source and method already set) as they are made: a failure leaves what
// was found before it, the warnings among them. Throws FileError, as
// NothingToPlace when there is no group to place.
void place_prepared(const PrepResult& prep, const std::string& run_dir, const std::string& shown_dir,
                    StructureResult& result);

// Stage 3: the merged file's text and notes from the source; a CIF's rows
// go into the source's parsed document, which is used up. Throws FileError.
void merge_structure(const StructureSource& source, Placement& placement);
// The merged file's notes added to the result's warnings, once it is written.
void add_merge_notes(Placement& placement);

// Stage 4: the merged file, then report.html, written into `folder`; the
// result's outputs name them under `shown_dir`. Throws FileError.
void write_placement(Placement& placement, const std::string& folder, const std::string& shown_dir);

// Stages 1 to 3 on a structure held in memory: nothing is written but the
// classic runs' folders, in a private temporary folder removed afterwards.
// `name` is the structure's name (NAME-h.cif). Throws FileError.
Placement place_in_memory(const StructureSource& source, const std::string& name, Method method,
                          const PrepOptions& options);

// Places the hydrogens of one structure into DIR/<name>/: the run folders,
// the merged file and the report. Errors are recorded in the result, not
// thrown.
StructureResult place_structure(const std::string& input, const std::string& name, const PlaceOptions& options);

// Every structure, `jobs` at a time; one status line per structure as it
// ends on `status`, then the summary (summary_path). Returns the
// results in input order.
// A summary.json that cannot be written is described in `summary_error`
// when given (the structures' own outputs stay), thrown as FileError when not.
std::vector<StructureResult> place_batch(const PlaceOptions& options, std::ostream& status,
                                         std::string* summary_error = nullptr);

}  // namespace kaprino
