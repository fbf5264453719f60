// Numeric fields of fixed-column records, read as Fortran reads F and I
// fields: blanks ignored, all blank 0, implied decimals.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kaprino {

// A real field with d decimals (Fw.d, also E, D and G on input). The field
// is a leading sign, digits with at most one decimal point, and an optional
// exponent: E or D (either case) with an optional sign, or a sign alone
// right after the digits ("1.5-3" is 1.5e-3). Without a decimal point the
// last d digits are the decimals ("12345" with d = 5 is 0.12345); an
// exponent then scales that value. Blanks and tabs anywhere are ignored; a
// field of blanks reads 0. Anything else, a field without digits, or a
// value too large for a single-precision real gives nothing.
std::optional<float> read_real_field(std::string_view field, int d);

// An integer field (Iw): a leading sign and digits, blanks ignored, all
// blank 0. Anything else, or a value outside the 32-bit range, gives
// nothing.
std::optional<int> read_integer_field(std::string_view field);

// Columns first..first+width-1 (counted from 1) of a record; columns
// beyond the end of the record read as blanks.
std::string columns(const std::string& record, std::size_t first, std::size_t width);

// The field as shown in a message: without the blanks around it.
std::string field_text(std::string_view field);

}  // namespace kaprino
