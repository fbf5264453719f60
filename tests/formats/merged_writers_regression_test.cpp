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
#include "formats/merged_res.hpp"
#include "formats/shelx_reader.hpp"
#include "tests/support/files.hpp"

namespace kaprino {
namespace {

namespace fs = std::filesystem;
using testing::file_text;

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

// A .res file in a scratch folder of its own (removed at the end), as read,
// with two hydrogens for a water at its first atom, along `a` and `b`.
struct ResCase {
  fs::path dir;
  std::string input, output;
  Crystal crystal;
  StructureResult result;

  ResCase(const std::string& name, const std::string& text, gemmi::Position a = {0.6, 0.7, 0.2},
          gemmi::Position b = {-0.7, 0.6, 0.1})
      : dir(fs::temp_directory_path() / ("kaprino-merged-regression-" + name)),
        input((dir / (name + ".res")).string()),
        output((dir / (name + "-h.res")).string()) {
    fs::create_directories(dir);
    std::ofstream(input, std::ios::binary) << text;
    crystal = read_shelx(input);
    if (!crystal.atoms.empty()) result.hydrogens = {hydrogen(crystal, "H1A", a), hydrogen(crystal, "H1B", b)};
  }
  ~ResCase() { fs::remove_all(dir); }

  // Writes the merged file and returns its text.
  std::string merged() const {
    write_merged_res(input, crystal, result, output);
    return file_text(output);
  }
};

TEST(MergedWritersRegression, RestraintsDoNotSplitAnInstructionFromItsContinuation) {
  const ResCase c("cut",
                  "TITL cut\nCELL 0.71073 7.1 9.2 11.6 90 90 100\nLATT -2\nUNIT 8 16 4 2\nSFAC C O\n"
                  "SFAC N 12.2126 0.0057 3.1322 9.8933 2.0125 28.9975 1.1663 0.5826 -11.529 =\n"
                  "   0.0061 0.0033 5.56 0.74 14.007\n"
                  "O1    2    0.10000    0.20000    0.30000    11.00000    0.02000\n"
                  "FVAR 0.52\nHKLF 4\nEND\n");
  const std::string merged = c.merged();
  EXPECT_NE(merged.find("-11.529 =\n   0.0061 0.0033 5.56 0.74 14.007\nSFAC H\nDFIX "), std::string::npos) << merged;
  const Crystal back = read_shelx(c.output);
  EXPECT_EQ(back.atoms.size(), c.crystal.atoms.size() + 2);
}

TEST(MergedWritersRegression, ACarriageReturnAloneEndsALineForTheWriterToo) {
  const ResCase c("cr",
                  "TITL cr\nCELL 0.71073 7.1 9.2 11.6 90 90 100\nLATT -2\nSFAC C H O\nUNIT 8 \r16 4\nFVAR 0.52\n"
                  "O1    3    0.10000    0.20000    0.30000    11.00000    0.02000\n"
                  "FRAG 17 1 1 1 90 90 90\nC7    1    1.20000    0.00000    0.00000\nFEND\nHKLF 4\nEND\n");
  ASSERT_EQ(c.crystal.atoms.size(), 1u);
  const std::string merged = c.merged();
  EXPECT_NE(merged.find("UNIT 8 4 \r16 4\n"), std::string::npos) << merged;  // its count of H, the CR kept
  EXPECT_NE(merged.find("0.02000\nH1A "), std::string::npos) << merged;
  EXPECT_EQ(read_shelx(c.output).atoms.size(), 3u);
}

TEST(MergedWritersRegression, WhatFollowsHklfIsNotPartOfTheModel) {
  const ResCase c("after",
                  "TITL after\nCELL 0.71073 7.1 9.2 11.6 90 90 100\nLATT -2\nSFAC C O\nUNIT 8 4\nFVAR 0.52\n"
                  "O1    2    0.10000    0.20000    0.30000    11.00000    0.02000\n"
                  "HKLF 4\nSFAC C H\nEND\n");
  const std::string merged = c.merged();
  EXPECT_NE(merged.find("SFAC C O H\nUNIT 8 4 4\n"), std::string::npos) << merged;
  EXPECT_NE(merged.find("H1A   3 "), std::string::npos) << merged;
  EXPECT_EQ(read_shelx(c.output).atoms.size(), 3u);
}

TEST(MergedWritersRegression, AHydrogenBeyondThePlainCoordinatesIsAnError) {
  const ResCase c("far",
                  "TITL far\nCELL 0.71073 7.1 9.2 11.6 90 90 100\nLATT -2\nSFAC C O H\nUNIT 8 4 1\n"
                  "FVAR 0.52 11.0\nO1    2    0.10000    0.20000    22.00000    11.00000    0.02000\nHKLF 4\nEND\n",
                  {0.6, 0.7, -0.2}, {-0.7, 0.6, -0.1});
  ASSERT_NEAR(c.crystal.atoms[0].frac.z, 22.0, 1e-9);
  try {
    const std::string merged = c.merged();
    ADD_FAILURE() << "written:\n" << merged;
  } catch (const FileError& e) {
    EXPECT_NE(e.describe().find("far.res, line 7: the hydrogen of atom \"O1\" would have the coordinate 21."),
              std::string::npos)
        << e.describe();
  }
  EXPECT_FALSE(fs::exists(c.output));
}

TEST(MergedWritersRegression, AnInstructionGoesOnWhereTheReaderTakesItOn) {
  const ResCase c("on",
                  "TITL on\nCELL 0.71073 7.1 9.2 11.6 90 90 100\nLATT -2\nSFAC C O H\n"
                  "UNIT 8 4 1\nFVAR 0.52 0.6 =   \n\r   0.7\r\n"
                  "O1    2    0.10000    0.20000    0.30000    11.00000    0.02000\n"
                  "HKLF 4\nEND\n");
  const std::string merged = c.merged();
  // The restraints after the empty line that ends FVAR, not inside it.
  EXPECT_NE(merged.find("FVAR 0.52 0.6 =   \n\rDFIX "), std::string::npos) << merged;
  EXPECT_EQ(read_shelx(c.output).atoms.size(), 3u) << merged;
}

TEST(MergedWritersRegression, RestraintsCanGoAheadOfTheFirstLine) {
  const ResCase c("first",
                  "O1    2    0.10000    0.20000    0.30000    11.00000    0.02000 0.02 =\n"
                  "   0.02 0.00 0.00 0.00\n"
                  "CELL 0.71073 7.1 9.2 11.6 90 90 100\nLATT -2\nSFAC C O\nUNIT 8 4\n"
                  "HKLF 4\nEND\n");
  const std::string merged = c.merged();
  EXPECT_EQ(merged.rfind("DFIX ", 0), 0u) << merged;
  EXPECT_NE(merged.find("0.02 =\n   0.02 0.00 0.00 0.00\nH1A "), std::string::npos) << merged;
  EXPECT_EQ(read_shelx(c.output).atoms.size(), 3u) << merged;
}

}  // namespace
}  // namespace kaprino
