// Merged files found by fuzzing that did not read back. A file without FVAR
// ahead of its atoms gets the restraints of a water just before the first
// atom; the line before it there went on from "SFAC N ... =", and the
// restraints went in between, leaving the SFAC line without its end. A
// carriage return alone ends a line for the reader: the writer counted it
// as none, and put the hydrogens one line after their oxygen, inside FRAG.
// The reader stops at HKLF: an SFAC after it listed H, and the writer gave
// the new hydrogens a scattering type the reader never saw. An oxygen
// written at z = 22 through a free variable got a hydrogen at z = 21.95,
// which SHELX reads as 1.95 times free variable 2. A line ending in '='
// goes on on the next line whatever that holds (here an empty one): the
// writer had put the restraints right after the line with '=', and the
// reader took DFIX for a free variable. A file whose very first line is an
// atom (the reader takes CELL and SFAC wherever they stand) had its
// restraints put after that line, between the atom and its continuation:
// the writer could insert after a line but not ahead of the first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "crystal/file_error.hpp"
#include "io/merged_res.hpp"
#include "io/shelx_reader.hpp"

namespace kaprino {
namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

PlacedHydrogen hydrogen(const Crystal& c, const std::string& label, gemmi::Position along) {
  PlacedHydrogen h;
  h.label = label;
  h.oxygen = "O1";
  h.kind = "water";
  const gemmi::Fractional d = c.cell.fractionalize(along * (0.9 / along.length()));
  h.network.placed = true;
  h.network.frac = gemmi::Fractional(c.atoms[0].frac.x + d.x, c.atoms[0].frac.y + d.y, c.atoms[0].frac.z + d.z);
  return h;
}

TEST(MergedWritersRegression, RestraintsDoNotSplitAnInstructionFromItsContinuation) {
  const fs::path dir = fs::temp_directory_path() / "kaprino-merged-regression";
  fs::create_directories(dir);
  const std::string input = (dir / "cut.res").string(), output = (dir / "cut-h.res").string();
  std::ofstream(input) << "TITL cut\nCELL 0.71073 7.1 9.2 11.6 90 90 100\nLATT -2\nUNIT 8 16 4 2\nSFAC C O\n"
                          "SFAC N 12.2126 0.0057 3.1322 9.8933 2.0125 28.9975 1.1663 0.5826 -11.529 =\n"
                          "   0.0061 0.0033 5.56 0.74 14.007\n"
                          "O1    2    0.10000    0.20000    0.30000    11.00000    0.02000\n"
                          "FVAR 0.52\nHKLF 4\nEND\n";
  const Crystal crystal = read_shelx(input);
  StructureResult result;
  result.hydrogens = {hydrogen(crystal, "H1A", {0.6, 0.7, 0.2}), hydrogen(crystal, "H1B", {-0.7, 0.6, 0.1})};
  write_merged_res(input, crystal, result, output);

  const std::string merged = file_text(output);
  EXPECT_NE(merged.find("-11.529 =\n   0.0061 0.0033 5.56 0.74 14.007\nSFAC H\nDFIX "), std::string::npos) << merged;
  const Crystal back = read_shelx(output);
  EXPECT_EQ(back.atoms.size(), crystal.atoms.size() + 2);
  fs::remove_all(dir);
}

TEST(MergedWritersRegression, ACarriageReturnAloneEndsALineForTheWriterToo) {
  const fs::path dir = fs::temp_directory_path() / "kaprino-merged-regression-cr";
  fs::create_directories(dir);
  const std::string input = (dir / "cr.res").string(), output = (dir / "cr-h.res").string();
  const std::string text = "TITL cr\nCELL 0.71073 7.1 9.2 11.6 90 90 100\nLATT -2\nSFAC C H O\nUNIT 8 \r16 4\nFVAR 0.52\n"
                           "O1    3    0.10000    0.20000    0.30000    11.00000    0.02000\n"
                           "FRAG 17 1 1 1 90 90 90\nC7    1    1.20000    0.00000    0.00000\nFEND\nHKLF 4\nEND\n";
  std::ofstream(input, std::ios::binary) << text;
  const Crystal crystal = read_shelx(input);
  ASSERT_EQ(crystal.atoms.size(), 1u);
  StructureResult result;
  result.hydrogens = {hydrogen(crystal, "H1A", {0.6, 0.7, 0.2}), hydrogen(crystal, "H1B", {-0.7, 0.6, 0.1})};
  write_merged_res(input, crystal, result, output);

  const std::string merged = file_text(output);
  EXPECT_NE(merged.find("UNIT 8 4 \r16 4\n"), std::string::npos) << merged;  // its count of H, the CR kept
  EXPECT_NE(merged.find("0.02000\nH1A "), std::string::npos) << merged;
  EXPECT_EQ(read_shelx(output).atoms.size(), 3u);
  fs::remove_all(dir);
}

TEST(MergedWritersRegression, WhatFollowsHklfIsNotPartOfTheModel) {
  const fs::path dir = fs::temp_directory_path() / "kaprino-merged-regression-hklf";
  fs::create_directories(dir);
  const std::string input = (dir / "after.res").string(), output = (dir / "after-h.res").string();
  std::ofstream(input) << "TITL after\nCELL 0.71073 7.1 9.2 11.6 90 90 100\nLATT -2\nSFAC C O\nUNIT 8 4\nFVAR 0.52\n"
                          "O1    2    0.10000    0.20000    0.30000    11.00000    0.02000\n"
                          "HKLF 4\nSFAC C H\nEND\n";
  const Crystal crystal = read_shelx(input);
  StructureResult result;
  result.hydrogens = {hydrogen(crystal, "H1A", {0.6, 0.7, 0.2}), hydrogen(crystal, "H1B", {-0.7, 0.6, 0.1})};
  write_merged_res(input, crystal, result, output);

  const std::string merged = file_text(output);
  EXPECT_NE(merged.find("SFAC C O\nSFAC H\n"), std::string::npos) << merged;
  EXPECT_NE(merged.find("H1A   3 "), std::string::npos) << merged;
  EXPECT_EQ(read_shelx(output).atoms.size(), 3u);
  fs::remove_all(dir);
}

TEST(MergedWritersRegression, AHydrogenBeyondThePlainCoordinatesIsAnError) {
  const fs::path dir = fs::temp_directory_path() / "kaprino-merged-regression-far";
  fs::create_directories(dir);
  const std::string input = (dir / "far.res").string(), output = (dir / "far-h.res").string();
  std::ofstream(input) << "TITL far\nCELL 0.71073 7.1 9.2 11.6 90 90 100\nLATT -2\nSFAC C O H\nUNIT 8 4 1\n"
                          "FVAR 0.52 11.0\nO1    2    0.10000    0.20000    22.00000    11.00000    0.02000\nHKLF 4\nEND\n";
  const Crystal crystal = read_shelx(input);
  ASSERT_NEAR(crystal.atoms[0].frac.z, 22.0, 1e-9);
  StructureResult result;
  result.hydrogens = {hydrogen(crystal, "H1A", {0.6, 0.7, -0.2}), hydrogen(crystal, "H1B", {-0.7, 0.6, -0.1})};
  try {
    write_merged_res(input, crystal, result, output);
    ADD_FAILURE() << "written:\n" << file_text(output);
  } catch (const FileError& e) {
    EXPECT_NE(e.describe().find("far.res, line 7: the hydrogen of atom \"O1\" would have the coordinate 21."),
              std::string::npos)
        << e.describe();
  }
  EXPECT_FALSE(fs::exists(output));
  fs::remove_all(dir);
}

TEST(MergedWritersRegression, AnInstructionGoesOnWhereTheReaderTakesItOn) {
  const fs::path dir = fs::temp_directory_path() / "kaprino-merged-regression-goes-on";
  fs::create_directories(dir);
  const std::string input = (dir / "on.res").string(), output = (dir / "on-h.res").string();
  std::ofstream(input, std::ios::binary) << "TITL on\nCELL 0.71073 7.1 9.2 11.6 90 90 100\nLATT -2\nSFAC C O H\n"
                                            "UNIT 8 4 1\nFVAR 0.52 0.6 =   \n\r   0.7\r\n"
                                            "O1    2    0.10000    0.20000    0.30000    11.00000    0.02000\n"
                                            "HKLF 4\nEND\n";
  const Crystal crystal = read_shelx(input);
  StructureResult result;
  result.hydrogens = {hydrogen(crystal, "H1A", {0.6, 0.7, 0.2}), hydrogen(crystal, "H1B", {-0.7, 0.6, 0.1})};
  write_merged_res(input, crystal, result, output);
  const std::string merged = file_text(output);
  // The restraints after the empty line that ends FVAR, not inside it.
  EXPECT_NE(merged.find("FVAR 0.52 0.6 =   \n\rDFIX "), std::string::npos) << merged;
  EXPECT_EQ(read_shelx(output).atoms.size(), 3u) << merged;
  fs::remove_all(dir);
}

TEST(MergedWritersRegression, RestraintsCanGoAheadOfTheFirstLine) {
  const fs::path dir = fs::temp_directory_path() / "kaprino-merged-regression-first-line";
  fs::create_directories(dir);
  const std::string input = (dir / "first.res").string(), output = (dir / "first-h.res").string();
  std::ofstream(input, std::ios::binary) << "O1    2    0.10000    0.20000    0.30000    11.00000    0.02000 0.02 =\n"
                                            "   0.02 0.00 0.00 0.00\n"
                                            "CELL 0.71073 7.1 9.2 11.6 90 90 100\nLATT -2\nSFAC C O\nUNIT 8 4\n"
                                            "HKLF 4\nEND\n";
  const Crystal crystal = read_shelx(input);
  StructureResult result;
  result.hydrogens = {hydrogen(crystal, "H1A", {0.6, 0.7, 0.2}), hydrogen(crystal, "H1B", {-0.7, 0.6, 0.1})};
  write_merged_res(input, crystal, result, output);
  const std::string merged = file_text(output);
  EXPECT_EQ(merged.rfind("DFIX ", 0), 0u) << merged;
  EXPECT_NE(merged.find("0.02 =\n   0.02 0.00 0.00 0.00\nH1A "), std::string::npos) << merged;
  EXPECT_EQ(read_shelx(output).atoms.size(), 3u) << merged;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kaprino
