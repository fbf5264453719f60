// Writing output files in one piece.
#include "formats/output_file.hpp"

#include <cerrno>
#include <cstdio>   // for std::rename, std::remove
#include <cstring>  // for std::strerror
#include <filesystem>
#include <fstream>

#include "crystal/file_error.hpp"

namespace kaprino {

void make_folder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec || !std::filesystem::is_directory(path, ec)) throw FileError(path, 0, "the folder cannot be created");
}

void write_file_atomically(const std::string& path, const std::string& text) {
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) throw FileError(path, 0, std::string("cannot be created: ") + std::strerror(errno));
    out << text;
    out.close();
    if (!out) {
      std::remove(partial.c_str());
      throw FileError(path, 0, "cannot be written");
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    throw FileError(path, 0, std::string("cannot be replaced: ") + std::strerror(errno));
  }
}

}  // namespace kaprino
