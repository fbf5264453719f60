// SHELX lines and instructions as SHELX reads them: the reader and the
// merged writer both take these, so a rule read wrongly here misplaces
// atoms in both.
#include "formats/shelx_lexer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/file_error.hpp"

namespace kaprino {
namespace {

// Each instruction as "KEYWORD|word word ...|first-last" (lines from 0).
std::vector<std::string> described(const std::string& text) {
  std::vector<std::string> out;
  for (const ShelxInstruction& ins : shelx_instructions(shelx_lines(text), "t.res")) {
    std::string words;
    for (const ShelxWord& w : ins.words) words += (words.empty() ? "" : " ") + w.text;
    out.push_back(ins.keyword + "|" + words + "|" + std::to_string(ins.first) + "-" + std::to_string(ins.last));
  }
  return out;
}

TEST(ShelxLexer, ReadsInstructionsAsShelxDoes) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"an atom and an instruction",
       "CELL 0.7 5 6 7 90 90 90\nO1 3 0.1 0.2 0.3\n",
       {"CELL|CELL 0.7 5 6 7 90 90 90|0-0", "|O1 3 0.1 0.2 0.3|1-1"}},
      {"a line starting with a blank is a comment", "UNIT 4\n O1 3 0.1 0.2 0.3\n", {"UNIT|UNIT 4|0-0"}},
      {"'=' goes on on the next line, whatever it holds",
       "O1 3 0.1 0.2 0.3 11 =\n 0.02 0.03\nPART 0\n",
       {"|O1 3 0.1 0.2 0.3 11 0.02 0.03|0-1", "PART|PART 0|2-2"}},
      {"'!' ends a line's content and '!' in column 1 is a comment",
       "!O1 3 0.1 0.2 0.3\nAFIX 147 ! riding\n",
       {"AFIX|AFIX 147|1-1"}},
      {"REM, and words starting with it, are comments, '=' or not",
       "REM see O2 =\nREMARK x\nFVAR 1\n",
       {"FVAR|FVAR 1|2-2"}},
      {"TITL is one line as written",
       "TITL a=b ! c\nZERR 4 0 0 0 0 0 0\n",
       {"TITL|TITL a=b ! c|0-0", "ZERR|ZERR 4 0 0 0 0 0 0|1-1"}},
      {"a residue suffix is taken off the keyword", "DFIX_2 0.84 O1 H1\n", {"DFIX|DFIX_2 0.84 O1 H1|0-0"}},
      {"nothing after HKLF or END", "HKLF 4\nO1 3 0.1 0.2 0.3\n", {"HKLF|HKLF 4|0-0"}},
      {"CRLF and a CR alone end lines",
       "UNIT 4\r\nPART 1\rFVAR 1",
       {"UNIT|UNIT 4|0-0", "PART|PART 1|1-1", "FVAR|FVAR 1|2-2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(described(c.text), c.expected);
  }
}

TEST(ShelxLexer, KeepsLineEndsAndWhereEachWordStands) {
  const std::vector<ShelxLine> lines = shelx_lines("SFAC C  O\r\nUNIT 8 4");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].eol, "\r\n");
  EXPECT_EQ(lines[1].eol, "");
  const std::vector<ShelxInstruction> ins = shelx_instructions(lines, "t.res");
  ASSERT_EQ(ins.size(), 2u);
  EXPECT_EQ(ins[0].words[2].column, 8u);
  EXPECT_EQ(ins[1].words[2].line, 1u);
  EXPECT_EQ(ins[0].text, "C  O");
}

TEST(ShelxLexer, RefusesWhatNoSHELXFileHolds) {
  std::string many = "TITL x\n";
  for (int k = 1; k <= 100000; ++k) many += "C" + std::to_string(k) + " 1 0.1 0.2 0.3 11 0.05\n";
  // a line too long, and one instruction more than the most a structure file holds
  const struct {
    std::string text;
    int line;
    const char* what;
  } cases[] = {
      {"TITL x\nREM " + std::string(5000, 'a') + "\n", 2, "line longer than 4096 characters: not a SHELX file"},
      {"REM a comment is no instruction\n" + many, 100002,
       "more than 100000 instructions and atoms: more than a structure file holds"},
  };
  for (const auto& c : cases) {
    try {
      shelx_instructions(shelx_lines(c.text), "big.res");
      ADD_FAILURE() << "accepted: " << c.what;
    } catch (const FileError& e) {
      EXPECT_EQ(e.file, "big.res");
      EXPECT_EQ(e.line, c.line);
      EXPECT_EQ(std::string(e.what()), c.what);
    }
  }
  EXPECT_NO_THROW(shelx_instructions(shelx_lines(many.substr(0, many.rfind("C100000 "))), "big.res"));
}

}  // namespace
}  // namespace kaprino
