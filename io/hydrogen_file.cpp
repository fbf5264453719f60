// The hydrogen atom file hatoms.out.
#include "io/hydrogen_file.hpp"

#include <cstdlib>  // for std::strtod
#include <fstream>

#include "io/run_files.hpp"
#include "model/fortran_format.hpp"
#include "model/output_file.hpp"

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

std::vector<HydrogenFileAtom> read_hydrogen_file(const std::string& path, HydrogenLine kind) {
  std::ifstream in(path);
  if (!in) throw OutputError{path, "cannot be opened"};
  std::vector<HydrogenFileAtom> atoms;
  // Columns: the label in 1-6, then x, y, z as F9.5 from column 11 (water:
  // column 10).
  const std::size_t first = kind == HydrogenLine::hydroxyl ? 10 : 9;
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \r") == std::string::npos) continue;
    HydrogenFileAtom a;
    a.label = line.substr(0, 6);
    while (!a.label.empty() && a.label.back() == ' ') a.label.pop_back();
    double* v[3] = {&a.x, &a.y, &a.z};
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t at = first + 9 * i;
      const std::string field = at < line.size() ? line.substr(at, 9) : "";
      char* end = nullptr;
      *v[i] = std::strtod(field.c_str(), &end);
      if (field.empty() || end == field.c_str()) throw OutputError{path, "has a line that cannot be read: " + line};
    }
    atoms.push_back(a);
  }
  return atoms;
}

}  // namespace kaprino
