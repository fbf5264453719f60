// A CIF as gemmi's document, parsed once with errors that name the line, and
// the data block that holds the structure: the one rule that the reader and
// the merged writer both take.
#pragma once

#include <string>

#include <gemmi/cifdoc.hpp>  // for Document, Block

namespace kaprino {

// The text parsed as a CIF. Throws FileError naming `path` and, where gemmi
// gives it, the line of a syntax error.
gemmi::cif::Document parse_cif(const std::string& text, const std::string& path);

// The data block named `name` (any case), or where none is named the first
// block with atom sites (an _atom_site_label or _atom_site_fract_x). Throws
// FileError for a named block that is missing (listing the blocks there
// are) or holds no atom sites, and for a file without atom sites.
gemmi::cif::Block& atom_site_block(gemmi::cif::Document& doc, const std::string& name, const std::string& path);

}  // namespace kaprino
