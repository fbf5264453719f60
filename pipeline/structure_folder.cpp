// The folder of one structure's outputs, swapped in whole.
#include "pipeline/structure_folder.hpp"

#include <cerrno>
#include <cstdio>   // for renameat2, RENAME_EXCHANGE
#include <cstring>  // for std::strerror
#include <filesystem>

#include <fcntl.h>  // for AT_FDCWD

#include "classic/files/run_files.hpp"  // for in_folder
#include "classic/model/output_file.hpp"
#include "crystal/file_error.hpp"

namespace kaprino {

namespace fs = std::filesystem;

namespace {

// A hidden name in the output folder, unique to the process and thread.
std::string hidden_beside(const std::string& out_dir, const std::string& name) {
  return temporary_name(in_folder(out_dir, "." + name));
}

// Moves `path` out of the way (to a hidden name) and removes it; quiet when
// it is not there.
void remove_folder(const std::string& out_dir, const std::string& name, const std::string& path) {
  const std::string gone = hidden_beside(out_dir, name);
  std::error_code ec;
  if (std::rename(path.c_str(), gone.c_str()) == 0)
    fs::remove_all(gone, ec);
  else if (errno != ENOENT)
    fs::remove_all(path, ec);
}

}  // namespace

StructureFolder::StructureFolder(const std::string& out_dir, const std::string& name)
    : path_(in_folder(out_dir, name)), work_(hidden_beside(out_dir, name)) {
  std::error_code ec;
  if (!fs::create_directory(work_, ec))
    throw FileError(work_, 0, "the folder cannot be created: " + (ec ? ec.message() : std::string("it exists")));
}

StructureFolder::~StructureFolder() {
  if (done_) return;
  std::error_code ec;
  fs::remove_all(work_, ec);
}

void StructureFolder::commit() {
  done_ = true;
  const fs::path p(path_);
  const std::string out_dir = p.parent_path().string(), name = p.filename().string();
  // An earlier folder is exchanged with the new one in one step and then
  // removed; without one the new folder is renamed. Another run may put a
  // folder there in between: then the exchange is tried again.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (::renameat2(AT_FDCWD, work_.c_str(), AT_FDCWD, path_.c_str(), RENAME_EXCHANGE) == 0) {
      std::error_code ec;
      fs::remove_all(work_, ec);  // now the earlier outputs
      return;
    }
    if (errno == ENOENT) {
      if (std::rename(work_.c_str(), path_.c_str()) == 0) return;
      if (errno == EEXIST || errno == ENOTEMPTY) continue;
    } else if (errno == EINVAL || errno == ENOSYS) {
      // No exchange on this file system: out of the way, then in.
      remove_folder(out_dir, name, path_);
      if (std::rename(work_.c_str(), path_.c_str()) == 0) return;
      if (errno == EEXIST || errno == ENOTEMPTY) continue;
    }
    break;
  }
  const std::string why = std::strerror(errno);
  std::error_code ec;
  fs::remove_all(work_, ec);
  throw FileError(path_, 0, "the folder cannot be put in place: " + why);
}

void StructureFolder::fail() {
  done_ = true;
  std::error_code ec;
  fs::remove_all(work_, ec);
  const fs::path p(path_);
  remove_folder(p.parent_path().string(), p.filename().string(), path_);
}

}  // namespace kaprino
