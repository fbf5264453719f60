// Fuzz target: the charges file charges.input read against the atoms of a
// real structure (the acid strontium oxalate of the examples).
#include <cstdint>
#include <string>

#include "classic/files/charges_file.hpp"
#include "classic/files/lumox_file.hpp"
#include "classic/model/run_stop.hpp"
#include "fuzz/fuzz_files.hpp"

namespace kaprino {
namespace {

// examples/sroxalate-hydroxyl/lumox.input
constexpr const char* kStructure =
    "sroxalate-hydroxyl\n"
    "P\n"
    "13 0.0 0.0 0 0 0 0 0 0 4 0 0 0 0 0 0 0 0 0 0\n"
    "6.3410 16.8800 5.7798 0.0 0.0 0.0 90.000 97.600 90.000 0.0 0.0 0.0\n"
    "       SR1      0.87860 0.41840 0.73850\n"
    "       O1       0.61710 0.22900 0.15970\n"
    "       O2       0.67490 0.28130 0.75320\n"
    "       O3       0.86130 0.56300 0.57150\n"
    "       O4       0.77590 0.50720 0.06790\n"
    "       O5       0.57340 0.16820 0.56610\n"
    "       O6       0.51390 0.55490 0.26120\n"
    "       O7       0.69780 0.34930 0.33150\n"
    "       C1       0.63000 0.23840 0.57650\n"
    "       C2       0.58490 0.51770 0.09120\n"
    "       C3       0.64950 0.27900 0.33780\n"
    "       H1       0.71960 0.57000 0.47810\n"
    "       H2       0.86830 0.60410 0.69810\n"
    "-1 1 1\n"
    "-X+1/2,Y+1/2,-Z+1/2\n";

// The atoms of the structure in the model; aborts if the fixed text does
// not read (a change of the reader, not a finding of the input).
void load_atoms(Model& m, RunValues& v) {
  RecordFile str;
  str.open_text(kStructure, "lumox.input");
  StructureControl control;
  if (read_title(str) || read_lattice(str, m.LSTFILE, v.LATSYM) ||
      read_control_record(str, m.LSTFILE, control, v.NATOM) || read_cell(str, m) ||
      read_atoms(str, m, control, v.NATOM))
    fuzz::fail("the fixed structure does not read");
  uppercase_labels(m, v.NATOM);
}

}  // namespace
}  // namespace kaprino

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kaprino::fuzz::SlowInputWatch watch(data, size);
  using namespace kaprino;
  Model m;
  RunValues v;
  INIT(m);
  load_atoms(m, v);
  RecordFile charges;
  charges.open_text(std::string(fuzz::as_text(data, size)), "charges.input");
  try {
    if (auto e = read_charges_file(charges, m, v)) {
      if (describe(*e).empty()) fuzz::fail("an input error without a message");
      return 0;
    }
  } catch (const RunStop&) {
    // A stop with the system's own message: it must be in the listing.
    if (m.LSTFILE.text().empty()) fuzz::fail("a stop without its message");
    return 0;
  }
  // A file read through: every group and every atom has its charge.
  if (v.GRPAT.size() != static_cast<std::size_t>(v.NGRP)) fuzz::fail("groups without their atoms");
  return 0;
}
