// Fuzz target: the merged CIF and .res writers on what the readers accept,
// with a hydroxyl hydrogen and a water's two hydrogens put next to oxygen
// atoms of the file; the merged file must read back with them.
#include <cstdint>
#include <string>
#include <string_view>

#include "crystal/file_error.hpp"
#include "formats/cif_reader.hpp"
#include "formats/merged_cif.hpp"
#include "formats/merged_res.hpp"
#include "formats/shelx_reader.hpp"
#include "fuzz/fuzz_files.hpp"

namespace kaprino {
namespace {

PlacedHydrogen hydrogen_near(const Crystal& c, const CrystalAtom& o, const std::string& label, const char* kind,
                             gemmi::Position along) {
  PlacedHydrogen h;
  h.label = label;
  h.oxygen = o.label;
  h.kind = kind;
  const gemmi::Fractional d = c.cell.fractionalize(along * (0.9 / along.length()));
  h.network.placed = h.classic.placed = true;
  h.network.frac = h.classic.frac = gemmi::Fractional(o.frac.x + d.x, o.frac.y + d.y, o.frac.z + d.z);
  return h;
}

// The first oxygen a hydroxyl hydrogen, the second (else the first) a water.
StructureResult placement_for(const Crystal& c) {
  StructureResult result;
  std::vector<const CrystalAtom*> oxygens;
  for (const CrystalAtom& a : c.atoms)
    if (a.element == gemmi::El::O && oxygens.size() < 2) oxygens.push_back(&a);
  if (oxygens.empty()) return result;
  const CrystalAtom& water = *oxygens.back();
  if (oxygens.size() == 2)
    result.hydrogens.push_back(hydrogen_near(c, *oxygens[0], "H1", "hydroxyl", {0.3, 0.8, -0.5}));
  result.hydrogens.push_back(hydrogen_near(c, water, "H2A", "water", {0.6, 0.7, 0.2}));
  result.hydrogens.push_back(hydrogen_near(c, water, "H2B", "water", {-0.7, 0.6, 0.1}));
  result.groups = oxygens.size() == 2 ? 2 : 1;
  return result;
}

}  // namespace
}  // namespace kaprino

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kaprino::fuzz::SlowInputWatch watch(data, size);
  using namespace kaprino;
  if (size == 0) return 0;
  // The first byte chooses the format; the rest is the file.
  const bool res = data[0] & 1;
  const std::string_view text = fuzz::as_text(data + 1, size - 1);
  const std::string input = fuzz::scratch_file(res ? "in.res" : "in.cif", text);
  const std::string output = fuzz::scratch_folder() + (res ? "/out.res" : "/out.cif");
  Crystal crystal;
  try {
    crystal = res ? read_shelx(input) : read_cif(input);
  } catch (const FileError&) {
    return 0;
  }
  const StructureResult result = placement_for(crystal);
  try {
    if (res) {
      write_merged_res(input, crystal, result, output);
    } else {
      write_merged_cif(input, "", crystal, result, output);
    }
  } catch (const FileError& e) {
    if (e.describe().empty()) fuzz::fail("a FileError without a message");
    return 0;
  }
  // The merged file reads back, with every hydrogen written.
  Crystal back;
  try {
    back = res ? read_shelx(output) : read_cif(output);
  } catch (const FileError& e) {
    fuzz::fail("the merged file does not read back: " + e.describe());
  }
  if (back.atoms.size() != crystal.atoms.size() + result.hydrogens.size())
    fuzz::fail("the merged file reads back with " + std::to_string(back.atoms.size()) + " atoms, not " +
               std::to_string(crystal.atoms.size()) + " + " + std::to_string(result.hydrogens.size()));
  return 0;
}
