// Input errors and their line on standard error.
#include "classic/files/input_error.hpp"

namespace kaprino {

std::string describe(const InputError& e) {
  if (!e.problem.empty()) return e.file + ": " + e.problem;
  return e.file + ", record " + std::to_string(e.record) + ": expected " + e.expected + ", found " + e.found;
}

}  // namespace kaprino
