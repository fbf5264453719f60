// Helpers of the chem tests beside the shared fixtures: their data, hydrogen
// atoms on oxygen taken out, and the groups found written as short texts.
#pragma once

#include <string>
#include <vector>

#include "chem/groups.hpp"
#include "crystal/crystal.hpp"
#include "tests/support/crystal_fixtures.hpp"

namespace kaprino::testing {

// A file of tests/chem/data/.
std::string chem_data(const std::string& name);

// The structure without the hydrogen atoms bonded to oxygen atoms.
Crystal without_oxygen_hydrogens(const Crystal& crystal);

// Groups found with the default settings, as "O1 hydroxyl, O3 water".
GroupSearch groups_of(const Crystal& crystal, const GroupOptions& options = {});
std::string group_text(const Crystal& crystal, const std::vector<Group>& groups);

}  // namespace kaprino::testing
