// The classic method on a prepared structure: the hydroxyl run, then the
// water run with the hydroxyl hydrogens in its structure. Each run is fed its
// inputs from memory and hands its results back; its folder keeps the inputs,
// labels.map, the listing and hatoms.out, so that it can be repeated by hand.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gemmi/unitcell.hpp>  // for Fractional

#include "classic/model/run_record.hpp"
#include "pipeline/prep.hpp"

namespace kaprino {

class SymmetryTable;

// What the classic runs gave for one group, in the order of the run's
// hydrogen labels (one for a hydroxyl, two for a water).
struct ClassicGroup {
  std::vector<gemmi::Fractional> refined, start;  // in the crystal's own frame
  std::vector<ClassicHydrogen> refinement;        // profiles and turns
  bool placed() const { return !refined.empty(); }
};

struct ClassicPlacement {
  std::vector<ClassicGroup> groups;                // per prepared group; not placed when its run stopped
  std::vector<std::string> why;                    // per group: why it was left without hydrogens
  std::vector<std::string> warnings;               // one per run that did not end normally
  std::map<std::string, std::string> user_labels;  // run label -> label in the user's file
};

// Runs the classic method in DIR/hydroxyl and DIR/water.
ClassicPlacement place_by_classic_runs(const PrepResult& prep, const SymmetryTable& sym, const std::string& dir);

// No classic run: every group left without hydrogens for `why`.
ClassicPlacement classic_not_run(const PrepResult& prep, const std::string& why);

// The hydrogen labels a run gives the group of `oxygen`, without their
// trailing blanks.
std::vector<std::string> group_run_hydrogens(const PrepResult& prep, int oxygen, bool water);

}  // namespace kaprino
