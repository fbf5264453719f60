// Names for the new hydrogen atoms.
#include "pipeline/hydrogen_names.hpp"

#include <cctype>  // for toupper
#include <set>

namespace kaprino {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// What follows the element in an oxygen label: "1" of O1, "3W" of O3W,
// "W2" of OW2; the label itself when it does not start with O.
std::string label_tail(const std::string& oxygen) {
  if (oxygen.size() > 1 && (oxygen[0] == 'O' || oxygen[0] == 'o')) return oxygen.substr(1);
  return oxygen;
}

}  // namespace

std::vector<std::vector<std::string>> hydrogen_names(const std::vector<NamedGroup>& groups,
                                                     const std::vector<std::string>& existing_labels) {
  std::set<std::string> taken;
  for (const auto& l : existing_labels) taken.insert(upper(l));
  auto free = [&](const std::vector<std::string>& names) {
    for (const auto& n : names)
      if (taken.count(upper(n))) return false;
    return names.size() < 2 || upper(names[0]) != upper(names[1]);
  };
  std::vector<std::vector<std::string>> result;
  for (const NamedGroup& g : groups) {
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
    for (const auto& n : names) taken.insert(upper(n));
    result.push_back(names);
  }
  return result;
}

}  // namespace kaprino
