// Symmetry operator texts ("-x+1/2, y, -z+0.5", "1/2-X,-Y,Z") read into
// gemmi's integer operations, decimal translations taken as fractions.
#pragma once

#include <string>

#include <gemmi/symmetry.hpp>  // for Op

namespace kaprino {

// The operation a text writes. Decimal translations are the nearest
// fraction of denominator 1, 2, 3, 4, 6, 8 or 12 (0.3333 is 1/3, 0.8333 is
// 5/6). Throws std::invalid_argument saying what is wrong with the text.
// Translations are left as written (1+x stays 1+x).
gemmi::Op read_operator_text(const std::string& text);

// `value` as a number of 24ths when it lies within 0.002 of a fraction of
// denominator 1, 2, 3, 4, 6, 8 or 12; false otherwise.
bool translation_in_24ths(double value, int& in_24ths);

}  // namespace kaprino
