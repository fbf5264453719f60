// Helpers shared by the tests.
#include "tests/support/test_support.hpp"

#include <sstream>

#include "classic/geometry/cell.hpp"
#include "classic/geometry/labels.hpp"
#include "classic/model/text.hpp"

namespace kaprino::testing {

int make_structure(Model& m, const std::array<float, 6>& cell, const std::vector<AtomSpec>& atoms,
                   const std::vector<std::string>& operator_texts, int ICENTR, int NCELL) {
  INIT(m);
  const int n = static_cast<int>(atoms.size());
  m.ensure_rows(n);
  m.CELL = cell;
  for (int i = 1; i <= n; ++i) {
    m.ATLAB[i] = fixed(atoms[static_cast<std::size_t>(i - 1)].label, 6);
    m.XF[i] = atoms[static_cast<std::size_t>(i - 1)].xf;
    int ierr = 0;
    LABL(m.LSTFILE, m.ATLAB[i], 0, 0, m.SPECTAB, m.ATSPEC[i], ierr);
  }
  ORTHO(m, n, RAD_VALUE);
  int ierr = 0;
  INVMAT3(m.LSTFILE, m.ORTM, m.ORTINV, ierr);
  if (static_cast<int>(m.SYMTXT.size()) < static_cast<int>(operator_texts.size()) + 1)
    m.SYMTXT.resize(operator_texts.size() + 1, std::string(20, ' '));
  for (std::size_t j = 0; j < operator_texts.size(); ++j) m.SYMTXT[j + 1] = fixed(operator_texts[j], 20);
  m.NSYM = static_cast<int>(operator_texts.size()) + 1;
  m.ensure_operators(m.NSYM);
  m.ICENTR = ICENTR;
  m.NCELL = NCELL;
  return n;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

std::string source_path(const std::string& relative) { return std::string(KAPRINO_SOURCE_DIR) + "/" + relative; }

}  // namespace kaprino::testing
