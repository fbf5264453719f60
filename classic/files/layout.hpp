// Atom entries read through a layout in Fortran format notation, such as
// (7X,6A1,2X,3F8.5,12X,3(5A1,3X)), with repeated groups and format reversion.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classic/files/input_error.hpp"
#include "classic/files/record_file.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// What one value of an atom entry is: a character of the label, one of the
// fractional coordinates x, y, z, or a further value that is not used.
enum class EntryValue { LabelChar, Coordinate, Ignored };

struct EntrySlot {
  EntryValue kind = EntryValue::Ignored;
  int index = 0;  // label character 0..5, or coordinate 0..2
};

// The values of an atom entry for a layout selector of the control record
// and its extended-record switch: six label characters, x, y, z and the
// further values, in file order.
std::vector<EntrySlot> entry_values(int selector, int extended);
// The values of an entry of the fixed layout (selector 4): label, x, y, z.
std::vector<EntrySlot> fixed_entry_values();

// The fixed layout of selector 4.
inline constexpr std::string_view kFixedLayout = "(7X,6A1,2X,3F8.5,12X,3(5A1,3X))";

// One step of reading an entry: columns to pass over, records to pass over,
// or a field that gives one value.
struct LayoutStep {
  enum Kind { Skip, NextRecord, Field } kind = Skip;
  long long count = 0;  // columns, records, or the width of the field
  char letter = 'A';    // descriptor of a field: A, F, E, D, G or I
  int decimals = 0;
  EntrySlot slot;
};

// A layout worked out for the values of one entry. Every entry of the file
// is read by the same steps: the walk through the descriptors depends only
// on the number and kind of the values.
struct AtomLayout {
  std::vector<LayoutStep> steps;
};

// Works out the steps of the layout text for an entry with the given
// values. Nothing when the text cannot be read as a layout: it does not
// begin with "(" or its parentheses do not close, a descriptor is not one
// of nX, rAw, rFw.d, rEw.d, rDw.d, rGw.d, rIw, slash and r(...), a label
// character meets a field other than A, a coordinate meets an A field, or
// the entry needs a reversion to a part of the layout that reads no value.
std::optional<AtomLayout> compile_layout(std::string_view text, const std::vector<EntrySlot>& values);

// The label and coordinates of one atom entry.
struct AtomEntry {
  std::string label = std::string(6, ' ');
  Vec3 xf{};
};

// Reads one atom entry, starting with the next record of the file; after
// the entry the rest of its last record is passed over.
ReadResult read_entry(RecordFile& file, const AtomLayout& layout, AtomEntry& entry);

}  // namespace kaprino
