// The water stage: two hydrogens per water oxygen, started towards a pair of
// acceptors, each refined about the bond to the other, listed and written.
#include <array>
#include <string>
#include <vector>

#include "classic/driver/hydrogen_atoms.hpp"
#include "classic/driver/stages.hpp"
#include "classic/files/hydrogen_file.hpp"
#include "classic/hbond/hbond_parameters.hpp"
#include "classic/model/run_stop.hpp"
#include "classic/placement/water_start.hpp"
#include "classic/refine/profile_refinement.hpp"

namespace kaprino {

namespace {

// What the start gives for one molecule; index 0 is the first hydrogen.
struct WaterGroup {
  std::array<std::string, 2> HLAB;  // labels of the two hydrogens
  std::array<Vec3, 2> HF{};         // starting positions, fractional
  std::array<Vec3, 2> HO{};         // starting positions, Cartesian
  std::array<std::string, 2> ALAB;  // acceptor of each hydrogen
  std::array<Vec3, 2> AO{};         // its Cartesian position
  std::array<int, 2> h{};           // atom numbers once appended
};

}  // namespace

void water_stage(Model& m, RunValues& v) {
  std::vector<WaterGroup> groups(static_cast<std::size_t>(v.NGRP));

  for (int i = 0; i < v.NGRP; ++i) {
    const int io = v.GRPAT[static_cast<std::size_t>(i)];
    auto& g = groups[static_cast<std::size_t>(i)];
    write_group_banner(m, "* WATER    ", m.ATLAB[io]);
    std::array<Vec3, 2> AF{};
    std::array<std::string, 3> labels;
    int ierr = 0;
    STARTW(m, v.ISPEC, v.LATSYM, v.RAD, v.NATOM, v.HBFAC, v.DOH, io, m.ATLAB[io], g.ALAB, AF, g.AO, labels, g.HF, g.HO,
           ierr);
    if (ierr == 1) {
      m.LSTFILE.line("It is not possible to find suitable directions for hydrogens");
      throw RunStop{};
    }
    g.HLAB = {labels[0], labels[2]};
  }

  for (int i = 0; i < v.NGRP; ++i) {
    auto& g = groups[static_cast<std::size_t>(i)];
    for (int k = 0; k < 2; ++k)
      g.h[k] = append_hydrogen(m, v, v.GRPAT[static_cast<std::size_t>(i)], g.HLAB[k], g.HF[k], g.HO[k],
                               v.GRPQH[static_cast<std::size_t>(i)]);
  }
  derive_species(m, v);

  m.LSTFILE.line("");
  m.LSTFILE.line("Hydrogen bonding parameters with the starting H coordinates");
  for (int i = 0; i < v.NGRP; ++i) {
    const auto& g = groups[static_cast<std::size_t>(i)];
    for (int k = 0; k < 2; ++k) HBPAR(m, v.RAD, v.GRPAT[static_cast<std::size_t>(i)], g.h[k], g.ALAB[k], g.AO[k]);
  }

  // Each hydrogen turns about the line through the oxygen and the other
  // hydrogen; the second call of a molecule sees the first one refined.
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 0; i < v.NGRP; ++i) {
      const auto& g = groups[static_cast<std::size_t>(i)];
      const int io = v.GRPAT[static_cast<std::size_t>(i)];
      const std::string& group_label = v.GRPLAB[static_cast<std::size_t>(i)];
      for (int k = 0; k < 2; ++k) {
        const int moving = g.h[k], axis = g.h[1 - k];
        ENRPRF(m, v.ISPEC, v.LATSYM, v.RAD, v.NATOM, v.HBFAC, io, axis, moving,
               {m.ATLAB[axis], group_label, m.ATLAB[moving]}, g.ALAB[k], g.AO[k]);
      }
    }
  }

  m.LSTFILE.line("");
  m.LSTFILE.line("Coordinates from geometric environments");
  for (const auto& g : groups)
    for (int k = 0; k < 2; ++k) {
      m.LSTFILE.line(coordinate_line(g.HLAB[k], g.HF[k]));
      record_start(m, g.HLAB[k], g.HF[k]);
    }

  m.LSTFILE.line("");
  m.LSTFILE.line("Coordinates after profile refinement");
  std::vector<std::string> file_lines;
  for (int h = v.NATOM - 2 * v.NGRP + 1; h <= v.NATOM; ++h) {
    file_lines.push_back(shelx_atom_line(m.ATLAB[h], v.HSFAC, m.XF[h], HydrogenLine::water));
    m.LSTFILE.line(coordinate_line(m.ATLAB[h], m.XF[h]));
    record_final(m, h);
  }
  write_hydrogen_file(v.folder, file_lines);
}

}  // namespace kaprino
