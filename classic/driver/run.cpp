// The run from start to end.
#include "classic/driver/run.hpp"

#include <algorithm>
#include <ctime>  // for clock_gettime
#include <iostream>

#include "classic/driver/hydrogen_atoms.hpp"
#include "classic/driver/run_bounds.hpp"
#include "classic/driver/stages.hpp"
#include "classic/files/charges_file.hpp"
#include "classic/files/hydrogen_file.hpp"
#include "classic/files/lumox_file.hpp"
#include "classic/geometry/bonds.hpp"
#include "classic/geometry/cell.hpp"
#include "classic/geometry/labels.hpp"
#include "classic/model/run_stop.hpp"

namespace kaprino {

float cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<float>(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
}

ReadResult read_input(Model& m, RunValues& v, RunFiles& files) {
  RecordFile& str = files.STRFILE;
  StructureControl control;
  if (auto e = read_title(str)) return e;
  if (auto e = read_lattice(str, m.LSTFILE, v.LATSYM)) return e;
  if (auto e = read_control_record(str, m.LSTFILE, control, v.NATOM)) return e;
  v.ISPEC = control.ISPEC;
  if (v.ISPEC != 0) {
    if (auto e = read_species_block(str, m)) return e;
  }
  if (auto e = read_cell(str, m)) return e;
  // A cell that cannot be orthogonalised would give infinite or undefined
  // coordinates everywhere after; the run stops at once.
  if (!cell_is_valid(m.CELL, v.RAD)) {
    m.LSTFILE.line("The cell parameters do not describe a valid cell");
    m.LSTFILE.line("Check your data");
    throw RunStop{};
  }
  if (auto e = read_atoms(str, m, control, v.NATOM)) return e;
  uppercase_labels(m, v.NATOM);
  int unlisted = 0;  // labels the species list does not know
  for (int i = 1; i <= v.NATOM; ++i) {
    int status = 0;
    LABL(m.LSTFILE, m.ATLAB[static_cast<std::size_t>(i)], v.ISPEC, m.NSPEC, m.SPECTAB,
         m.ATSPEC[static_cast<std::size_t>(i)], status);
    unlisted += status;
  }
  const auto& b = control.blocks;
  if (auto e = DMLN(str, b[0], b[1], b[2], b[3], b[4], b[5])) return e;
  if (auto e = read_symmetry(str, m)) return e;
  if (auto e = check_structure_bounds(str, m, v, unlisted)) return e;

  // A negative atom count reads no atoms; the routines see none.
  const int atoms = std::max(v.NATOM, 0);
  ORTHO(m, atoms, v.RAD);
  int status = 0;
  INVMAT3(m.LSTFILE, m.ORTM, m.ORTINV, status);  // a failure leaves its message and ORTINV as it was
  BONDI(m, atoms);
  if (auto e = read_charges_file(files.CHGFILE, m, v)) return e;
  return check_group_bounds(files, m, v);
}

namespace {

// The run from the input stage on, with its files open and the listing not
// yet started. Returns the exit status and the line for standard error.
ClassicResult run_on(Model& m, RunValues& v, RunFiles& files, const std::string& folder) {
  std::string why;
  if (!open_listing(m, files, folder, why)) {
    return {2, in_folder(folder, "KAPRINO.lst") + ": the listing file cannot be created: " + why, {}};
  }
  try {
    if (auto e = read_input(m, v, files)) return {2, describe(*e), {}};
    if (m.GRPTYP == 1) {
      water_stage(m, v);
    } else {
      hydroxyl_stage(m, v);
    }
    run_end(m, v);
  } catch (const RunStop&) {
    return {1, "run stopped: see KAPRINO.lst", {}};
  } catch (const DegenerateGeometry& d) {
    m.LSTFILE.line("Degenerate geometry in " + d.routine);
    m.LSTFILE.line("Check your data");
    return {1, "run stopped: see KAPRINO.lst", {}};
  } catch (const OutputError& e) {
    return {2, in_folder(folder, e.file) + ": the hydrogen atom file " + e.reason, {}};
  }
  return {0, "", {}};
}

ClassicResult run_with(RunFiles& files, const std::string& folder) {
  Model m;
  RunValues v;
  v.folder = folder;
  v.start_time = cpu_seconds();
  INIT(m);
  v.RAD = RAD_VALUE;
  ClassicResult result = run_on(m, v, files, folder);
  if (result.status == 1) m.record.stop_message = m.LSTFILE.last_words();
  // The listing is put in place after any end of the run, a stop or an
  // input error too; one that cannot be written is an output error.
  if (m.LSTFILE.is_open() && !m.LSTFILE.close() && result.status != 2)
    return {2, in_folder(folder, "KAPRINO.lst") + ": the listing cannot be written: " + m.LSTFILE.error(), {}};
  result.record = std::move(m.record);
  return result;
}

}  // namespace

ClassicResult run_classic(const std::string& folder) {
  RunFiles files;
  open_input_files(files, folder);
  return run_with(files, folder);
}

ClassicResult run_classic(const RunInputTexts& inputs, const std::string& folder) {
  RunFiles files;
  files.STRFILE.open_text(inputs.structure, in_folder(folder, "lumox.input"));
  files.CHGFILE.open_text(inputs.charges, in_folder(folder, "charges.input"));
  return run_with(files, folder);
}

int run_kaprino(const std::string& folder) {
  const ClassicResult outcome = run_classic(folder);
  if (!outcome.message.empty()) std::cerr << outcome.message << '\n';
  return outcome.status;
}

}  // namespace kaprino
