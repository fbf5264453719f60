// A CIF parsed within its bounds: a large table of data kaprino does not
// read is kept as its text and written back as it was read, the tables it
// reads and extends are always taken apart, and a file with more items and
// values than a structure file holds is refused while it is read.
#include "formats/cif_document.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <gemmi/cif.hpp>     // for read_string
#include <gemmi/to_cif.hpp>  // for write_cif_to_stream

#include "crystal/file_error.hpp"

namespace kaprino {
namespace {

namespace cif = gemmi::cif;

// Atom sites and symmetry (lines 1-14), then a table of twelve reflections
// with a comment and a text field among its values, then a single item.
std::string with_reflections() {
  std::string text =
      "data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
      "loop_\n_space_group_symop_operation_xyz\nx,y,z\n-x,-y,-z\n"
      "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "O1 0.1 0.2 0.3\nC1 0.4 0.5 0.6\nC2 0.7 0.8 0.9\nC3 0.1 0.1 0.1\n"
      "loop_\n_refln_index_h\n_refln_index_k\n_refln_F_squared_meas\n";
  for (int h = 0; h < 12; ++h) text += "  " + std::to_string(h) + "   0    " + std::to_string(100 - h) + ".5\n";
  text += "# the last one\n 12 0\n;\nnot measured\n;\n";
  text += "\n_refine_ls_R_factor_gt 0.031\n";
  return text;
}

// The reflections' values as the text has them, from the first to the last.
std::string values_of(const std::string& text) {
  const std::size_t begin = text.find("0   0");
  return text.substr(begin, text.find("\n\n_refine") - begin);
}

TEST(CifDocument, LargeTableOfOtherDataIsWrittenBackAsRead) {
  const std::string text = with_reflections();
  CifLimits limits;
  limits.table_as_text = 10;  // the atom sites (16 values) and the reflections (39) are above it
  cif::Document doc = parse_cif(text, "x.cif", limits);
  cif::Block& block = doc.blocks.at(0);
  // The atom sites are values still, the reflections are not.
  EXPECT_EQ(block.find_values("_atom_site_label").length(), 4u);
  EXPECT_EQ(block.find_values("_refln_index_h").item(), nullptr);
  EXPECT_EQ(*block.find_value("_refine_ls_R_factor_gt"), "0.031");

  std::string written;
  write_cif(written, doc, text);
  EXPECT_NE(written.find("loop_\n_refln_index_h\n_refln_index_k\n_refln_F_squared_meas\n" + values_of(text) + "\n\n"),
            std::string::npos)
      << written;
  // What gemmi reads of it is what it reads of the input.
  const cif::Document in = cif::read_string(text), out = cif::read_string(written);
  for (const char* tag : {"_refln_index_h", "_refln_F_squared_meas", "_atom_site_fract_z", "_refine_ls_R_factor_gt"}) {
    SCOPED_TRACE(tag);
    cif::Column a = const_cast<cif::Block&>(in.blocks[0]).find_values(tag);
    cif::Column b = const_cast<cif::Block&>(out.blocks[0]).find_values(tag);
    ASSERT_EQ(a.length(), b.length());
    for (int i = 0; i < a.length(); ++i) EXPECT_EQ(a[i], b[i]);
  }
  // Under the usual bound nothing here is kept as text: gemmi's writing.
  std::string usual;
  write_cif(usual, parse_cif(text, "x.cif"), text);
  std::ostringstream gemmi_written;
  cif::write_cif_to_stream(gemmi_written, cif::read_string(text), cif::Style::Aligned);
  EXPECT_EQ(usual, gemmi_written.str());
}

TEST(CifDocument, RefusedBeyondItsItemsAndValues) {
  const std::string text = with_reflections();
  CifLimits limits;
  limits.entries = 40;  // the first atom site's first value is the 41st
  try {
    parse_cif(text, "x.cif", limits);
    FAIL() << "not refused";
  } catch (const FileError& e) {
    EXPECT_EQ(e.describe(),
              "x.cif, line 14: more than 40 data items and values, tables of more than 100000 values aside: too many "
              "for a structure file");
  }
  // The whole file takes 109; a table kept as text counts as its tags
  // alone once it is (the whole file then 70, 84 on the way).
  limits.entries = 100;
  EXPECT_THROW(parse_cif(text, "x.cif", limits), FileError);
  limits.table_as_text = 20;
  EXPECT_NO_THROW(parse_cif(text, "x.cif", limits));
}

}  // namespace
}  // namespace kaprino
