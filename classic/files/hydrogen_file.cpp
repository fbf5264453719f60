// The hydrogen atom file hatoms.out.
#include "classic/files/hydrogen_file.hpp"

#include <fstream>

#include "classic/files/run_files.hpp"
#include "classic/model/fortran_format.hpp"
#include "classic/model/output_file.hpp"

namespace kaprino {

std::string shelx_atom_line(const std::string& label, int HSFAC, const Vec3& xf, HydrogenLine kind) {
  return fmt_a(label, 6) + blanks(1) + fmt_i(HSFAC, 1) + blanks(kind == HydrogenLine::hydroxyl ? 2 : 1) +
         fmt_f(xf[0], 9, 5) + fmt_f(xf[1], 9, 5) + fmt_f(xf[2], 9, 5) + fmt_f(11.0, 6, 2) + fmt_f(0.05, 6, 2);
}

void write_hydrogen_file(const std::string& folder, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + '\n';
  std::string why;
  if (!write_whole_file(in_folder(folder, "hatoms.out"), text, why))
    throw OutputError{"hatoms.out", "cannot be written: " + why};
}

}  // namespace kaprino
