// An input text file read record by record, as a Fortran sequential file:
// each line is one record, numbered from 1 for the messages.
#pragma once

#include <istream>
#include <memory>
#include <string>

#include "classic/files/input_error.hpp"

namespace kaprino {

class RecordFile {
 public:
  // Records are kept up to this many characters; no record of a file
  // written for this system comes near it.
  static constexpr std::size_t kLongest = 1u << 20;

  // Opens the file at `path`; `name` is how messages call it. A file that
  // is missing or cannot be read reads as an empty one, and the error of a
  // read that meets its end names the file as missing or unreadable.
  void open(const std::string& path, std::string name);
  // A file with the given content (for the tests).
  void open_text(const std::string& text, std::string name);
  void close();
  // Back to before the first record.
  void rewind();

  // Reads the next record into current(); false at the end of the file.
  // A carriage return just before the end of a record is not part of it,
  // so that files written on Windows read the same.
  bool next();
  const std::string& current() const { return record_; }
  // True when the current record was longer than kLongest characters and
  // only its first kLongest characters are kept.
  bool cut() const { return cut_; }
  // True once a read has met the end of the file.
  bool at_end() const { return at_end_; }

  // Number of the current record; at the end of the file, the number the
  // next record would have had.
  long long number() const { return at_end_ ? count_ + 1 : count_; }
  const std::string& name() const { return name_; }

  // The input error at the current record.
  InputError error(std::string expected, std::string found) const;
  // The input error of a read that met the end of the file.
  InputError end_of_file(std::string expected) const;
  // The input error of a fault of the whole file, named without a record.
  InputError whole_file_error(std::string problem) const;

 private:
  std::unique_ptr<std::istream> in_;
  std::string name_;
  std::string unreadable_;  // why the file could not be opened; empty when it was
  std::string record_;
  long long count_ = 0;
  bool at_end_ = false;
  bool cut_ = false;
};

// Reads the next record; at the end of the file, the input error that
// names what was expected there.
ReadResult next_record(RecordFile& file, const std::string& expected);

}  // namespace kaprino
