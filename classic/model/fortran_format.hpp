// Fixed-width output fields in the Fortran style of the listing and the
// hydrogen atom file: F, I and A fields, blanks and padded records.
#pragma once

#include <string>
#include <string_view>

namespace kaprino {

// Fw.d: the value rounded to d decimals, right-justified in w columns. When
// it does not fit, the leading zero of a value below 1 is dropped ("-.500");
// when it still does not fit, the field is w asterisks. A negative value that
// rounds to zero keeps its sign ("-0.0"). A value that is not finite is a
// programming error: it throws DegenerateGeometry (see model/run_stop.hpp).
std::string fmt_f(double value, int w, int d);

// Iw: the integer right-justified in w columns, or w asterisks.
std::string fmt_i(long long value, int w);

// Aw: a text in w columns; a longer text gives its first w characters, a
// shorter one is right-justified behind blanks.
std::string fmt_a(std::string_view text, int w);

// nX: n blanks.
std::string blanks(int n);

// A record padded with blanks on the right to n characters (longer ones are
// left as they are).
std::string pad_record(std::string_view text, std::size_t n);

}  // namespace kaprino
