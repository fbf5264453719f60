// Runs the real program in a fresh temporary directory holding the given
// input files, and collects its exit status, standard output and error,
// and the listing.
#pragma once

#include <sys/wait.h>  // for WIFEXITED, WEXITSTATUS

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace kaprino::testing {

struct ProgramRun {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
  std::string listing;
  bool has_listing = false;
};

inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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
  fs::remove_all(base);
  return run;
}

}  // namespace kaprino::testing
