// Prep must not write run inputs the classic run refuses. A SHELX file found
// by fuzzing (atoms far outside the cell) needed NCELL 8, and its 26 atoms
// under 16 operations then made more images than the run's searches take:
// prep wrote the files and the run refused them. Prep now finds such a
// structure itself, with the run's reason: it is prepared for the network
// method, and writing the classic run's inputs is refused.
#include <gtest/gtest.h>

#include <string>

#include <filesystem>

#include "crystal/file_error.hpp"
#include "pipeline/prep.hpp"

namespace kaprino {
namespace {

TEST(PrepRegression, AStructureTheClassicRunWouldRefuseIsRefusedByPrep) {
  PrepOptions options;
  options.input = KAPRINO_SOURCE_DIR "/fuzz/corpus/prep_shelx/many-translations.res";
  const PrepResult prep = prepare_structure(options);
  ASSERT_TRUE(prep.classic_refusal.has_value());
  const std::string why = options.input +
                          ": too large for the classic run: lumox.input: the searches would go through 2043808 "
                          "atom images (26 atoms x 16 operations x 4913 lattice translations of NCELL 8): at "
                          "most 2000000";
  EXPECT_EQ(prep.classic_refusal->describe(), why);
  const std::string dir = ::testing::TempDir() + "kaprino-prep-refused";
  try {
    write_prep(prep, dir);
    ADD_FAILURE() << "written";
  } catch (const FileError& e) {
    EXPECT_EQ(e.describe(), why);
  }
  EXPECT_FALSE(std::filesystem::exists(dir));
}

}  // namespace
}  // namespace kaprino
