// Input errors and their line on standard error.
#include "classic/files/input_error.hpp"

namespace kaprino {

std::string describe(const InputError& e) {
  if (!e.problem.empty()) return e.file + ": " + e.problem;
  return e.file + ", record " + std::to_string(e.record) + ": expected " + e.expected + ", found " + e.found;
}

std::string quoted(std::string_view text) {
  // The message is one line of reasonable length, whatever the file holds.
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
