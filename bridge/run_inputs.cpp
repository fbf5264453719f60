// The two input files of a classic run, written from memory.
#include "bridge/run_inputs.hpp"

#include <cstdio>  // for std::snprintf

#include "bridge/lumox_symmetry.hpp"
#include "classic/files/run_files.hpp"  // for in_folder
#include "crystal/file_error.hpp"

namespace kaprino {

namespace {

std::string format(const char* fmt, double a, double b = 0, double c = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

}  // namespace

std::vector<std::string> structure_file_records(const RunInputs& in) {
  std::vector<std::string> r;
  // The title is one record: a line break or other control character in it
  // (a file name can hold them) becomes a blank.
  std::string title = in.title.substr(0, 80);
  for (char& ch : title)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = ' ';
  r.push_back(title);
  r.push_back(std::string(1, in.lattice));
  // Control record: the atom count, no passed-over blocks, the fixed atom
  // layout (selector 4), a species block or none.
  r.push_back(std::to_string(in.atoms.size()) + " 0.0 0.0 0 0 0 0 0 0 4 " + (in.species.empty() ? "0" : "1") +
              " 0 0 0 0 0 0 0 0 0");
  if (!in.species.empty()) {
    r.push_back(std::to_string(in.species.size()) + " 0.0 0.0");
    std::string symbols;
    for (const std::string& s : in.species) symbols += s + " 0.0 ";
    r.push_back(symbols);
  }
  const double* c = in.cell;
  r.push_back(format("%.4f %.4f %.4f", c[0], c[1], c[2]) + " 0.0 0.0 0.0 " +
              format("%.3f %.3f %.3f", c[3], c[4], c[5]) + " 0.0 0.0 0.0");
  // Fixed atom records: the label in columns 8-13, x, y, z as F8.5 in
  // columns 16-39.
  for (const RunAtom& a : in.atoms) {
    // An F8.5 field holds -9.99999 to 99.99999.
    for (double v : {a.x, a.y, a.z})
      if (!(v > -9.999995 && v < 99.999995))
        throw FileError("lumox.input", 0,
                        "the coordinate " + std::to_string(v) + " of " + a.label + " does not fit the atom record");
    char buf[96];
    std::snprintf(buf, sizeof buf, "       %-6.6s  %8.5f%8.5f%8.5f", a.label.c_str(), a.x, a.y, a.z);
    r.push_back(buf);
  }
  const StructureFileSymmetry symmetry{in.lattice, in.icentr, in.operators};
  for (const std::string& record : symmetry_records(symmetry, in.ncell)) r.push_back(record);
  return r;
}

std::vector<std::string> charges_file_records(const RunInputs& in) {
  std::vector<std::string> r;
  r.push_back(std::to_string(in.groups.size()) + format(" %.2f %.3f", in.hbfac, in.doh) + " " +
              std::to_string(in.water) + " " + std::to_string(in.hsfac));
  for (const RunGroup& g : in.groups) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%-6.6s %10.5f", g.label.c_str(), g.h_charge);
    r.push_back(buf);
  }
  for (const RunAtom& a : in.atoms) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%-6.6s %10.5f", a.label.c_str(), a.charge);
    r.push_back(buf);
  }
  return r;
}

RunInputTexts run_input_texts(const RunInputs& in) {
  auto join = [](const std::vector<std::string>& records) {
    std::string text;
    for (const auto& r : records) text += r + "\n";
    return text;
  };
  return {join(structure_file_records(in)), join(charges_file_records(in))};
}

void write_run_inputs(const std::string& folder, const RunInputs& in) {
  const RunInputTexts texts = run_input_texts(in);
  write_file_atomically(in_folder(folder, "lumox.input"), texts.structure);
  write_file_atomically(in_folder(folder, "charges.input"), texts.charges);
}

}  // namespace kaprino
