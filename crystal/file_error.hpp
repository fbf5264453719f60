// An input file that cannot be used as it is: the file, the line and what is
// wrong. The front end throws it; the command that called it turns it into
// one line on standard error and exit status 2.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>  // for std::move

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

// A value from a file as a message shows it: in double quotes, at most 60
// characters, control characters as '?', so that the message stays one line.
inline std::string quoted_value(std::string_view text) {
  constexpr std::size_t kShown = 60;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    out.push_back(c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c));
  }
  if (text.size() > kShown) out += "...";
  out.push_back('"');
  return out;
}

}  // namespace kaprino
