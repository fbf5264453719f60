// The hydrogen atom file hatoms.out.
#include "classic/files/hydrogen_file.hpp"

#include <cstdio>  // for std::rename, std::remove
#include <fstream>

#include "classic/files/run_files.hpp"
#include "classic/model/fortran_format.hpp"

namespace kaprino {

std::string shelx_atom_line(const std::string& label, int HSFAC, const Vec3& xf, HydrogenLine kind) {
  return fmt_a(label, 6) + blanks(1) + fmt_i(HSFAC, 1) + blanks(kind == HydrogenLine::hydroxyl ? 2 : 1) +
         fmt_f(xf[0], 9, 5) + fmt_f(xf[1], 9, 5) + fmt_f(xf[2], 9, 5) + fmt_f(11.0, 6, 2) + fmt_f(0.05, 6, 2);
}

void write_hydrogen_file(const std::string& folder, const std::vector<std::string>& lines) {
  const std::string path = in_folder(folder, "hatoms.out");
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::out | std::ios::trunc);
    if (!out) throw OutputError{"hatoms.out", "cannot be created"};
    for (const auto& line : lines) out << line << '\n';
    out.close();
    if (!out) {
      std::remove(partial.c_str());
      throw OutputError{"hatoms.out", "cannot be written"};
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    throw OutputError{"hatoms.out", "cannot be replaced"};
  }
}

}  // namespace kaprino
