// Reading a structure file of either kind a crystallographer has: a CIF, or
// a SHELX .res/.ins, chosen by the file's extension, else by its content.
#pragma once

#include <memory>
#include <string>

#include <gemmi/cifdoc.hpp>  // for Document

#include "crystal/crystal.hpp"

namespace kaprino {

enum class StructureFormat { unknown, cif, shelx };

// The text of a structure file, read once: the readers and the merged
// writers all work on it. `name` is the file as the user gave it (or what
// stands for it when the text comes from memory), for messages.
struct StructureSource {
  std::string name;
  std::string text;
  StructureFormat format = StructureFormat::unknown;
  // A CIF parsed once, when the source is made: the reader takes this
  // document (gemmi's look-ups need it non-const; it changes nothing), and
  // the merged writer, last, adds its rows to it.
  std::shared_ptr<gemmi::cif::Document> cif;
};

// .cif (and .mcif) are CIFs, .res and .ins SHELX files; any other name is
// looked at: a "data_" line makes a CIF, a TITL, CELL, LATT or SFAC line a
// SHELX file. Throws FileError when the file cannot be read, or when a CIF
// data block is named for a file whose name makes it a SHELX file.
StructureSource read_structure_source(const std::string& path, const std::string& block = "");

// A text held in memory, checked as a file's text is; an unknown format is
// told from the content as for a file of another name. Throws FileError.
StructureSource structure_source(std::string text, const std::string& name,
                                 StructureFormat format = StructureFormat::unknown);

// `block` names a CIF data block; a SHELX file has none. Throws FileError.
Crystal read_structure(const StructureSource& source, const std::string& block = "");
Crystal read_structure(const std::string& path, const std::string& block = "");

}  // namespace kaprino
