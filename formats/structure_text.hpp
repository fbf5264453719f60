// The text of a CIF or SHELX structure file, read whole with bounds on its
// size, and the numbers written in it, read strictly.
#pragma once

#include <string>
#include <string_view>

namespace kaprino {

// The whole file. Throws FileError when it cannot be opened, is larger than
// the readers take, or holds nothing but blanks.
std::string read_structure_text(const std::string& path);

// The checks of a file's text on a text held in memory (a script's string),
// `name` standing for the file in the message: its size, and that it holds
// more than blanks. Throws FileError.
void check_structure_text(const std::string& text, const std::string& name);

// The line of `text` that starts at `at` < text.size(), without its end (LF,
// CRLF or CR); `at` moves on to the next line. A text is read line by line
// only as far as needed.
std::string_view next_line(std::string_view text, std::size_t& at);

// A decimal number as written in a structure file ("0.25", "-.5", "1e-3"),
// the whole text and nothing else; false for anything not finite.
bool read_number(std::string_view text, double& value);

}  // namespace kaprino
