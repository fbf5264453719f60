// summary.json: what a batch of placements gave, per structure and per new
// hydrogen, for scripts and spreadsheets.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "crystal/placement_result.hpp"

namespace kaprino {

// The document:
//   {"program": "kaprino", "version": "1.2.0", "schema": 2, "structures": [STRUCTURE...],
//    "counts": {"structures": N, "placed": N, "incomplete": N, "failed": N}}
//   ("failed" counts the incomplete ones too)
// STRUCTURE: {"name", "source", "status": "placed" | "incomplete" | "failed",
//   "error": text or null, "method": "network" | "classic" (the one written),
//   "groups" (found), "groups_placed", "unplaced": ["O3 (water): why", ...]
//   (groups the chosen method left without hydrogens: then "incomplete"),
//   "classic_not_run": why the classic method was not run, or null,
//   "warnings": [text], "outputs": [path], "hydrogens": [HYDROGEN]}
// HYDROGEN: {"label", "oxygen", "kind": "hydroxyl" | "water", "written"
//   (whether the written files hold it), "reason": why not (a symmetry image
//   of another hydrogen of its group, or its group left without hydrogens
//   and why) or null, "u_iso",
//   "network": POSITION, "classic": POSITION, "methods_angle", "classic_turn",
//   "classic_start_angle", "classic_start": [x, y, z] where the classic run's refinement
//   started (null when the classic method did not place it), "warnings": [text]}
// POSITION: null when the method did not place it, else {"fractional":
//   [x, y, z], "hbond": null when no acceptor was found, else {"acceptor",
//   "symmetry": "." or "n_klm", "d_h", "h_a", "d_a", "d_h_a"}}.
// Distances in Angstrom, angles in degrees; numbers that are not finite are
// null.
nlohmann::json summary_json(const std::vector<StructureResult>& results);

// Writes summary_json(results) to `path`, indented, in one piece; throws
// FileError when it cannot.
void write_summary_json(const std::vector<StructureResult>& results, const std::string& path);

}  // namespace kaprino
