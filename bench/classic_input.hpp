// The two input files of a classic run as the benchmark builds them: read
// from a bundled example, grown into a supercell, or made up at random.
#pragma once

#include <string>

#include "bridge/run_inputs.hpp"

namespace kaprino::bench {

// A run's input as the benchmark builds it; written by run_input_texts,
// as the front end writes it.
using ClassicInput = RunInputs;

// Reads an example folder's lumox.input and charges.input, as the bundled
// examples write them (fixed atom layout 4, no passed-over blocks, no
// species block). Throws std::runtime_error on anything else.
ClassicInput read_example(const std::string& folder);

// The n x n x n supercell on a primitive lattice: every atom repeated in
// each of the n^3 cells (labels given a suffix), every operator with each
// centring translation written out in supercell coordinates, ICENTR kept,
// every copy of a group a group. Throws std::runtime_error when an operator
// text would not fit in 20 characters.
ClassicInput supercell(const ClassicInput& input, int n, int NCELL);

}  // namespace kaprino::bench
