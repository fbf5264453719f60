// Prep must not write run inputs the classic run refuses. A SHELX file found
// by fuzzing (atoms far outside the cell) needed NCELL 8, and its 26 atoms
// under 16 operations then made more images than the run's searches take:
// prep wrote the files and the run refused them. Prep now refuses such a
// structure itself, with the run's reason.
#include <gtest/gtest.h>

#include <string>

#include "crystal/file_error.hpp"
#include "pipeline/prep.hpp"

namespace kaprino {
namespace {

TEST(PrepRegression, AStructureTheClassicRunWouldRefuseIsRefusedByPrep) {
  PrepOptions options;
  options.input = KAPRINO_SOURCE_DIR "/fuzz/corpus/prep_shelx/many-translations.res";
  try {
    prepare_structure(options);
    ADD_FAILURE() << "prepared";
  } catch (const FileError& e) {
    EXPECT_EQ(e.describe(), options.input +
                                ": too large for the classic run: lumox.input: the searches would go through 2043808 "
                                "atom images (26 atoms x 16 operations x 4913 lattice translations of NCELL 8): at "
                                "most 2000000");
  }
}

}  // namespace
}  // namespace kaprino
