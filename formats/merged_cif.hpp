// The user's CIF with the placed hydrogens: new rows in its atom-site loop
// and a hydrogen-bond table, every other item of the file kept.
#pragma once

#include <string>
#include <vector>

#include <gemmi/cifdoc.hpp>  // for Document

#include "crystal/crystal.hpp"
#include "crystal/placement_result.hpp"

namespace kaprino {

// Writes `out_path`: the CIF `input_cif` with, in data block `block` (any
// case; empty: the first block with atom sites), one atom-site row for every
// hydrogen written by the result's method (after its oxygen's row), and a row
// of the _geom_hbond_ loop for each of them that has an acceptor; an
// existing _geom_hbond_ loop is extended. The other blocks, items and rows
// are written as read (gemmi's document model; comments inside a block are
// not kept, the comment lines heading the file are). Written in one piece;
// throws FileError naming the input or the output file. Returns notes on
// what could not be written as asked (a column the file holds as a single
// item elsewhere is not added a second time).
std::vector<std::string> write_merged_cif(const std::string& input_cif, const std::string& block,
                                          const Crystal& crystal, const StructureResult& result,
                                          const std::string& out_path);

// The merged CIF as text, from the input's text (`input_name` stands for the
// file in messages); the notes are appended to `notes`.
std::string merged_cif(const std::string& input_text, const std::string& input_name, const std::string& block,
                       const Crystal& crystal, const StructureResult& result, std::vector<std::string>& notes);

// The same from the input's document as parsed once (parse_cif), whose
// block gets the new rows itself (no copy of a document that may be as large
// as the file allows); the text gives the comment lines heading the file.
std::string merged_cif(gemmi::cif::Document& input, const std::string& input_text, const std::string& input_name,
                       const std::string& block, const Crystal& crystal, const StructureResult& result,
                       std::vector<std::string>& notes);

}  // namespace kaprino
