// Runs the real program in a fresh temporary directory holding the given
// input files, and collects its exit status, standard output and error,
// and the listing.
#pragma once

#include <sys/wait.h>  // for WIFEXITED, WEXITSTATUS

#include <algorithm>  // for min
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "classic/model/fortran_format.hpp"  // for fmt_f
#include "classic/model/text.hpp"            // for fixed
#include "tests/support/files.hpp"           // for file_text
#include "tests/support/test_support.hpp"

namespace kaprino::testing {

struct ProgramRun {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
  std::string listing;
  bool has_listing = false;
  std::string hatoms;
  bool has_hatoms = false;
};

// `files` maps file names to their contents; `prepare` may change the
// directory further before the run.
inline ProgramRun run_program(const std::map<std::string, std::string>& files,
                              const std::function<void(const std::filesystem::path&)>& prepare = {}) {
  namespace fs = std::filesystem;
  std::string base_template = (fs::temp_directory_path() / "kaprino-driver-XXXXXX").string();
  const fs::path base = mkdtemp(base_template.data());
  const fs::path dir = base / "run";
  fs::create_directory(dir);
  for (const auto& [name, text] : files) std::ofstream(dir / name, std::ios::binary) << text;
  if (prepare) prepare(dir);
  // A run that hangs is ended after two minutes and fails the test.
  const std::string command = "cd '" + dir.string() + "' && timeout 120 '" KAPRINO_BINARY "' > '" +
                              (base / "stdout").string() + "' 2> '" + (base / "stderr").string() + "'";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  run.out = file_text(base / "stdout");
  run.err = file_text(base / "stderr");
  run.has_listing = fs::is_regular_file(dir / "KAPRINO.lst");
  if (run.has_listing) run.listing = file_text(dir / "KAPRINO.lst");
  run.has_hatoms = fs::is_regular_file(dir / "hatoms.out");
  if (run.has_hatoms) run.hatoms = file_text(dir / "hatoms.out");
  fs::remove_all(base);
  return run;
}

// A run as the stage tests read it: the listing as lines, and the hydrogen
// atom file.
struct StageRun {
  int status = -1;
  std::string err;
  std::vector<std::string> listing;
  bool has_hatoms = false;
  std::string hatoms;
};

// Runs the program on a structure file and a charges file; `old_hatoms`,
// when given, is the hydrogen atom file of an earlier run. Nothing may go to
// standard output.
inline StageRun run_stage(const std::string& lumox, const std::string& charges, const char* old_hatoms = nullptr) {
  std::map<std::string, std::string> files{{"lumox.input", lumox}, {"charges.input", charges}};
  if (old_hatoms != nullptr) files["hatoms.out"] = old_hatoms;
  const ProgramRun run = run_program(files);
  EXPECT_EQ(run.out, "");
  return StageRun{run.status, run.err, lines_of(run.listing), run.has_hatoms, run.hatoms};
}

// A fixed atom record of the structure file: the label in columns 8-13,
// x, y, z as F8.5 from column 16.
inline std::string atom_record(const std::string& label, float x, float y, float z) {
  return "       " + fixed(label, 6) + "  " + fmt_f(x, 8, 5) + fmt_f(y, 8, 5) + fmt_f(z, 8, 5) + "\n";
}

using Lines = std::vector<std::string>;

// The index of the first line equal to `line` at or after `from`; the
// number of lines when there is none.
inline std::size_t index_of(const Lines& lines, const std::string& line, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i] == line) return i;
  return lines.size();
}

// At most `count` lines from `from`.
inline Lines slice(const Lines& lines, std::size_t from, std::size_t count) {
  if (from > lines.size()) return {};
  const std::size_t end = std::min(lines.size(), from + count);
  return Lines(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.begin() + static_cast<std::ptrdiff_t>(end));
}

}  // namespace kaprino::testing
