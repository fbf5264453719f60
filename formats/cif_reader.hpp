// Reading a small-molecule CIF into the front end's crystal: cell, symmetry
// (operator list, else Hall symbol, else H-M name), atom sites, probe.
#pragma once

#include <string>

#include <gemmi/cifdoc.hpp>  // for Document

#include "crystal/crystal.hpp"

namespace kaprino {

// The data block named `block` (any case), or where none is named the first
// block with atom sites. Throws FileError naming the file, the line where it
// is known, and what is wrong.
Crystal read_cif(const std::string& path, const std::string& block = "");

// The same on the text of a CIF held in memory; `name` stands for the file
// in messages.
Crystal read_cif_text(const std::string& text, const std::string& name, const std::string& block = "");

// The same from the text's document, parsed once (parse_cif): the text
// gives the lines that messages name.
Crystal read_cif_document(gemmi::cif::Document& doc, const std::string& text, const std::string& name,
                          const std::string& block = "");

}  // namespace kaprino
