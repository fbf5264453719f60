// Fuzz target: prep on a SHELX .res file (the SHELX reader, the chemistry
// of the groups and charges, the run inputs read back).
#include <cstdint>

#include "fuzz/fuzz_files.hpp"
#include "fuzz/prep_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kaprino::fuzz::SlowInputWatch watch(data, size);
  kaprino::fuzz::check_prep(kaprino::fuzz::scratch_file("structure.res", kaprino::fuzz::as_text(data, size)));
  return 0;
}
