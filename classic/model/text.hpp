// Fixed-width texts of the old formats: labels of 6 characters, species
// symbols of 2, operator texts of 20 or 38, all padded with blanks.
#pragma once

#include <string>
#include <string_view>

namespace kaprino {

// The text cut or padded with blanks on the right to exactly n characters.
std::string fixed(std::string_view s, std::size_t n);

// The text without the blanks that pad it on the right.
std::string trimmed(std::string_view s);

// A value from a file as a message shows it: between double quotes, at most
// 60 characters (longer ones cut with "..."), control characters as '?', so
// that the message stays one line. The classic run and the front end alike.
std::string quoted(std::string_view text);

// Upper-cases the letters a to z among the first n characters of text, in
// place; every other character, and everything beyond n, is left alone.
void MINUMA(int n, std::string& text);

}  // namespace kaprino
