// Files written in one piece: through a temporary name in the same folder,
// unique to the process and the thread, every write checked, the close
// checked, then renamed into place. A file that cannot be written leaves
// nothing behind, neither a cut copy nor its temporary.
#pragma once

#include <string>
#include <string_view>

namespace kaprino {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { discard(); }

  // Starts the file that will be `path`; false (with error()) when its
  // temporary cannot be created.
  bool open(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  // Appends; after the first failure every write is refused and the file
  // will not be committed.
  void write(std::string_view data);
  // Writes out what is buffered, closes and renames into place; false (with
  // error()) when any write, the close or the rename failed, the temporary
  // then removed. Nothing to do when the file is not open.
  bool commit();
  // Closes and removes the temporary, leaving whatever `path` was.
  void discard();

  // The system's reason for the first failure ("No space left on device").
  const std::string& error() const { return error_; }

 private:
  bool flush();
  bool write_out(std::string_view data);
  void fail(int err);

  int fd_ = -1;
  std::string path_, temporary_, buffer_, error_;
};

// A temporary name beside `path`, unique to the process and the thread.
std::string temporary_name(const std::string& path);

// Writes `text` as the file `path` in one piece; false with the system's
// reason in `why` when it cannot.
bool write_whole_file(const std::string& path, std::string_view text, std::string& why);

}  // namespace kaprino
