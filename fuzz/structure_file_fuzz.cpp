// Fuzz target: the structure file lumox.input read as the classic run reads
// it, title to symmetry records, through every atom layout the file names.
#include <cstdint>
#include <string>

#include "classic/files/lumox_file.hpp"
#include "classic/geometry/symmetry.hpp"
#include "fuzz/fuzz_files.hpp"

namespace kaprino {
namespace {

ReadResult read_structure_records(RecordFile& str, Model& m) {
  StructureControl control;
  char LATSYM = 'P';
  int NATOM = 0;
  if (auto e = read_title(str)) return e;
  if (auto e = read_lattice(str, m.LSTFILE, LATSYM)) return e;
  if (auto e = read_control_record(str, m.LSTFILE, control, NATOM)) return e;
  if (control.ISPEC != 0) {
    if (auto e = read_species_block(str, m)) return e;
  }
  if (auto e = read_cell(str, m)) return e;
  if (auto e = read_atoms(str, m, control, NATOM)) return e;
  uppercase_labels(m, NATOM);
  const auto& b = control.blocks;
  if (auto e = DMLN(str, b[0], b[1], b[2], b[3], b[4], b[5])) return e;
  if (auto e = read_symmetry(str, m)) return e;
  // The operator texts as the searches decode them.
  EQPBRV(m, LATSYM);
  return std::nullopt;
}

}  // namespace
}  // namespace kaprino

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kaprino::fuzz::SlowInputWatch watch(data, size);
  using namespace kaprino;
  Model m;
  INIT(m);
  RecordFile str;
  str.open_text(std::string(fuzz::as_text(data, size)), "lumox.input");
  if (auto e = read_structure_records(str, m)) {
    // Every input error names its record, or the file alone.
    if (describe(*e).empty()) fuzz::fail("an input error without a message");
  }
  return 0;
}
