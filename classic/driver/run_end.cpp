// The run end: the table of every hydrogen bond in the final structure and
// the closing lines with the CPU time.
#include <vector>

#include "classic/driver/run.hpp"
#include "classic/driver/stages.hpp"
#include "classic/geometry/symmetry.hpp"
#include "classic/hbond/hbond_table.hpp"
#include "classic/model/fortran_format.hpp"

namespace kaprino {

void run_end(Model& m, RunValues& v) {
  // The operators are built here too, so that the table is complete also
  // when no group was placed and nothing else built them.
  EQPBRV(m, v.LATSYM);

  // Every hydrogen atom, read or placed, with the atom that carries it.
  std::vector<DonorPair> HDLIST;
  for (int i = 1; i <= v.NATOM; ++i)
    if (m.ATSPEC[i] == "H ") HDLIST.push_back({i, m.BONDTB[i][0]});

  m.LSTFILE.line("");
  m.LSTFILE.line("Hydrogen Bonds");
  m.LSTFILE.line("");
  m.LSTFILE.line("D-H...A" + blanks(17) + "D-H" + blanks(5) + "D...A" + blanks(4) + "H...A" + blanks(3) + "D-H...A" +
                 blanks(2) + "H-D...A" + blanks(1) + "H...A...D");
  m.LSTFILE.line("");

  // The plain operators first, then each centring translation in turn.
  m.SHIFT = {0.0f, 0.0f, 0.0f};
  HDRB(m, v.NATOM, HDLIST);
  for (int k = 1; k <= m.NCENT; ++k) {
    m.SHIFT = m.CENT[static_cast<std::size_t>(k)];
    HDRB(m, v.NATOM, HDLIST);
  }

  const float end_time = cpu_seconds();
  m.LSTFILE.line(" ");
  m.LSTFILE.line(pad_record(" Final H atom coordinates written to SHELX file HATOMS.OUT  ", 255));
  m.LSTFILE.line(pad_record(" CPU time used = " + fmt_f(end_time - v.start_time, 8, 2) + " secs", 255));
}

}  // namespace kaprino
