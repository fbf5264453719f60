// Fuzz target: the place command on one structure file, its name from the
// input too (the first line: any bytes but '/' and NUL; then the file). After
// each input the output folder is checked: summary.json and at most the one
// folder of the structure, with its outputs when it was placed and none when
// it failed; nothing else, no temporary, nothing outside it.
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "fuzz/fuzz_files.hpp"
#include "pipeline/output_names.hpp"
#include "pipeline/place.hpp"

namespace {

namespace fs = std::filesystem;

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) out.insert(e.path().filename().string());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kaprino::fuzz::fail;
  const kaprino::fuzz::SlowInputWatch watch(data, size);
  const std::string_view input = kaprino::fuzz::as_text(data, size);
  const std::size_t eol = input.find('\n');
  std::string name(input.substr(0, std::min<std::size_t>(eol, 80)));
  const std::string_view text = eol == std::string_view::npos ? std::string_view{} : input.substr(eol + 1);
  for (char& c : name)
    if (c == '/' || c == '\0') c = '_';
  if (name.empty() || name == "." || name == "..") name += "x";
  // A list file would name other files of the machine: read as a structure.
  const std::string ext = fs::path(name).extension().string();
  if (ext == ".txt" || ext == ".lst") name += ".cif";

  const fs::path root = kaprino::fuzz::scratch_folder();
  std::error_code ec;
  fs::remove_all(root / "in", ec);
  fs::remove_all(root / "out", ec);
  fs::create_directories(root / "in" / "deeper");
  const fs::path file = root / "in" / "deeper" / name;
  std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));

  kaprino::PlaceOptions options;
  options.inputs = {file.string()};
  options.out_dir = (root / "out").string();
  options.jobs = 1;
  std::ostringstream status;
  const auto results = kaprino::place_batch(options, status);
  if (results.size() != 1) fail("not one result");
  const kaprino::StructureResult& r = results[0];

  if (names_in(root) != std::set<std::string>{"in", "out"}) fail("a file outside the output folder");
  if (names_in(root / "in") != std::set<std::string>{"deeper"} || names_in(root / "in" / "deeper").size() != 1)
    fail("a file beside the input");
  std::set<std::string> expected{"summary.json"};
  if (r.error.empty()) expected.insert(r.name);
  if (names_in(root / "out") != expected) fail("the output folder holds other than summary.json and the structure");
  if (r.name != kaprino::safe_output_name(r.name)) fail("an output name that is not safe");
  if (r.error.empty()) {
    const std::set<std::string> outputs = names_in(root / "out" / r.name);
    if (!outputs.count("report.html")) fail("a placed structure without its report");
    for (const std::string& o : outputs)
      if (!o.empty() && o[0] == '.') fail("a temporary left in the structure's folder: " + o);
  }
  for (const std::string& line : {status.str()})
    for (char c : line)
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) fail("a control character on the terminal");
  return 0;
}
