// Structure files of either kind.
#include "formats/structure_reader.hpp"

#include <filesystem>  // for path::extension
#include <string_view>

#include <gemmi/util.hpp>  // for to_lower

#include "crystal/file_error.hpp"
#include "formats/cif_document.hpp"
#include "formats/cif_reader.hpp"
#include "formats/shelx_reader.hpp"
#include "formats/structure_text.hpp"

namespace kaprino {

namespace {

StructureFormat format_by_name(const std::string& path) {
  const std::string ext = gemmi::to_lower(std::filesystem::path(path).extension().string());
  if (ext == ".cif" || ext == ".mcif") return StructureFormat::cif;
  if (ext == ".res" || ext == ".ins") return StructureFormat::shelx;
  return StructureFormat::unknown;
}

StructureFormat format_by_content(const std::string& text) {
  // line by line, up to the first that tells
  for (std::size_t at = 0; at < text.size();) {
    const std::string_view line = next_line(text, at);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    const std::string word = gemmi::to_lower(std::string(line.substr(first, 5)));
    if (word.compare(0, 5, "data_") == 0) return StructureFormat::cif;
    for (const char* keyword : {"titl", "cell", "latt", "sfac"})
      if (word.compare(0, 4, keyword) == 0 && (word.size() == 4 || word[4] == ' ' || word[4] == '\t'))
        return StructureFormat::shelx;
  }
  return StructureFormat::unknown;
}

// A CIF is parsed here, once, for the reader and the merged writer.
void parse_once(StructureSource& source) {
  if (source.format == StructureFormat::cif)
    source.cif = std::make_shared<gemmi::cif::Document>(parse_cif(source.text, source.name));
}

}  // namespace

StructureSource read_structure_source(const std::string& path, const std::string& block) {
  // A data block named for a SHELX file is refused before the file is read.
  if (format_by_name(path) == StructureFormat::shelx && !block.empty())
    throw FileError(path, 0, "a data block is named, but this is a SHELX file");
  StructureSource source;
  source.name = path;
  source.text = read_structure_text(path);
  source.format = format_by_name(path);
  if (source.format == StructureFormat::unknown) source.format = format_by_content(source.text);
  parse_once(source);
  return source;
}

StructureSource structure_source(std::string text, const std::string& name, StructureFormat format) {
  check_structure_text(text, name);
  StructureSource source;
  source.name = name;
  source.text = std::move(text);
  source.format = format == StructureFormat::unknown ? format_by_content(source.text) : format;
  parse_once(source);
  return source;
}

Crystal read_structure(const StructureSource& source, const std::string& block) {
  switch (source.format) {
    case StructureFormat::cif:
      if (source.cif) return read_cif_document(*source.cif, source.text, source.name, block);
      return read_cif_text(source.text, source.name, block);
    case StructureFormat::shelx:
      if (!block.empty()) throw FileError(source.name, 0, "a data block is named, but this is a SHELX file");
      return read_shelx_text(source.text, source.name);
    case StructureFormat::unknown: break;
  }
  throw FileError(source.name, 0, "neither a CIF (no data_ line) nor a SHELX file (no TITL, CELL, LATT or SFAC)");
}

Crystal read_structure(const std::string& path, const std::string& block) {
  return read_structure(read_structure_source(path, block), block);
}

}  // namespace kaprino
