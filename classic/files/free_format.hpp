// Free-format (list-directed) reads: values separated by blanks, commas or
// record ends; one read runs over records and passes over the rest.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "classic/files/input_error.hpp"
#include "classic/files/record_file.hpp"

namespace kaprino {

// A free-format integer: an optional sign and digits, within 32 bits.
std::optional<int> free_integer(std::string_view token);

// A free-format real: an optional sign, digits with or without a decimal
// point, an optional exponent with the letter E or D in either case. A value
// too large for a single-precision real gives nothing.
std::optional<float> free_real(std::string_view token);

// One read statement. Each value is taken in turn; the read starts with the
// next record of the file. What the files hold: values separated by blanks
// (a tab counts as one), commas or record ends; texts as written or between
// apostrophes (a doubled apostrophe inside stands for one); "r*value" for r
// equal values. A slash, an empty value between two commas and a value that
// does not fit what is expected are input errors.
class ListRead {
 public:
  explicit ListRead(RecordFile& file) : file_(file) {}

  ReadResult integer(int& value);
  ReadResult real(float& value);
  // A text cut or padded with blanks to `width` characters.
  ReadResult text(std::string& value, std::size_t width);

  // Ends the read; the rest of its last record is passed over. A read that
  // took no values still passes over one record, as a Fortran read does.
  ReadResult finish(const std::string& expected = "a record");

 private:
  struct Token {
    std::string value;    // the value, without quotes
    std::string written;  // as it stands in the record
    bool quoted = false;
  };

  ReadResult take(Token& token, const std::string& expected);
  ReadResult start_record(const std::string& expected);

  RecordFile& file_;
  bool started_ = false;        // the read has taken its first record
  std::size_t pos_ = 0;         // next column of the current record
  bool comma_allowed_ = false;  // a value was read and its comma not yet taken
  long long repeats_left_ = 0;  // further copies of a repeated value
  Token repeated_;
};

}  // namespace kaprino
