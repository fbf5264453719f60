// The listing file KAPRINO.lst: every routine writes its lines here, one
// record at a time. Without a file it keeps the lines in memory, which is
// what the tests read.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace kaprino {

class Listing {
 public:
  Listing() = default;
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;

  // Opens (creating or replacing) the file; false when it cannot be opened.
  bool open(const std::string& path);
  void close();
  bool is_open() const { return file_.is_open(); }

  // One record. An empty text writes an empty line.
  void line(std::string_view text);

  // Everything written while no file was open (the in-memory listing).
  const std::string& text() const { return memory_; }
  void clear_memory() { memory_.clear(); }

 private:
  std::ofstream file_;
  std::string memory_;
};

}  // namespace kaprino
