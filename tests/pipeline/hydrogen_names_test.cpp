// Names of the new hydrogen atoms and run labels: the crystallographers'
// conventions, and uniqueness where the obvious name is taken.
#include "pipeline/hydrogen_names.hpp"
#include "bridge/run_labels.hpp"

#include <gtest/gtest.h>

namespace kaprino {
namespace {

using Names = std::vector<std::vector<std::string>>;

TEST(HydrogenNames, FollowTheOxygenLabel) {
  EXPECT_EQ(hydrogen_names({{"O1", false}, {"O3", true}, {"O1W", true}, {"OW2", true}}, {"O1", "O3", "C1"}),
            (Names{{"H1"}, {"H3A", "H3B"}, {"H1WA", "H1WB"}, {"HW2A", "HW2B"}}));
}

TEST(HydrogenNames, AvoidExistingAndEachOther) {
  // H1 exists (ignoring case), H3A exists; two groups would both want H2.
  EXPECT_EQ(hydrogen_names({{"O1", false}, {"O3", true}, {"O2", false}, {"o2", false}}, {"h1", "H3A", "H1O"}),
            (Names{{"H1O2"}, {"H3C", "H3D"}, {"H2"}, {"H2O"}}));
}

TEST(RunLabels, KeepUsableLabelsAndRenameTheRest) {
  using gemmi::El;
  const std::vector<LabelRequest> atoms = {
      {"O1", El::O, true, false},                                     // kept
      {"Na1", El::Na, false, false},                                  // upper case
      {"OW1", El::O, false, false},                                   // read back as "OW": renamed
      {"C1'", El::C, false, false},                                   // quote: renamed
      {"O1a", El::O, false, false},                                   // kept as O1A
      {"o1A", El::O, false, false},                                   // same once upper case: renamed
      {"O12345", El::O, true, true},                                  // a group: its first four characters O123 ...
      {"O1234", El::O, true, false},                                  // ... are taken, so renamed
      {"Cl1", El::Cl, false, false},   {"HO1", El::H, false, false},  // holmium to the run: renamed
      {"H1O123", El::H, false, false},  // the label of O12345's first water hydrogen: renamed
      {"D1", El::D, false, false},      // deuterium is hydrogen to the run
  };
  const auto run = make_run_labels(atoms);
  // Group oxygens are named first: O1234 becomes O2.
  EXPECT_EQ(run,
            (std::vector<std::string>{"O1", "NA1", "O3", "C1", "O1A", "O4", "O12345", "O2", "CL1", "H1", "H2", "H3"}));
  const std::vector<std::string> species = {"O", "NA", "O", "C", "O", "O", "O", "O", "CL", "H", "H", "H"};
  for (std::size_t i = 0; i < atoms.size(); ++i) EXPECT_EQ(species_of_run_label(run[i]), species[i]) << run[i];
}

}  // namespace
}  // namespace kaprino
