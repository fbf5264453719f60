// The hydroxyl stage: one hydrogen per hydroxyl oxygen, started towards its
// best acceptor, refined by the energy profile, listed and written.
#include <string>
#include <vector>

#include "classic/driver/hydrogen_atoms.hpp"
#include "classic/driver/stages.hpp"
#include "classic/files/hydrogen_file.hpp"
#include "classic/geometry/cell.hpp"
#include "classic/hbond/hbond_parameters.hpp"
#include "classic/model/run_stop.hpp"
#include "classic/placement/hydroxyl_start.hpp"
#include "classic/refine/profile_refinement.hpp"

namespace kaprino {

namespace {

// What the start gives for one group, kept for the later steps.
struct HydroxylGroup {
  std::string HLAB;  // label of the hydrogen atom
  Vec3 HX{};         // starting position, fractional
  int KB = 0;        // the atom that carries the hydroxyl group
  std::string ALAB;  // acceptor label
  Vec3 AX{};         // acceptor position, Cartesian
  int h = 0;         // atom number of the hydrogen once appended
};

}  // namespace

void hydroxyl_stage(Model& m, RunValues& v) {
  std::vector<HydroxylGroup> groups(static_cast<std::size_t>(v.NGRP));

  for (int i = 0; i < v.NGRP; ++i) {
    const int io = v.GRPAT[static_cast<std::size_t>(i)];
    auto& g = groups[static_cast<std::size_t>(i)];
    if (m.GRPTYP == 0) write_group_banner(m, "* HYDROXYL ", m.ATLAB[io]);
    int ierr = 0;
    STARTH(m, v.ISPEC, v.LATSYM, v.RAD, v.NATOM, v.HBFAC, v.DOH, io, m.ATLAB[io], g.HLAB, g.HX, g.KB, g.ALAB, g.AX,
           ierr);
    if (ierr == 1) throw RunStop{};
  }

  for (int i = 0; i < v.NGRP; ++i) {
    auto& g = groups[static_cast<std::size_t>(i)];
    g.h = append_hydrogen(m, v, v.GRPAT[static_cast<std::size_t>(i)], g.HLAB, g.HX, to_cartesian(m, g.HX),
                          v.GRPQH[static_cast<std::size_t>(i)]);
  }
  derive_species(m, v);

  m.LSTFILE.line("Hydrogen bonding parameters with the starting H coordinates");
  for (int i = 0; i < v.NGRP; ++i) {
    const auto& g = groups[static_cast<std::size_t>(i)];
    HBPAR(m, v.RAD, v.GRPAT[static_cast<std::size_t>(i)], g.h, g.ALAB, g.AX);
  }

  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 0; i < v.NGRP; ++i) {
      const auto& g = groups[static_cast<std::size_t>(i)];
      const int io = v.GRPAT[static_cast<std::size_t>(i)];
      ENRPRF(m, v.ISPEC, v.LATSYM, v.RAD, v.NATOM, v.HBFAC, io, g.KB, g.h,
             {m.ATLAB[g.KB], v.GRPLAB[static_cast<std::size_t>(i)], g.HLAB}, g.ALAB, g.AX);
    }
  }

  m.LSTFILE.line("");
  m.LSTFILE.line("Coordinates from geometric environments");
  for (const auto& g : groups) {
    m.LSTFILE.line(coordinate_line(g.HLAB, g.HX));
    record_start(m, g.HLAB, g.HX);
  }

  m.LSTFILE.line("");
  m.LSTFILE.line("Coordinates after profile refinement");
  std::vector<std::string> file_lines;
  for (const auto& g : groups) {
    file_lines.push_back(shelx_atom_line(m.ATLAB[g.h], v.HSFAC, m.XF[g.h], HydrogenLine::hydroxyl));
    m.LSTFILE.line(coordinate_line(m.ATLAB[g.h], m.XF[g.h]));
    record_final(m, g.h);
  }
  write_hydrogen_file(v.folder, file_lines);
}

}  // namespace kaprino
