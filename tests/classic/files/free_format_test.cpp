// Free-format reads over the records of a file: separators, quoted texts,
// repeat counts, exponents, records passed over, and the input errors.
#include "classic/files/free_format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace kaprino {
namespace {

using Value = std::variant<int, float, std::string>;

// Reads the values named by `kinds` (i integer, r real, t label text of 6
// characters, s species text of 2) in one read; the error line, if any.
std::string read_values(RecordFile& file, const std::string& kinds, std::vector<Value>& out) {
  ListRead read(file);
  for (char k : kinds) {
    ReadResult e;
    if (k == 'i') {
      int v = 0;
      e = read.integer(v);
      out.emplace_back(v);
    } else if (k == 'r') {
      float v = 0.0f;
      e = read.real(v);
      out.emplace_back(v);
    } else {
      std::string v;
      e = read.text(v, k == 't' ? 6 : 2);
      out.emplace_back(v);
    }
    if (e) return describe(*e);
  }
  if (auto e = read.finish()) return describe(*e);
  return "";
}

RecordFile file_of(const std::string& text) {
  RecordFile f;
  f.open_text(text, "test.input");
  return f;
}

TEST(FreeFormat, ValuesAreSeparatedByBlanksCommasTabsAndRecordEnds) {
  struct Case {
    const char* text;
    const char* kinds;
    std::vector<Value> values;
  };
  const Case cases[] = {
      {"1 2 3", "iii", {1, 2, 3}},
      {"1,2 ,\t3", "iii", {1, 2, 3}},
      {"  1 ,\n 2,\n\n3", "iii", {1, 2, 3}},  // a comma before a record end, an empty record
      {"-7 +8", "ii", {-7, 8}},
      // reals with or without a point, exponents E or D in either case
      {"5 .5 5. -0.25", "rrrr", {5.0f, 0.5f, 5.0f, -0.25f}},
      {"1.5E2 1.5d-1 2D0 -.5e+1", "rrrr", {150.0f, 0.15f, 2.0f, -5.0f}},
      // texts as written, cut or padded to their field; quoted texts
      {"O1 CL1ABCDEF cl", "tts", {std::string("O1    "), std::string("CL1ABC"), std::string("cl")}},
      {"'O 1' 'O''1' ''", "ttt", {std::string("O 1   "), std::string("O'1   "), std::string("      ")}},
      {"'a,b' 0.5", "tr", {std::string("a,b   "), 0.5f}},
      // repeat counts
      {"3*0.5 2*7", "rrrii", {0.5f, 0.5f, 0.5f, 7, 7}},
      {"2*O1 1*'x y'", "ttt", {std::string("O1    "), std::string("O1    "), std::string("x y   ")}},
      {"4*1", "ii", {1, 1}},  // the copies a read does not need are dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecordFile f = file_of(c.text);
    std::vector<Value> got;
    EXPECT_EQ(read_values(f, c.kinds, got), "");
    EXPECT_EQ(got, c.values);
  }
}

TEST(FreeFormat, AControlRecordSplitOverTwoRecordsReadsAsOnOne) {
  const std::string kinds = "irriiiiiiiiiiiiiiiii";  // the structure file's control record
  RecordFile one = file_of("13 0.0 0.0 1 2 3 4 5 6 4 1 0 0 0 0 0 0 0 1 0\nnext\n");
  RecordFile two = file_of("13 0.0 0.0 1 2 3 4 5 6 4\n 1 0 0 0 0 0 0 0 1 0\nnext\n");
  std::vector<Value> a, b;
  ASSERT_EQ(read_values(one, kinds, a), "");
  ASSERT_EQ(read_values(two, kinds, b), "");
  EXPECT_EQ(a, b);
  // The next read starts with the record after the last one read.
  ASSERT_TRUE(one.next());
  ASSERT_TRUE(two.next());
  EXPECT_EQ(one.current(), "next");
  EXPECT_EQ(two.current(), "next");
  EXPECT_EQ(two.number(), 3);
}

TEST(FreeFormat, EachReadStartsOnANewRecord) {
  RecordFile f = file_of("1 2 3 4\n5 6\n\n7\n");
  std::vector<Value> got;
  EXPECT_EQ(read_values(f, "ii", got), "");  // 3 and 4 are passed over
  EXPECT_EQ(read_values(f, "i", got), "");   // 6 is passed over
  // A read that takes no values still passes over one record (the empty one).
  EXPECT_EQ(read_values(f, "", got), "");
  EXPECT_EQ(read_values(f, "i", got), "");
  EXPECT_EQ(got, (std::vector<Value>{1, 2, 5, 7}));
  EXPECT_EQ(read_values(f, "", got), "test.input, record 5: expected a record, found end of file");
}

TEST(FreeFormat, CarriageReturnsBeforeRecordEndsAreNotPartOfTheRecord) {
  RecordFile f = file_of("O1\r\n1 2\r\nlast\r");
  std::vector<Value> got;
  EXPECT_EQ(read_values(f, "t", got), "");
  EXPECT_EQ(read_values(f, "ii", got), "");
  EXPECT_EQ(got, (std::vector<Value>{std::string("O1    "), 1, 2}));
  ASSERT_TRUE(f.next());
  EXPECT_EQ(f.current(), "last");
  // Elsewhere a carriage return is an ordinary character.
  RecordFile g = file_of("1\r2\n");
  EXPECT_EQ(read_values(g, "i", got), "test.input, record 1: expected an integer, found \"1?2\"");
}

TEST(FreeFormat, MalformedValuesAreInputErrorsNamingRecordAndToken) {
  struct Case {
    const char* text;
    const char* kinds;
    const char* error;
  };
  const Case errors[] = {
      {"1.5 2", "ii", "test.input, record 1: expected an integer, found \"1.5\""},
      {"1E2", "i", "test.input, record 1: expected an integer, found \"1E2\""},
      {"99999999999", "i", "test.input, record 1: expected an integer, found \"99999999999\""},
      {"'1'", "i", "test.input, record 1: expected an integer, found \"'1'\""},
      {"0.12a", "r", "test.input, record 1: expected a real number, found \"0.12a\""},
      {"1.5-3", "r", "test.input, record 1: expected a real number, found \"1.5-3\""},
      {"1e50", "r", "test.input, record 1: expected a real number, found \"1e50\""},
      {"inf nan", "r", "test.input, record 1: expected a real number, found \"inf\""},
      {"1\n2\nx", "iii", "test.input, record 3: expected an integer, found \"x\""},
      {"1,,2", "iii", "test.input, record 1: expected an integer, found an empty value"},
      {",1", "i", "test.input, record 1: expected an integer, found an empty value"},
      {"1,\n,2", "ii", "test.input, record 2: expected an integer, found an empty value"},
      {"1 / 2", "iii", "test.input, record 1: expected an integer, found \"/\""},
      {"O1/", "tr", "test.input, record 1: expected a real number, found \"/\""},
      {"2* 5", "ii", "test.input, record 1: expected an integer, found an empty value"},
      {"0*5", "i", "test.input, record 1: expected an integer, found \"0*\""},
      {"'O1 0.5", "tr",
       "test.input, record 1: expected a text, found the text \"'O1 0.5\" without its closing apostrophe"},
      {"1 2", "iii", "test.input, record 2: expected an integer, found end of file"},
      {"", "t", "test.input, record 1: expected a text, found end of file"},
  };
  for (const Case& c : errors) {
    SCOPED_TRACE(c.text);
    RecordFile f = file_of(c.text);
    std::vector<Value> got;
    EXPECT_EQ(read_values(f, c.kinds, got), c.error);
  }
}

TEST(FreeFormat, AnOverlongRecordIsAnInputErrorNotAnEndlessRead) {
  RecordFile f = file_of(std::string(RecordFile::kLongest + 10, '1') + "\n");
  std::vector<Value> got;
  EXPECT_EQ(read_values(f, "i", got),
            "test.input, record 1: expected an integer, found a record longer than 1048576 characters");
}

}  // namespace
}  // namespace kaprino
