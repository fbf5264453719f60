// An input file that cannot be used as it is: the file, the line and what is
// wrong. The front end throws it; the command that called it turns it into
// one line on standard error and exit status 2.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>  // for std::move

#include "classic/model/text.hpp"  // for quoted, the one form of a value in a message

namespace kaprino {

struct FileError : std::runtime_error {
  std::string file;  // path as the user gave it
  int line = 0;      // 1-based; 0 when the problem is not on one line

  FileError(std::string file_, int line_, const std::string& what)
      : std::runtime_error(what), file(std::move(file_)), line(line_) {}

  // "FILE, line N: WHAT" or "FILE: WHAT".
  std::string describe() const {
    return line > 0 ? file + ", line " + std::to_string(line) + ": " + what() : file + ": " + what();
  }
};

}  // namespace kaprino
