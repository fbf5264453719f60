// The prep step on a structure file as the fuzz targets run it: prepared,
// reported, and each run's input files read back by the classic run's reader.
#pragma once

#include <string>
#include <vector>

#include "classic/driver/run.hpp"
#include "classic/model/run_stop.hpp"
#include "crystal/file_error.hpp"
#include "fuzz/fuzz_files.hpp"
#include "pipeline/prep.hpp"

namespace kaprino::fuzz {

inline std::string joined_records(const std::vector<std::string>& records) {
  std::string text;
  for (const std::string& r : records) text += r + "\n";
  return text;
}

// Prepares the structure file at `path`. A FileError is the expected answer
// to a file that cannot be used; any other exception, a run input the
// classic run refuses or stops on, traps.
inline void check_prep(const std::string& path) {
  PrepOptions options;
  options.input = path;
  PrepResult prep;
  try {
    prep = prepare_structure(options);
  } catch (const FileError& e) {
    if (e.describe().empty()) fail("a FileError without a message");
    return;
  }
  if (prep_report(prep).empty()) fail("an empty prep report");
  // A structure beyond the classic run's bounds is prepared for the network
  // method alone, with the reason; no run input is made for it.
  if (prep.classic_refusal) {
    if (prep.classic_refusal->describe().empty()) fail("a classic refusal without a message");
    return;
  }
  for (GroupKind kind : {GroupKind::hydroxyl, GroupKind::water}) {
    if (prep.count(kind) == 0) continue;
    const RunInputs in = prep.run_inputs(kind);
    std::string structure, charges;
    try {
      structure = joined_records(structure_file_records(in));
      charges = joined_records(charges_file_records(in));
    } catch (const FileError&) {
      continue;  // refused when written, with its message
    }
    Model m;
    RunValues v;
    RunFiles files;
    INIT(m);
    files.STRFILE.open_text(structure, "lumox.input");
    files.CHGFILE.open_text(charges, "charges.input");
    try {
      if (auto e = read_input(m, v, files)) fail("the classic run refuses the prepared files: " + describe(*e));
    } catch (const RunStop&) {
      fail("the classic run stops on the prepared files: " + m.LSTFILE.text());
    } catch (const DegenerateGeometry& d) {
      fail("degenerate geometry in " + d.routine + " on the prepared files");
    }
  }
}

}  // namespace kaprino::fuzz
