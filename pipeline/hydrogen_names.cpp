// Names for the new hydrogen atoms.
#include "pipeline/hydrogen_names.hpp"

#include <set>

#include <gemmi/util.hpp>  // for to_upper

namespace kaprino {

namespace {

// What follows the element in an oxygen label: "1" of O1, "3W" of O3W,
// "W2" of OW2; the label itself when it does not start with O.
std::string label_tail(const std::string& oxygen) {
  if (oxygen.size() > 1 && (oxygen[0] == 'O' || oxygen[0] == 'o')) return oxygen.substr(1);
  return oxygen;
}

}  // namespace

std::vector<std::vector<std::string>> hydrogen_names(const std::vector<GroupToName>& groups,
                                                     const std::vector<std::string>& existing_labels) {
  std::set<std::string> taken;
  for (const auto& l : existing_labels) taken.insert(gemmi::to_upper(l));
  auto free = [&](const std::vector<std::string>& names) {
    for (const auto& n : names)
      if (taken.count(gemmi::to_upper(n))) return false;
    return names.size() < 2 || gemmi::to_upper(names[0]) != gemmi::to_upper(names[1]);
  };
  std::vector<std::vector<std::string>> result;
  for (const GroupToName& g : groups) {
    const std::string tail = label_tail(g.oxygen);
    std::vector<std::string> names;
    // H1, then H1O, H1O2, H1O3 ...; a water's pair A/B, then C/D, E/F ...
    for (int attempt = 0;; ++attempt) {
      if (g.water) {
        const char first = static_cast<char>('A' + 2 * (attempt % 13));
        const std::string extra = attempt < 13 ? "" : std::to_string(attempt / 13);
        names = {"H" + tail + extra + first, "H" + tail + extra + static_cast<char>(first + 1)};
      } else {
        names = {attempt == 0 ? "H" + tail : "H" + tail + "O" + (attempt == 1 ? "" : std::to_string(attempt))};
      }
      if (free(names)) break;
    }
    for (const auto& n : names) taken.insert(gemmi::to_upper(n));
    result.push_back(names);
  }
  return result;
}

}  // namespace kaprino
