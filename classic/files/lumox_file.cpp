// The structure file lumox.input.
#include "classic/files/lumox_file.hpp"

#include <algorithm>

#include "classic/files/free_format.hpp"
#include "classic/files/layout.hpp"
#include "classic/files/numeric_field.hpp"
#include "classic/model/text.hpp"

namespace kaprino {

namespace {

constexpr int kMostAtoms = 500;

}  // namespace

ReadResult read_title(RecordFile& file) { return next_record(file, "the title record"); }

ReadResult read_lattice(RecordFile& file, Listing& lst, char& LATSYM) {
  if (auto e = next_record(file, "the lattice record")) return e;
  // The record is read as 80 characters: an empty record has a blank first.
  const char symbol = file.current().empty() ? ' ' : file.current()[0];
  if (std::string_view("PABCIFR").find(symbol) == std::string_view::npos) {
    lst.line("");
    lst.line(std::string(" The symbol ") + symbol + "for lattice type is uncorrect.");
    lst.line(" Symbol P has been assumed");
    lst.line("");
    LATSYM = 'P';
  } else {
    LATSYM = symbol;
  }
  return std::nullopt;
}

ReadResult read_control_record(RecordFile& file, Listing& lst, StructureControl& control, int& NATOM) {
  ListRead read(file);
  int values[20] = {};
  for (int k = 0; k < 20; ++k) {
    // Positions 2 and 3 are reals, all others integers.
    if (k == 1 || k == 2) {
      float ignored = 0.0f;
      if (auto e = read.real(ignored)) return e;
    } else if (auto e = read.integer(values[k])) {
      return e;
    }
  }
  if (auto e = read.finish()) return e;
  control.atom_count = values[0];
  std::copy(values + 3, values + 9, control.blocks.begin());
  control.selector = values[9];
  control.ISPEC = values[10];
  control.extended = values[18];
  if (control.atom_count > kMostAtoms) {
    NATOM = kMostAtoms;
    lst.line("");
    lst.line("There are too many atoms.");
    lst.line(" The calculations are carried out on the first 500 atoms.");
    lst.line("");
  } else {
    NATOM = control.atom_count;
  }
  return std::nullopt;
}

ReadResult read_species_block(RecordFile& file, Model& m) {
  ListRead header(file);
  int count = 0;
  float ignored = 0.0f;
  if (auto e = header.integer(count)) return e;
  if (auto e = header.real(ignored)) return e;
  if (auto e = header.real(ignored)) return e;
  if (count > kMostSpecies)
    return file.error("at most " + std::to_string(kMostSpecies) + " species", quoted(std::to_string(count)));
  if (auto e = header.finish()) return e;
  // A negative number of species reads none.
  m.NSPEC = std::max(count, 0);
  ListRead list(file);
  for (int i = 1; i <= m.NSPEC; ++i) {
    std::string symbol;
    if (auto e = list.text(symbol, 2)) return e;
    if (auto e = list.real(ignored)) return e;
    // The list grows with the symbols that actually stand in the file.
    if (static_cast<int>(m.SPECTAB.size()) <= i) m.SPECTAB.resize(static_cast<std::size_t>(i) + 1, "  ");
    MINUMA(2, symbol);
    m.SPECTAB[static_cast<std::size_t>(i)] = symbol;
  }
  return list.finish("the species list");
}

ReadResult read_cell(RecordFile& file, Model& m) {
  ListRead read(file);
  float values[12] = {};
  for (float& v : values) {
    if (auto e = read.real(v)) return e;
  }
  if (auto e = read.finish()) return e;
  m.CELL = {values[0], values[1], values[2], values[6], values[7], values[8]};
  return std::nullopt;
}

ReadResult read_atoms(RecordFile& file, Model& m, const StructureControl& control, int NATOM) {
  std::optional<AtomLayout> layout;
  if (control.selector == 4) {
    layout = compile_layout(kFixedLayout, fixed_entry_values());
  } else {
    if (auto e = next_record(file, "the layout record")) return e;
    // The layout record is read as 80 characters.
    const std::string text = columns(file.current(), 1, 80);
    layout = compile_layout(text, entry_values(control.selector, control.extended));
    if (!layout) return file.error("a layout for the atom entries", quoted(field_text(text)));
  }
  for (int i = 1; i <= control.atom_count; ++i) {
    AtomEntry entry;
    if (auto e = read_entry(file, *layout, entry)) return e;
    // Entries beyond NATOM are read only to reach the records after them.
    if (i <= NATOM) {
      m.ATLAB[static_cast<std::size_t>(i)] = entry.label;
      m.XF[static_cast<std::size_t>(i)] = entry.xf;
    }
  }
  return std::nullopt;
}

void uppercase_labels(Model& m, int NATOM) {
  for (int i = 1; i <= NATOM; ++i) {
    std::string& label = m.ATLAB[static_cast<std::size_t>(i)];
    // Two characters at a time: 1 and 2, 3 and 4, 5 and 6.
    for (std::size_t k = 0; k < 6; k += 2) {
      std::string pair = label.substr(k, 2);
      MINUMA(2, pair);
      label.replace(k, 2, pair);
    }
  }
}

ReadResult DMLN(RecordFile& file, int p4, int p5, int p6, int p7, int p8, int p9) {
  // Sums in 64 bits: the counts are whatever the file holds.
  const long long singles = static_cast<long long>(p4) + p5;
  for (long long r = 0; r < singles; ++r) {
    if (auto e = next_record(file, "a record to pass over")) return e;
  }
  const long long lists = static_cast<long long>(p6) + p7 + p8;
  if (lists != 0) {
    if (auto e = DLTLN(file, lists, 0)) return e;
  }
  if (p9 != 0) return DLTLN(file, p9, 1);
  return std::nullopt;
}

ReadResult DLTLN(RecordFile& file, long long n, int mode) {
  for (long long list = 0; list < n; ++list) {
    if (auto e = next_record(file, "the first record of a list to pass over")) return e;
    // The count of a list stands in columns 1-2, or in columns 2-3 for the
    // lists of the last kind.
    const std::string field = mode == 0 ? columns(file.current(), 1, 2) : columns(file.current(), 2, 2);
    const auto K = read_integer_field(field);
    if (!K) {
      return file.error(mode == 0 ? "a count in columns 1 to 2" : "a count in columns 2 to 3",
                        quoted(field_text(field)));
    }
    const int further = further_list_records(*K);
    for (int r = 0; r < further; ++r) {
      if (auto e = next_record(file, "a record of a list to pass over")) return e;
    }
  }
  return std::nullopt;
}

int further_list_records(int K) {
  // Twelve entries to a record, the first record included; a list takes
  // at most six records.
  const float R = static_cast<float>(K) / 12.0f;
  if (R <= 1.0f) return 0;
  if (R <= 2.0f) return 1;
  if (R <= 3.0f) return 2;
  if (R <= 4.0f) return 3;
  if (R <= 5.0f) return 4;
  return 5;
}

ReadResult read_symmetry(RecordFile& file, Model& m) {
  ListRead read(file);
  int count = 0;
  if (auto e = read.integer(m.ICENTR)) return e;
  if (auto e = read.integer(count)) return e;
  if (auto e = read.integer(m.NCELL)) return e;
  // Every neighbour search runs over (2 NCELL + 1)^3 lattice translations;
  // beyond a few cells that no longer ends in a useful time, and no contact
  // window of the program (4 angstrom at most) needs it.
  if (m.NCELL > kLargestNCELL)
    return file.error("a half-width NCELL of at most " + std::to_string(kLargestNCELL),
                      quoted(std::to_string(m.NCELL)));
  if (count > kMostOperatorRecords)
    return file.error("at most " + std::to_string(kMostOperatorRecords) + " operator records",
                      quoted(std::to_string(count)));
  if (auto e = read.finish()) return e;
  for (int j = 1; j <= count; ++j) {
    if (auto e = next_record(file, "an operator record")) return e;
    // The texts table grows with the records that actually stand in the file.
    if (static_cast<int>(m.SYMTXT.size()) <= j) m.SYMTXT.resize(static_cast<std::size_t>(j) + 1, std::string(20, ' '));
    std::string text = columns(file.current(), 1, 20);
    MINUMA(20, text);
    m.SYMTXT[static_cast<std::size_t>(j)] = text;
  }
  // The identity is operator 1; a negative count lists no operator.
  m.NSYM = std::max(count, 0) + 1;
  m.ensure_operators(m.NSYM);
  return std::nullopt;
}

}  // namespace kaprino
