// A CIF as gemmi's document, parsed once with errors that name the line, and
// the data block that holds the structure: the one rule that the reader and
// the merged writer both take.
#pragma once

#include <cstddef>
#include <string>

#include <gemmi/cifdoc.hpp>  // for Document, Block

namespace kaprino {

// How much of a CIF becomes gemmi's document. A table of another category
// than the ones kaprino reads or extends (atom sites, symmetry operations,
// hydrogen bonds) with more than `table_as_text` values, such as a loop of
// reflections, is kept as its text: parsed and checked, written back as it
// was read, never split into values. Everything else counts towards
// `entries` (a block, frame, data item or loop 5, a tag or value 1), and a
// file with more is refused while it is read, before it takes the time and
// memory of its values.
struct CifLimits {
  std::size_t entries = 2000000;
  std::size_t table_as_text = 100000;
};

// The text parsed as a CIF. Throws FileError naming `path` and, where gemmi
// gives it, the line of a syntax error.
gemmi::cif::Document parse_cif(const std::string& text, const std::string& path, const CifLimits& limits = {});

// The document written out in gemmi's aligned style, appended to `out`;
// the tables kept as text are copied from `text`, the text it was parsed from.
void write_cif(std::string& out, const gemmi::cif::Document& doc, const std::string& text);

// The data block named `name` (any case), or where none is named the first
// block with atom sites (an _atom_site_label or _atom_site_fract_x). Throws
// FileError for a named block that is missing (listing the blocks there
// are) or holds no atom sites, and for a file without atom sites.
gemmi::cif::Block& atom_site_block(gemmi::cif::Document& doc, const std::string& name, const std::string& path);

}  // namespace kaprino
