// A chemical graph as an MDL MOL block.
#include "mol_block.hpp"

#include <algorithm>  // for min
#include <cstdio>     // for snprintf
#include <vector>

namespace kaprino::testing {

bool writable_as_mol(const ChemGraph& g) {
  if (g.periodic || g.atoms.size() > 999 || g.bonds.size() > 999) return false;
  for (const ChemBond& b : g.bonds)
    if (b.order == 0 || b.a == b.b) return false;
  return true;
}

std::string mol_block(const ChemGraph& g, const std::string& title) {
  char line[128];
  std::string out = title + "\n  kaprino\n\n";
  std::snprintf(line, sizeof line, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", g.atoms.size(), g.bonds.size());
  out += line;
  for (const ChemAtom& a : g.atoms) {
    const char* symbol = gemmi::is_hydrogen(a.el) ? "H" : gemmi::element_name(a.el);
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n", a.pos.x, a.pos.y,
                  a.pos.z, symbol);
    out += line;
  }
  for (const ChemBond& b : g.bonds) {
    std::snprintf(line, sizeof line, "%3d%3d%3d  0\n", b.a + 1, b.b + 1, b.order);
    out += line;
  }
  // Charges, eight to a line.
  std::vector<int> charged;
  for (std::size_t i = 0; i < g.atoms.size(); ++i)
    if (g.atoms[i].charge != 0) charged.push_back(static_cast<int>(i));
  for (std::size_t k = 0; k < charged.size(); k += 8) {
    const std::size_t count = std::min<std::size_t>(8, charged.size() - k);
    std::snprintf(line, sizeof line, "M  CHG%3zu", count);
    out += line;
    for (std::size_t c = k; c < k + count; ++c) {
      std::snprintf(line, sizeof line, " %3d %3d", charged[c] + 1, g.atoms[charged[c]].charge);
      out += line;
    }
    out += "\n";
  }
  out += "M  END\n";
  return out;
}

}  // namespace kaprino::testing
