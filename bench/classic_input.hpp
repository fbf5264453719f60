// The two input files of a classic run as the benchmark builds them: read
// from a bundled example, grown into a supercell, or made up at random.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kaprino::bench {

struct InputAtom {
  std::string label;
  std::array<double, 3> xf{};
  double charge = 0.0;
};

// What the benchmark writes of a structure file (fixed atom layout 4, no
// passed-over blocks) and of a charges file.
struct ClassicInput {
  std::string title;
  char lattice = 'P';
  std::vector<std::string> species;  // the species block, when not empty
  std::array<double, 6> cell{};      // a, b, c, alpha, beta, gamma
  std::vector<InputAtom> atoms;
  int ICENTR = 1;
  int NCELL = 1;
  std::vector<std::string> operators;  // symmetry texts, the identity not among them
  double HBFAC = 1.0, DOH = 0.97;
  int GRPTYP = 0;
  std::vector<std::string> groups;  // labels of the group oxygens
  double group_charge = 0.2058;
};

// Reads an example folder's lumox.input and charges.input, as the bundled
// examples write them. Throws std::runtime_error on anything else.
ClassicInput read_example(const std::string& folder);

// Writes lumox.input and charges.input into folder (which must exist).
void write_input(const ClassicInput& input, const std::string& folder);

// The n x n x n supercell on a primitive lattice: every atom repeated in
// each of the n^3 cells (labels given a suffix), every operator with each
// centring translation written out in supercell coordinates, ICENTR kept,
// every copy of a group a group. Throws std::runtime_error when an operator
// text would not fit in 20 characters.
ClassicInput supercell(const ClassicInput& input, int n, int NCELL);

}  // namespace kaprino::bench
