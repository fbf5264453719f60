// The placed hydrogen atoms: table rows, coordinate lines, banners.
#include "classic/driver/hydrogen_atoms.hpp"

#include "classic/geometry/labels.hpp"
#include "classic/model/fortran_format.hpp"

namespace kaprino {

int append_hydrogen(Model& m, RunValues& v, int oxygen, const std::string& label, const Vec3& xf, const Vec3& xo,
                    float charge) {
  const int h = ++v.NATOM;
  m.ensure_rows(h);
  m.ATLAB[h] = label;
  m.XF[h] = xf;
  m.XO[h] = xo;
  m.QAT[h] = charge;
  auto& oxygen_row = m.BONDTB[oxygen];
  for (int& slot : oxygen_row) {
    if (slot == 0) {
      slot = h;
      break;
    }
  }
  m.BONDTB[h] = {};
  m.BONDTB[h][0] = oxygen;
  return h;
}

void derive_species(Model& m, const RunValues& v) {
  for (int i = 1; i <= v.NATOM; ++i) {
    int ierr = 0;
    LABL(m.LSTFILE, m.ATLAB[i], v.ISPEC, m.NSPEC, m.SPECTAB, m.ATSPEC[i], ierr);
  }
}

std::string coordinate_line(const std::string& label, const Vec3& xf) {
  return fmt_a(label, 6) + blanks(3) + fmt_f(xf[0], 9, 5) + fmt_f(xf[1], 9, 5) + fmt_f(xf[2], 9, 5);
}

void record_start(Model& m, const std::string& label, const Vec3& xf) {
  ClassicHydrogen& h = m.record.hydrogen(label);
  h.has_start = true;
  h.start = xf;
}

void record_final(Model& m, int h) {
  ClassicHydrogen& r = m.record.hydrogen(m.ATLAB[static_cast<std::size_t>(h)]);
  r.refined = true;
  r.final = m.XF[static_cast<std::size_t>(h)];
}

void write_group_banner(Model& m, const std::string& title, const std::string& label) {
  const std::string stars(19, '*');
  m.LSTFILE.line("");
  m.LSTFILE.line(stars);
  m.LSTFILE.line(title + fmt_a(label, 6) + " *");
  m.LSTFILE.line(stars);
  m.LSTFILE.line("");
}

}  // namespace kaprino
