// CIF documents and the block that holds the structure.
#include "formats/cif_document.hpp"

#include <gemmi/cif.hpp>   // for read_memory
#include <gemmi/util.hpp>  // for to_lower

#include "classic/model/text.hpp"  // for quoted
#include "crystal/file_error.hpp"

namespace kaprino {

namespace cif = gemmi::cif;

namespace {

bool has_atom_sites(cif::Block& block) {
  return block.find_values("_atom_site_label").item() != nullptr ||
         block.find_values("_atom_site_fract_x").item() != nullptr;
}
}  // namespace

cif::Document parse_cif(const std::string& text, const std::string& path) {
  try {
    return cif::read_memory(text.data(), text.size(), path.c_str());
  } catch (const tao::pegtl::parse_error& e) {
    const int line = e.positions().empty() ? 0 : static_cast<int>(e.positions().front().line);
    throw FileError(path, line, "not a readable CIF: " + std::string(e.message()));
  } catch (const std::exception& e) {
    // gemmi's own checks write "SOURCE:LINE in data_NAME: what".
    std::string what = e.what();
    int line = 0;
    if (what.compare(0, path.size() + 1, path + ":") == 0) {
      what.erase(0, path.size() + 1);
      std::size_t digits = 0;
      while (digits < what.size() && digits < 9 && what[digits] >= '0' && what[digits] <= '9') ++digits;
      if (digits > 0) line = std::stoi(what.substr(0, digits));
      what.erase(0, digits);
      if (!what.empty() && what[0] == ' ') what.erase(0, 1);
    }
    throw FileError(path, line, "not a readable CIF: " + what);
  }
}

cif::Block& atom_site_block(cif::Document& doc, const std::string& name, const std::string& path) {
  if (!name.empty()) {
    for (cif::Block& block : doc.blocks)
      if (gemmi::to_lower(block.name) == gemmi::to_lower(name)) {
        if (!has_atom_sites(block))
          throw FileError(path, 0, "data block " + kaprino::quoted(name) + " has no atom sites");
        return block;
      }
    std::string present;
    std::size_t listed = 0;
    for (const cif::Block& block : doc.blocks) {
      if (block.name.empty()) continue;
      if (++listed > 20) {
        present += ", ...";
        break;
      }
      present += (listed > 1 ? ", " : "") + (block.name.size() > 40 ? block.name.substr(0, 40) + "..." : block.name);
    }
    throw FileError(path, 0,
                    "no data block " + kaprino::quoted(name) + (present.empty() ? "" : "; the blocks are " + present));
  }
  for (cif::Block& block : doc.blocks)
    if (has_atom_sites(block)) return block;
  throw FileError(path, 0, doc.blocks.empty() ? "no data block" : "no atom sites in any data block");
}

}  // namespace kaprino
