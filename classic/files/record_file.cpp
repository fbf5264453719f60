// An input text file read record by record.
#include "classic/files/record_file.hpp"

#include <cerrno>
#include <cstring>     // for strerror
#include <filesystem>  // for is_directory
#include <fstream>
#include <sstream>

namespace kaprino {

void RecordFile::open(const std::string& path, std::string name) {
  unreadable_.clear();
  in_.reset();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    // A directory opens as a stream but reads nothing.
    unreadable_ = "it is a directory, not a file";
  } else {
    errno = 0;
    auto file = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
    if (file->is_open()) {
      in_ = std::move(file);
    } else if (errno == ENOENT) {
      unreadable_ = "the file does not exist";
    } else {
      unreadable_ =
          std::string("the file cannot be opened") + (errno != 0 ? ": " + std::string(std::strerror(errno)) : "");
    }
  }
  name_ = std::move(name);
  rewind();
}

void RecordFile::open_text(const std::string& text, std::string name) {
  unreadable_.clear();
  in_ = std::make_unique<std::istringstream>(text, std::ios::in | std::ios::binary);
  name_ = std::move(name);
  rewind();
}

void RecordFile::close() {
  in_.reset();
  rewind();
}

void RecordFile::rewind() {
  if (in_) {
    in_->clear();
    in_->seekg(0);
  }
  record_.clear();
  count_ = 0;
  at_end_ = false;
  cut_ = false;
}

bool RecordFile::next() {
  record_.clear();
  cut_ = false;
  if (at_end_) return false;
  std::streambuf* buffer = in_ ? in_->rdbuf() : nullptr;
  int c = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
  if (c == std::char_traits<char>::eof()) {
    at_end_ = true;
    return false;
  }
  while (c != std::char_traits<char>::eof() && c != '\n') {
    const int after = buffer->sgetc();
    const bool record_end = after == '\n' || after == std::char_traits<char>::eof();
    if (!(c == '\r' && record_end)) {
      if (record_.size() < kLongest) {
        record_.push_back(static_cast<char>(c));
      } else {
        cut_ = true;
      }
    }
    c = buffer->sbumpc();
  }
  ++count_;
  return true;
}

InputError RecordFile::error(std::string expected, std::string found) const {
  return InputError{name_, number(), std::move(expected), std::move(found), ""};
}

InputError RecordFile::end_of_file(std::string expected) const {
  if (!unreadable_.empty()) return whole_file_error(unreadable_);
  return InputError{name_, number(), std::move(expected), "end of file", ""};
}

InputError RecordFile::whole_file_error(std::string problem) const {
  return InputError{name_, 0, "", "", std::move(problem)};
}

ReadResult next_record(RecordFile& file, const std::string& expected) {
  if (file.next()) return std::nullopt;
  return file.end_of_file(expected);
}

}  // namespace kaprino
