// The record a run keeps for its caller.
#include "classic/model/run_record.hpp"

#include "classic/model/text.hpp"

namespace kaprino {

ClassicHydrogen& RunRecord::hydrogen(const std::string& label) {
  const std::string name = trimmed(label);
  for (ClassicHydrogen& h : hydrogens)
    if (h.label == name) return h;
  hydrogens.push_back(ClassicHydrogen{});
  hydrogens.back().label = name;
  return hydrogens.back();
}

}  // namespace kaprino
