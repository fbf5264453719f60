// summary.json: what a batch of placements gave, per structure and per new
// hydrogen, for scripts and spreadsheets.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "crystal/placement_result.hpp"

namespace kaprino {

// The document:
//   {"program": "kaprino", "version": "1.2.0", "schema": 3, "structures": [STRUCTURE...],
//    "counts": {"structures": N, "placed": N, "incomplete": N, "failed": N}}
//   ("failed" counts the incomplete ones too)
// STRUCTURE: {"name", "source", "status": "placed" | "incomplete" | "failed",
//   "error": text or null, "method": "network" | "classic" (the one written),
//   "groups" (found), "groups_placed", "unplaced": ["O3 (water): why", ...]
//   (groups the chosen method left without hydrogens: then "incomplete"),
//   "classic_not_run": why the classic method was not run, or null,
//   "cell_charge": e per cell with the hydrogen atoms found missing,
//   "evidence": [EVIDENCE] (every group, then every possible group left out),
//   "warnings": [text], "outputs": [path], "hydrogens": [HYDROGEN]}
// EVIDENCE: {"oxygen", "kind": "hydroxyl" | "water", "group": true for a
//   group, false for a possible group left out, "bond_valence_sum" (null:
//   not known), "bonds": [{"atom", "length", "bond_valence" (null: not
//   known)}] to its carrier and metals, "reason": the decision in words}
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
