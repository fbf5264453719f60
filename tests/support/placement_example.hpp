// A made-up placement for the tests of the report, the summary and the
// terminal table: a hydroxyl and a water under awkward labels, with the
// energy profiles of real refinements, and a structure that failed.
#pragma once

#include <stdlib.h>  // for mkdtemp

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classic/driver/run.hpp"
#include "crystal/placement_result.hpp"
#include "tests/support/files.hpp"  // for TempFolder

namespace kaprino::testing {

// The energy profiles of each hydrogen of a classic run of a bundled
// example, run from memory in a scratch folder.
inline std::vector<std::vector<ProfileCurve>> profiles_of(const std::string& example) {
  const auto text = [&](const std::string& name) {
    std::ifstream in(std::string(KAPRINO_SOURCE_DIR) + "/examples/" + example + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::string folder = (std::filesystem::temp_directory_path() / "kaprino-profiles-XXXXXX").string();
  if (!mkdtemp(folder.data())) return {};
  const ClassicResult run = run_classic(RunInputTexts{text("lumox.input"), text("charges.input")}, folder);
  std::filesystem::remove_all(folder);
  std::vector<std::vector<ProfileCurve>> out;
  for (const ClassicHydrogen& h : run.record.hydrogens) {
    out.emplace_back();
    for (const ClassicProfile& p : h.profiles) {
      ProfileCurve c;
      c.axis = p.axis_from + "-" + p.axis_to;
      c.angle.assign(p.angle.begin(), p.angle.end());
      c.energy.assign(p.energy.begin(), p.energy.end());
      c.has_minimum = p.has_minimum;
      c.xm = p.Xm;
      c.ym = p.Ym;
      out.back().push_back(c);
    }
  }
  return out;
}

inline HBondGeometry bond(const std::string& acceptor, const std::string& symmetry, double ha, double da, double dha) {
  return HBondGeometry{true, acceptor, symmetry, 0.97, ha, da, dha};
}

// The hydroxyl O1' carries a label that needs escaping in HTML; the water
// O3 has one hydrogen with no acceptor by the network method and a profile
// that runs to 10^7 kJ/mol.
inline StructureResult made_up_placement() {
  const auto hydroxyl = profiles_of("sroxalate-hydroxyl");
  const auto water = profiles_of("thermonatrite-water");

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
  h1.classic = {true, {0.1301, 0.5522, 0.8950}, bond("O2", ".", 1.811, 2.705, 151.2)};
  h1.methods_angle = 9.8;
  h1.classic_start = {0.14, 0.55, 0.89};
  h1.classic_start_angle = 31.0;
  h1.classic_turn = -31.0;
  if (!hydroxyl.empty()) h1.profiles = hydroxyl[0];

  PlacedHydrogen h3a;
  h3a.label = "H3A";
  h3a.oxygen = "O3";
  h3a.kind = "water";
  h3a.network = {true, {0.25, -0.0625, 0.15}, bond("O1'<&>\"", "1_554", 1.990, 2.905, 156.4)};
  h3a.classic = {true, {0.1527, -0.0674, 0.1472}, bond("O1'<&>\"", "1_554", 2.019, 2.905, 150.8)};
  h3a.methods_angle = 4.3;
  h3a.classic_start_angle = 17.5;
  h3a.classic_turn = 18.0;
  if (water.size() > 0) h3a.profiles = water[0];
  for (ProfileCurve& p : h3a.profiles) p.axis = "H3B   -O3    ";

  PlacedHydrogen h3b = h3a;
  h3b.label = "H3B";
  h3b.network = {true, {0.31, 0.02, 0.2}, HBondGeometry{}};
  h3b.classic = {true, {0.30, 0.03, 0.21}, bond("O2", "3_666", 2.35, 3.10, 133.0)};
  h3b.methods_angle = 41.0;
  h3b.classic_turn = -2.5;
  h3b.warnings = {"no acceptor within 3.2 A of O3 for H3B"};
  if (water.size() > 1) h3b.profiles = water[1];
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

}  // namespace kaprino::testing
