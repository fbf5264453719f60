// What a placement reports of itself.
#include "pipeline/placement_outcome.hpp"

#include <cstdio>  // for snprintf

namespace kaprino {

double hydrogen_u_iso(const CrystalAtom& oxygen, std::vector<std::string>& warnings) {
  constexpr double kDefault = 0.05;
  if (!(oxygen.u_eq > 0)) return kDefault;
  if (oxygen.u_eq > kMostPlausibleU) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "U-eq %.3f A^2 of %s is implausible for a U (above %.1f A^2; a B value?): its hydrogens get "
                  "U-iso %.2f A^2",
                  oxygen.u_eq, oxygen.label.c_str(), kMostPlausibleU, kDefault);
    warnings.push_back(text);
    return kDefault;
  }
  return 1.5 * oxygen.u_eq;
}

void leave_unplaced(StructureResult& result, const std::string& oxygen, const std::string& kind,
                    const std::string& why) {
  for (PlacedHydrogen& h : result.hydrogens)
    if (h.oxygen == oxygen) {
      h.written = false;
      h.reason = why;
    }
  result.unplaced.push_back(oxygen + " (" + kind + "): " + why);
}

std::string status_line(const StructureResult& r) {
  if (!r.error.empty()) return r.error;
  std::string line;
  if (r.unplaced.empty()) {
    line = std::to_string(r.groups) + (r.groups == 1 ? " group" : " groups") + " placed";
  } else {
    line = std::to_string(r.groups_placed()) + " of " + std::to_string(r.groups) +
           " groups placed; left without "
           "hydrogens: ";
    for (std::size_t i = 0; i < r.unplaced.size(); ++i) line += (i > 0 ? "; " : "") + r.unplaced[i];
  }
  if (!r.classic_not_run.empty()) line += " (classic method not run: " + r.classic_not_run + ")";
  return line;
}

}  // namespace kaprino
