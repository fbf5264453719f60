// Files written in one piece.
#include "classic/model/output_file.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>   // for std::rename
#include <cstring>  // for std::strerror

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kaprino {

namespace {

constexpr std::size_t kBuffer = 1 << 16;

std::atomic<unsigned long> next_temporary{0};

}  // namespace

std::string temporary_name(const std::string& path) {
  // The counter is shared by the threads of the process: each name is taken once.
  return path + ".tmp-" + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(++next_temporary);
}

void OutputFile::fail(int err) {
  if (error_.empty()) error_ = std::strerror(err != 0 ? err : EIO);
}

bool OutputFile::open(const std::string& path) {
  discard();
  error_.clear();
  path_ = path;
  // A folder in the file's place could never be replaced: said at once.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    fail(EISDIR);
    return false;
  }
  temporary_ = temporary_name(path);
  fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    fail(errno);
    return false;
  }
  return true;
}

bool OutputFile::write_out(std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail(n < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool OutputFile::flush() {
  const bool ok = write_out(buffer_);
  buffer_.clear();
  return ok;
}

void OutputFile::write(std::string_view data) {
  if (fd_ < 0 || !error_.empty()) return;
  if (buffer_.size() + data.size() < kBuffer) {
    buffer_.append(data);
    return;
  }
  // A large piece (a whole file) goes out as it is, not copied into the buffer.
  if (flush()) write_out(data);
}

bool OutputFile::commit() {
  if (fd_ < 0) return error_.empty();
  bool ok = error_.empty() && flush();
  if (::close(fd_) != 0 && ok) {
    fail(errno);
    ok = false;
  }
  fd_ = -1;
  if (ok && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    fail(errno);
    ok = false;
  }
  if (!ok) ::unlink(temporary_.c_str());
  temporary_.clear();
  return ok;
}

void OutputFile::discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temporary_.c_str());
  temporary_.clear();
  buffer_.clear();
}

bool write_whole_file(const std::string& path, std::string_view text, std::string& why) {
  OutputFile file;
  if (file.open(path)) {
    file.write(text);
    if (file.commit()) return true;
  }
  why = file.error();
  return false;
}

}  // namespace kaprino
