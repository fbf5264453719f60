// Input errors: a record of an input file that cannot be read as the file
// requires; the run ends on the first, with one line on standard error.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "classic/model/text.hpp"  // for quoted

namespace kaprino {

struct InputError {
  std::string file;      // "lumox.input" or "charges.input"
  long long record = 0;  // record number, counted from 1
  std::string expected;  // "a real number", "the title record", ...
  std::string found;     // a quoted text as written, or "end of file"
  // Set when the fault lies with the file as a whole rather than one
  // record ("the file does not exist", a structure too large to search):
  // the error then names the file alone.
  std::string problem;
};

// The outcome of a read: nothing, or the input error that ends the run.
using ReadResult = std::optional<InputError>;

// The line for standard error, for example
// lumox.input, record 7: expected a real number, found "0.12a"
// or, for a fault of the whole file,
// lumox.input: the file does not exist
std::string describe(const InputError& e);

}  // namespace kaprino
