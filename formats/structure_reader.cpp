// Structure files of either kind.
#include "formats/structure_reader.hpp"

#include <filesystem>  // for path::extension
#include <string_view>

#include <gemmi/util.hpp>  // for to_lower

#include "crystal/file_error.hpp"
#include "formats/cif_reader.hpp"
#include "formats/shelx_reader.hpp"
#include "formats/structure_text.hpp"

namespace kaprino {

namespace {

enum class Kind { Cif, Shelx, Unknown };

Kind kind_by_name(const std::string& path) {
  const std::string ext = gemmi::to_lower(std::filesystem::path(path).extension().string());
  if (ext == ".cif" || ext == ".mcif") return Kind::Cif;
  if (ext == ".res" || ext == ".ins") return Kind::Shelx;
  return Kind::Unknown;
}

Kind kind_by_content(const std::string& path) {
  const std::string text = read_structure_text(path);
  for (std::string_view line : split_lines(text)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) continue;
    const std::string word = gemmi::to_lower(std::string(line.substr(start, 5)));
    if (word.compare(0, 5, "data_") == 0) return Kind::Cif;
    for (const char* keyword : {"titl", "cell", "latt", "sfac"})
      if (word.compare(0, 4, keyword) == 0 && (word.size() == 4 || word[4] == ' ' || word[4] == '\t'))
        return Kind::Shelx;
  }
  return Kind::Unknown;
}

}  // namespace

Crystal read_structure(const std::string& path, const std::string& block) {
  Kind kind = kind_by_name(path);
  if (kind == Kind::Unknown) kind = kind_by_content(path);
  switch (kind) {
    case Kind::Cif: return read_cif(path, block);
    case Kind::Shelx:
      if (!block.empty()) throw FileError(path, 0, "a data block is named, but this is a SHELX file");
      return read_shelx(path);
    case Kind::Unknown: break;
  }
  throw FileError(path, 0, "neither a CIF (no data_ line) nor a SHELX file (no TITL, CELL, LATT or SFAC)");
}

}  // namespace kaprino
