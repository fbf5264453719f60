// A made-up placement for the tests of the report, the summary and the
// terminal table: a hydroxyl and a water under awkward labels, with the
// energy profiles of real refinements, and a structure that failed.
#pragma once

#include <stdlib.h>  // for mkdtemp

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "crystal/placement_result.hpp"
#include "io/listing_reader.hpp"

namespace kaprino::testing {

inline std::string listing_of(const std::string& example) {
  return std::string(KAPRINO_SOURCE_DIR) + "/tests/end_to_end/expected/" + example + "/KAPRINO.lst";
}

inline HBondGeometry bond(const std::string& acceptor, const std::string& symmetry, double ha, double da,
                          double dha) {
  return HBondGeometry{true, acceptor, symmetry, 0.97, ha, da, dha};
}

// The hydroxyl O1' carries a label that needs escaping in HTML; the water
// O3 has one hydrogen with no acceptor by the network method and a profile
// that runs to 10^7 kJ/mol.
inline StructureResult made_up_placement() {
  const ListingSummary hydroxyl = read_listing(listing_of("sroxalate-hydroxyl"));
  const ListingSummary water = read_listing(listing_of("thermonatrite-water"));

  StructureResult s;
  s.name = "made-up";
  s.source = "structures/made-up.cif";
  s.method = Method::network;
  s.groups = 2;
  s.warnings = {"O3 lies 2.41 A from O3 (2_655): closer than any hydrogen bond"};
  s.outputs = {"out/made-up/made-up-h.cif", "out/made-up/report.html", "out/made-up/hydroxyl/KAPRINO.lst"};

  PlacedHydrogen h1;
  h1.label = "H1'<&>\"";
  h1.oxygen = "O1'<&>\"";
  h1.kind = "hydroxyl";
  h1.u_iso = 0.0285;
  h1.network = {true, {0.1234, 0.5678, 0.9012}, bond("O2", "2_565", 1.792, 2.705, 156.4)};
  h1.seed = {true, {0.1301, 0.5522, 0.8950}, bond("O2", ".", 1.811, 2.705, 151.2)};
  h1.methods_angle = 9.8;
  h1.seed_start = {0.14, 0.55, 0.89};
  h1.seed_start_angle = 31.0;
  h1.seed_turn = -31.0;
  if (!hydroxyl.hydrogens.empty()) h1.profiles = hydroxyl.hydrogens[0].profiles;

  PlacedHydrogen h3a;
  h3a.label = "H3A";
  h3a.oxygen = "O3";
  h3a.kind = "water";
  h3a.network = {true, {0.25, -0.0625, 0.15}, bond("O1'<&>\"", "1_554", 1.990, 2.905, 156.4)};
  h3a.seed = {true, {0.1527, -0.0674, 0.1472}, bond("O1'<&>\"", "1_554", 2.019, 2.905, 150.8)};
  h3a.methods_angle = 4.3;
  h3a.seed_start_angle = 17.5;
  h3a.seed_turn = 18.0;
  if (water.hydrogens.size() > 0) h3a.profiles = water.hydrogens[0].profiles;
  for (ProfileCurve& p : h3a.profiles) p.axis = "H3B   -O3    ";

  PlacedHydrogen h3b = h3a;
  h3b.label = "H3B";
  h3b.network = {true, {0.31, 0.02, 0.2}, HBondGeometry{}};
  h3b.seed = {true, {0.30, 0.03, 0.21}, bond("O2", "3_666", 2.35, 3.10, 133.0)};
  h3b.methods_angle = 41.0;
  h3b.seed_turn = -2.5;
  h3b.warnings = {"no acceptor within 3.2 A of O3 for H3B"};
  if (water.hydrogens.size() > 1) h3b.profiles = water.hydrogens[1].profiles;
  for (ProfileCurve& p : h3b.profiles) p.axis = "H3A   -O3    ";
  if (!h3b.profiles.empty() && !h3b.profiles[0].energy.empty()) h3b.profiles[0].energy[60] = 1e7;

  s.hydrogens = {h1, h3a, h3b};
  return s;
}

inline StructureResult made_up_failure() {
  StructureResult s;
  s.name = "broken";
  s.source = "structures/broken.cif";
  s.error = "structures/broken.cif, line 12: the cell length _cell_length_b is missing";
  return s;
}

// A fresh folder under the temporary directory, removed with everything in
// it at the end of the test.
struct TempFolder {
  std::filesystem::path path;
  explicit TempFolder(const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("kaprino-" + stem + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace kaprino::testing
