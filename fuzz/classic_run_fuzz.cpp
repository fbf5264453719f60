// Fuzz target: a whole classic run in this process on a structure file and
// a charges file made from the input (split at a line "@@@@").
#include <cstdint>
#include <filesystem>
#include <string>

#include "classic/driver/run.hpp"
#include "fuzz/fuzz_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kaprino::fuzz::SlowInputWatch watch(data, size);
  using namespace kaprino;
  const fuzz::FilePair files = fuzz::split_files(fuzz::as_text(data, size));
  fuzz::scratch_file("lumox.input", files.structure);
  if (files.has_charges) {
    fuzz::scratch_file("charges.input", files.charges);
  } else {
    fuzz::remove_scratch_file("charges.input");
  }
  fuzz::remove_scratch_file("hatoms.out");
  const ClassicResult outcome = run_classic(fuzz::scratch_folder());
  // Each end has its status and says why it ended early.
  if (outcome.status < 0 || outcome.status > 2) fuzz::fail("exit status " + std::to_string(outcome.status));
  if ((outcome.status == 0) != outcome.message.empty()) fuzz::fail("status and message disagree: " + outcome.message);
  // The hydrogen atom file comes only from a complete run.
  std::error_code ec;
  const bool has_hatoms = std::filesystem::exists(fuzz::scratch_folder() + "/hatoms.out", ec);
  if (outcome.status == 0 && !has_hatoms) fuzz::fail("a complete run without its hydrogen atom file");
  return 0;
}
