// Space groups by symbol through gemmi's tables.
#include "crystal/space_group_symbol.hpp"

#include <cstring>  // for strchr

#include "crystal/symmetry_operations.hpp"

namespace kaprino {

namespace {

// Blanks for underscores (old CIFs write "-P_2yn", "P_1_21/n_1"), runs of
// blanks as one, none at the ends.
std::string normalised(const std::string& symbol) {
  std::string out;
  for (char c : symbol) {
    const bool blank = c == ' ' || c == '\t' || c == '_';
    if (!blank)
      out.push_back(c);
    else if (!out.empty() && out.back() != ' ')
      out.push_back(' ');
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// gemmi's Hall parser expects a well-formed symbol: a numeric subscript
// without an explicit axis, or a change of basis written as x,y,z, takes it
// outside its arrays. Only symbols without these reach it.
bool fit_for_hall_parser(const std::string& hall) {
  if (hall.size() > 40) return false;
  const char* allowed = "-PABCIRSFT 0123456789xyzabcnuvwd'\"*()";
  for (char c : hall)
    if (c == '\0' || !std::strchr(allowed, c)) return false;
  const std::size_t open = hall.find('(');
  const std::string matrices = hall.substr(0, open);
  std::size_t start = 0;
  while (start < matrices.size()) {
    std::size_t end = matrices.find(' ', start);
    if (end == std::string::npos) end = matrices.size();
    const std::string token = matrices.substr(start, end - start);
    start = end + 1;
    const std::size_t order = token.find_first_of("0123456789");
    if (order == std::string::npos) continue;
    const bool subscript = token.find_first_of("0123456789", order + 1) != std::string::npos;
    if (subscript && token.find_first_of("xyz") == std::string::npos) return false;
  }
  if (open != std::string::npos) {
    // A short change of basis only: "(0 0 1)".
    const std::size_t close = hall.find(')', open);
    if (close == std::string::npos) return false;
    int digits = 0;
    for (std::size_t i = open + 1; i < close; ++i) {
      const char c = hall[i];
      if (c >= '0' && c <= '9') {
        if (++digits > 2) return false;
      } else if (c == ' ' || c == '-') {
        digits = 0;
      } else {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

std::optional<std::vector<gemmi::Op>> operations_of_hall(const std::string& hall) {
  const std::string symbol = normalised(hall);
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main)
    if (symbol == sg.hall) return tidy_operations(sg.operations().all_ops_sorted());
  if (symbol.empty() || !fit_for_hall_parser(symbol)) return std::nullopt;
  try {
    return tidy_operations(gemmi::symops_from_hall(symbol.c_str()).all_ops_sorted());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<NamedSpaceGroup> operations_of_hm(const std::string& name, double alpha, double gamma) {
  const std::string symbol = normalised(name);
  if (symbol.empty() || symbol.size() > 40) return std::nullopt;
  const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_name(symbol, alpha, gamma);
  if (!sg) return std::nullopt;
  return NamedSpaceGroup{tidy_operations(sg->operations().all_ops_sorted()), sg->xhm()};
}

}  // namespace kaprino
