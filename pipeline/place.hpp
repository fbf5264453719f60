// Placing the hydrogens of structures from their files: prep, the classic
// hydroxyl and water runs, the network method, and the merged structure
// files, report and summary, one structure or a batch at once.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "crystal/placement_result.hpp"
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
