// Writing output files in one piece.
#include "formats/output_file.hpp"

#include <filesystem>

#include "classic/model/output_file.hpp"  // the one writer of whole files, the listing's too
#include "crystal/file_error.hpp"

namespace kaprino {

void make_folder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec || !std::filesystem::is_directory(path, ec)) throw FileError(path, 0, "the folder cannot be created");
}

void write_file_atomically(const std::string& path, const std::string& text) {
  std::string why;
  if (!write_whole_file(path, text, why)) throw FileError(path, 0, "cannot be written: " + why);
}

}  // namespace kaprino
