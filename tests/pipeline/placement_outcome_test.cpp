// What a placement says of itself: the U of new hydrogens from their
// oxygen, and the status line of a structure placed whole, in part or not.
#include "pipeline/placement_outcome.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaprino {
namespace {

TEST(PlacementOutcome, HydrogenUFromItsOxygen) {
  struct Case {
    double u_eq, u_iso;
    const char* warning;  // empty: none
  };
  const Case cases[] = {
      {0.02, 0.03, ""},
      {0.0, 0.05, ""},  // the file gives none
      {0.5, 0.75, ""},
      // A B value written as a U (1.35 A^2 of the bundled oxalate's O1).
      {1.35, 0.05,
       "U-eq 1.350 A^2 of O1 is implausible for a U (above 0.5 A^2; a B value?): its hydrogens get "
       "U-iso 0.05 A^2"},
  };
  for (const Case& k : cases) {
    CrystalAtom o;
    o.label = "O1";
    o.u_eq = k.u_eq;
    std::vector<std::string> warnings;
    EXPECT_DOUBLE_EQ(hydrogen_u_iso(o, warnings), k.u_iso) << k.u_eq;
    EXPECT_EQ(warnings,
              std::string(k.warning).empty() ? std::vector<std::string>{} : std::vector<std::string>{k.warning});
  }
}

TEST(PlacementOutcome, StatusLineSaysWhatWasLeftWithoutHydrogens) {
  StructureResult r;
  r.groups = 3;
  PlacedHydrogen h;
  h.label = "H2";
  h.oxygen = "O2";
  r.hydrogens = {h};
  EXPECT_EQ(status_line(r), "3 groups placed");
  leave_unplaced(r, "O2", "hydroxyl", "hydroxyl run: There is no atom bound to C39");
  EXPECT_FALSE(r.hydrogens[0].written);
  EXPECT_EQ(r.hydrogens[0].reason, "hydroxyl run: There is no atom bound to C39");
  EXPECT_FALSE(r.hydrogens[0].symmetry_image());
  EXPECT_FALSE(r.complete());
  EXPECT_EQ(status_line(r),
            "2 of 3 groups placed; left without hydrogens: O2 (hydroxyl): hydroxyl run: There is no atom bound to C39");
  r.classic_not_run = "612 atoms in the asymmetric unit: a run takes at most 500";
  EXPECT_EQ(status_line(r).substr(status_line(r).find(" (classic")),
            " (classic method not run: 612 atoms in the asymmetric unit: a run takes at most 500)");
  r.error = "x.cif: the file is empty";
  EXPECT_EQ(status_line(r), "x.cif: the file is empty");
}

}  // namespace
}  // namespace kaprino
