// Preparing a structure for the classic runs: from the user's CIF or SHELX
// file to the structure and charges files of a hydroxyl run and a water run,
// with the groups found, charges computed and labels the runs can take.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bridge/lumox_symmetry.hpp"
#include "bridge/run_inputs.hpp"
#include "chem/group.hpp"
#include "crystal/crystal.hpp"
#include "crystal/file_error.hpp"
#include "crystal/placement_result.hpp"  // for GroupEvidence
#include "crystal/site_image.hpp"
#include "formats/structure_reader.hpp"  // for StructureSource
#include "pipeline/prep_options.hpp"

namespace kaprino {

// Bounds on the size of a structure. A classic run reads at most
// kMostRunAtoms atoms; a larger structure is placed by the network method
// alone, up to kMostAtoms atom sites and kMostCellAtoms images of them in the
// unit cell, and up to the network method's kMostNetworkGroups groups. A
// larger one is refused as soon as it is read (or its groups are found),
// before any work that grows faster than its atoms.
constexpr int kMostRunAtoms = 500;
constexpr int kMostAtoms = 10000;
constexpr long kMostCellAtoms = 200000;

struct PreparedGroup {
  Group group;
  int carrier = -1;     // a hydroxyl's bonded heavy atom (crystal index), -1 for water
  double h_charge = 0;  // charge of each added hydrogen, scaled
};

struct PrepResult {
  PrepOptions options;
  Crystal crystal;                    // as read
  std::vector<bool> kept;             // per atom: taken into the runs (major disorder part)
  std::vector<PreparedGroup> groups;  // hydroxyl groups first, then water molecules
  std::vector<std::string> possible;  // oxygen atoms that may lack H, left out, with the reason
  // Why each group was found and each possible group left out: bonds,
  // bond-valence sums and the decision (groups first, in their order).
  std::vector<GroupEvidence> evidence;
  std::vector<std::string> warnings;
  std::string charge_model;  // one line saying where the charges come from
  double cell_charge = 0.0;  // formal charge of the unit cell with the groups' hydrogen atoms
  double doh = 0.84, hbfac = 8.0, charge_scale = 1.5;
  // Per atom of the crystal (unused for atoms not kept):
  std::vector<std::string> run_label;
  std::vector<SiteImage> written;  // the image written to the structure file
  std::vector<double> charge;      // scaled
  StructureFileSymmetry symmetry;
  int ncell = 1;
  // Why the classic run cannot take the structure (its bounds: atoms,
  // groups, images, labels); the run labels, images and settings above are
  // then not made. Nothing when it can.
  std::optional<FileError> classic_refusal;

  int count(GroupKind kind) const;
  // The two input files of the run of one kind of group.
  RunInputs run_inputs(GroupKind kind) const;
  // Fractional coordinates at which atom i is written.
  gemmi::Fractional written_position(int i) const;
};

// A structure in which no group lacks its hydrogens: there is nothing to place.
struct NothingToPlace : FileError {
  using FileError::FileError;
};

// Throws NothingToPlace when prep found no group.
void require_groups(const PrepResult& prep);

// Reads and prepares; throws FileError for input that cannot be used. A
// structure the classic run cannot take is prepared for the network method,
// with the reason in classic_refusal.
PrepResult prepare_structure(const PrepOptions& options);
// The same on a structure already read as text (options.input is then the
// name that stands for it in messages).
PrepResult prepare_structure(const PrepOptions& options, const StructureSource& source);

// Writes the run folder(s) under `dir` (DIR itself when there is one kind of
// group, DIR/hydroxyl and DIR/water when there are both) with lumox.input,
// charges.input and labels.map. Returns the folders written. Throws the
// classic refusal when there is one.
std::vector<std::string> write_prep(const PrepResult& prep, const std::string& dir);

// What prep found, for the terminal: groups with their kind, the charge
// model, the settings, the possible groups left out, every warning.
std::string prep_report(const PrepResult& prep);

// The run folder of a kind of group under `dir`.
std::string run_folder(const PrepResult& prep, const std::string& dir, GroupKind kind);

}  // namespace kaprino
