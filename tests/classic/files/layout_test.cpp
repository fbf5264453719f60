// Atom entries read through a layout record: the fixed layout written out as
// a layout record, format reversion, record ends, and layouts that cannot be
// read as layouts.
#include "classic/files/layout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaprino {
namespace {

RecordFile file_of(const std::string& text) {
  RecordFile f;
  f.open_text(text, "lumox.input");
  return f;
}

// Reads `n` entries; their labels and coordinates, and the record number
// after each entry.
struct Read {
  std::vector<AtomEntry> entries;
  std::vector<long long> last_record;
  std::string error;
};

Read read_entries(const std::string& layout_text, const std::vector<EntrySlot>& values, const std::string& records,
                  int n) {
  Read out;
  const auto layout = compile_layout(layout_text, values);
  if (!layout) {
    out.error = "no layout";
    return out;
  }
  RecordFile f = file_of(records);
  for (int i = 0; i < n; ++i) {
    AtomEntry e;
    if (auto err = read_entry(f, *layout, e)) {
      out.error = describe(*err);
      return out;
    }
    out.entries.push_back(e);
    out.last_record.push_back(f.number());
  }
  return out;
}

// A record in the fixed columns of selector 4: label in columns 8-13,
// three 8-column fields from column 16, then whatever follows.
std::string fixed_record(const std::string& label, const std::string& x, const std::string& y, const std::string& z,
                         const std::string& rest = "") {
  auto field = [](const std::string& f) { return std::string(8 - f.size(), ' ') + f; };
  return "       " + label + std::string(6 - label.size(), ' ') + "  " + field(x) + field(y) + field(z) + rest + "\n";
}

// Three atoms, with further values in the columns after the coordinates.
const std::string kFixedRecords = fixed_record("O1", "0.12345", "0.50000", "-0.25000", "    0.5 0.2  1.0  abc  def") +
                                  fixed_record("cl2", "12345", "12345", "-12345") +
                                  fixed_record("C10A", "1.00000", "0.00000", "0.33333", "ABCDEFGHIJKLMNOPQRST");

bool same(const AtomEntry& a, const AtomEntry& b) { return a.label == b.label && a.xf == b.xf; }

TEST(Layout, TheFixedLayoutWrittenAsALayoutRecordReadsTheSameAtoms) {
  const Read fixed = read_entries(std::string(kFixedLayout), fixed_entry_values(), kFixedRecords, 3);
  ASSERT_EQ(fixed.error, "");
  EXPECT_EQ(fixed.entries[0].label, "O1    ");
  EXPECT_EQ(fixed.entries[0].xf, (Vec3{0.12345f, 0.5f, -0.25f}));
  // Without a decimal point the last five digits are the decimals.
  EXPECT_EQ(fixed.entries[1].label, "cl2   ");
  EXPECT_EQ(fixed.entries[1].xf, (Vec3{0.12345f, 0.12345f, -0.12345f}));
  EXPECT_EQ(fixed.entries[2].label, "C10A  ");
  EXPECT_EQ(fixed.last_record, (std::vector<long long>{1, 2, 3}));

  // The same layout read for each run-time selector that it can serve.
  const std::pair<int, int> selectors[] = {{1, 0}, {2, 0}, {1, 1}, {2, 5}, {7, 0}, {0, 1}};
  for (const auto& [selector, extended] : selectors) {
    SCOPED_TRACE("selector " + std::to_string(selector) + " extended " + std::to_string(extended));
    const Read r = read_entries(std::string(kFixedLayout), entry_values(selector, extended), kFixedRecords, 3);
    ASSERT_EQ(r.error, "");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(same(r.entries[i], fixed.entries[i])) << "atom " << i + 1;
    EXPECT_EQ(r.last_record, fixed.last_record);
  }
  // Selector 3 puts a value after x: the fixed layout would read z from an
  // A field, which it cannot.
  EXPECT_FALSE(compile_layout(kFixedLayout, entry_values(3, 0)));
}

TEST(Layout, EntryValuesFollowTheSelectorAndTheExtendedSwitch) {
  struct Case {
    int selector, extended;
    std::size_t count;
    std::vector<std::size_t> coordinates;  // positions of x, y, z
  };
  const Case cases[] = {
      {1, 0, 12, {6, 7, 8}}, {2, 0, 12, {6, 7, 8}},  {3, 0, 12, {6, 8, 10}},
      {1, 1, 24, {6, 7, 8}}, {3, 1, 24, {6, 8, 10}}, {5, 0, 24, {6, 7, 8}},
  };
  for (const Case& c : cases) {
    const auto v = entry_values(c.selector, c.extended);
    ASSERT_EQ(v.size(), c.count) << c.selector << "/" << c.extended;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(v[c.coordinates[static_cast<std::size_t>(k)]].kind, EntryValue::Coordinate);
      EXPECT_EQ(v[c.coordinates[static_cast<std::size_t>(k)]].index, k);
    }
  }
}

TEST(Layout, ALayoutShorterThanTheEntryRevertsToItsLastTopLevelGroup) {
  // Label and x and y on the first record; then z and one further value on
  // the second, read again from the group (F8.5) on: z is read as F8.5,
  // not as F8.2; the last two further values take the third record.
  const Read r = read_entries("(6A1,(F8.5),F8.2)", entry_values(1, 0),
                              "H1      12345   12345\n"
                              "   12345   12345\n"
                              "       1       2\n"
                              "N2      0.1     0.2\n"
                              "0.3\n"
                              "\n",
                              2);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.entries[0].label, "H1    ");
  EXPECT_EQ(r.entries[0].xf, (Vec3{0.12345f, 123.45f, 0.12345f}));
  EXPECT_EQ(r.entries[1].label, "N2    ");
  EXPECT_EQ(r.entries[1].xf, (Vec3{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(r.last_record, (std::vector<long long>{3, 6}));

  // Without a group the whole layout is taken up again.
  const Read whole = read_entries("(6A1,F8.5)", fixed_entry_values(), "C1       0.1\n       0.2\n       0.3\n", 1);
  ASSERT_EQ(whole.error, "no layout");  // y would meet an A field
  const Read plain = read_entries("(F8.5)", std::vector<EntrySlot>(3, EntrySlot{EntryValue::Coordinate, 1}),
                                  "     0.1\n     0.2\n     0.3\n", 1);
  ASSERT_EQ(plain.error, "");
  EXPECT_EQ(plain.entries[0].xf[1], 0.3f);
  EXPECT_EQ(plain.last_record[0], 3);
}

TEST(Layout, SlashesMoveToTheNextRecordAlsoAfterTheLastValue) {
  // The records of one entry; # stands for the atom number.
  const std::string line = "O#         0.1     0.2     0.3\n";
  const struct {
    const char* layout;
    std::string entry;
    long long records;
  } cases[] = {
      {"(6A1/3F8.5)", "O#\n     0.1     0.2     0.3\n", 2},
      {"(6A1,/,3F8.5)", "O#\n     0.1     0.2     0.3\n", 2},
      {"(6A1,3F8.5/)", line + "passed over\n", 2},  // after the last value the slash is still carried out
      {"(6A1,3F8.5,2(/))", line + "passed over\npassed over\n", 3},  // so are repeated ones
      {"(6A1,3F8.5,/,F8.3,/)", line + "passed over\n", 2},           // but not those after the next field
      {"(6A1,2X,3F8.5,3(2X,/))", "O#           0.1     0.2     0.3\nx\nx\nx\n", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    std::string records;
    for (char atom : {'1', '2'}) {
      std::string entry = c.entry;
      entry[entry.find('#')] = atom;
      records += entry;
    }
    const Read r = read_entries(c.layout, fixed_entry_values(), records, 2);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.entries[1].label, "O2    ");
    EXPECT_EQ(r.entries[1].xf, (Vec3{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(r.last_record, (std::vector<long long>{c.records, 2 * c.records}));
  }
}

TEST(Layout, FieldsWiderThanALabelCharacterAndIntegerCoordinates) {
  // An A field of two columns gives the character of its last column; I
  // reads a whole number; blanks and lower case letters in the layout.
  const Read r = read_entries(" ( 6a2 , 3 i 3 , 3 ( f 4 . 1 ) ) ", entry_values(1, 0), "xOx1xWxAxBxC  1 -2 30\n", 1);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.entries[0].label, "O1WABC");
  EXPECT_EQ(r.entries[0].xf, (Vec3{1.0f, -2.0f, 30.0f}));
  // The further values are taken by any field and not checked.
  const Read ignored = read_entries("(6A1,3F4.1,3F4.1)", entry_values(2, 0), "C1     0.1 0.2 0.3 abc ***x\n", 1);
  ASSERT_EQ(ignored.error, "");
  EXPECT_EQ(ignored.entries[0].xf, (Vec3{0.1f, 0.2f, 0.3f}));
  // E, D and G fields read as F fields.
  const Read edg = read_entries("(6A1,E8.2,D8.2,G8.2)", fixed_entry_values(),
                                "C1    "
                                "   12345"
                                "  1.5E-1"
                                "     3.0\n",
                                1);
  ASSERT_EQ(edg.error, "");
  EXPECT_EQ(edg.entries[0].xf, (Vec3{123.45f, 0.15f, 3.0f}));
}

TEST(Layout, LayoutsThatCannotBeReadAsLayouts) {
  const char* bad[] = {
      "6A1,3F8.5",                 // no parentheses
      "(6A1,3F8.5",                // not closed
      "(6A1,3(F8.5)",              // group not closed
      "()",                        // empty
      "(6A1,,3F8.5)",              // empty item
      "(6A1,3F8.5,)",              // empty item at the end
      "(6F1.0,3F8.5)",             // a label character needs an A field
      "(6A1,3A8)",                 // a coordinate cannot be read from an A field
      "(6A1,3F8)",                 // F without decimals
      "(6A1,3F8.)",                //
      "(6A1,3I3.2)",               // Iw.m is not among the descriptors
      "(6A1,X,3F8.5)",             // X needs its count
      "(6A1,0X,3F8.5)",            // counts are positive
      "(6A1,T10,3F8.5)",           // other descriptors
      "(6A1,1P,3F8.5)",            //
      "(6A1,'x',3F8.5)",           //
      "(6A1,3F8.5:)",              //
      "(10X)",                     // nothing ever read
      "(6A1,F8.5,(2X))",           // reverting to a part that reads nothing
      "(6A1,3F8.5,99999999999X)",  // count beyond 32 bits
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(compile_layout(text, fixed_entry_values()));
  }
  // Text after the closing parenthesis is not read.
  EXPECT_TRUE(compile_layout("(6A1,3F8.5) anything", fixed_entry_values()));
}

TEST(Layout, HugeCountsInTheLayoutNeitherHangNorOverflow) {
  // Columns far beyond the record read as blanks; a group repeated a
  // thousand million times reads nothing and passes over its columns.
  const Read r = read_entries("(6A1,999999999(999999999X),3F8.5,999999999(/))", fixed_entry_values(), "C1\n", 1);
  EXPECT_EQ(r.error, "lumox.input, record 2: expected a further record of an atom entry, found end of file");
  const Read wide = read_entries("(6A1,F2000000000.5,2F8.5)", fixed_entry_values(), "C1          12\n", 1);
  ASSERT_EQ(wide.error, "");
  EXPECT_EQ(wide.entries[0].xf, (Vec3{0.00012f, 0.0f, 0.0f}));
}

TEST(Layout, UnreadableFieldsAndMissingRecordsAreInputErrors) {
  const struct {
    const char* layout;
    const char* records;
    const char* error;
  } cases[] = {
      {"(7X,6A1,2X,3F8.5)", "       O1       0.12a   0.5     0.5\n",
       "lumox.input, record 1: expected a real number, found \"0.12a\""},
      {"(6A1,3I3)", "C1     1  x  3\n", "lumox.input, record 1: expected an integer, found \"x\""},
      {"(6A1,3I3)", "C1     1 1.5  3\n", "lumox.input, record 1: expected an integer, found \"1.5\""},
      {"(6A1/3F8.5)", "O1\n", "lumox.input, record 2: expected a further record of an atom entry, found end of file"},
      {"(6A1,3F8.5)", "", "lumox.input, record 1: expected an atom entry, found end of file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    EXPECT_EQ(read_entries(c.layout, fixed_entry_values(), c.records, 1).error, c.error);
  }
}

}  // namespace
}  // namespace kaprino
