// The listing file KAPRINO.lst: every routine writes its lines here, one
// record at a time. Without a file it keeps the lines in memory, which is
// what the tests read.
#pragma once

#include <string>
#include <string_view>

#include "classic/model/output_file.hpp"

namespace kaprino {

class Listing {
 public:
  Listing() = default;
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;
  ~Listing() { close(); }

  // Starts the file, which replaces `path` in one piece when it is closed;
  // false (with error()) when it cannot be created.
  bool open(const std::string& path);
  // Puts the file in place; false (with error()) when a write, the close or
  // the rename failed: then the file is not there at all.
  bool close();
  bool is_open() const { return file_.is_open(); }
  const std::string& error() const { return file_.error(); }

  // One record. An empty text writes an empty line.
  void line(std::string_view text);

  // The last two lines that are not blank, without their leading and
  // trailing blanks: after a stop, the run's own message.
  std::string last_words() const { return last_[0].empty() ? last_[1] : last_[0] + "; " + last_[1]; }

  // Everything written while no file was open (the in-memory listing).
  const std::string& text() const { return memory_; }
  void clear_memory() { memory_.clear(); }

 private:
  OutputFile file_;
  std::string memory_;
  std::string last_[2];
};

}  // namespace kaprino
