// A SHELX .res/.ins file as SHELX reads it: its lines, and the instructions
// and atoms they hold, each word with the place it was written. The reader
// of the structure and the writer of the merged file both take it, so that
// they agree on every line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kaprino {

struct ShelxLine {
  std::string text;  // without its line end
  std::string eol;   // "\n", "\r\n", "\r", or "" for a last line without one
};

// The lines of a text, split at LF, CRLF or a CR alone.
std::vector<ShelxLine> shelx_lines(std::string_view text);

// A word of an instruction and where it stands: lines[line].text at column.
struct ShelxWord {
  std::string text;
  std::size_t line = 0, column = 0;
};

// One instruction or atom with its continuation lines.
struct ShelxInstruction {
  std::string keyword;              // the instruction in upper case, a residue suffix taken off
                                    // ("DFIX_1": "DFIX"); empty for an atom (a first word that is
                                    // no SHELX instruction)
  std::vector<ShelxWord> words;     // every word, the first included
  std::string text;                 // what follows the first word: TITL's line as written, else
                                    // the words of every line with their spacing (SYMM)
  std::size_t first = 0, last = 0;  // line indices

  bool is_atom() const { return keyword.empty(); }
};

// Whether a line that starts with `word` (any case) holds no atom: the word
// names a SHELX instruction (a residue suffix taken off: "DFIX_1") or starts
// a REM comment. No atom can be named so.
bool is_shelx_instruction(const std::string& word);

// The instructions of the file, up to and including HKLF or END, read as
// SHELX reads them: a line that starts with a blank (unless it continues an
// instruction), a blank line, a line starting with '!' and a REM line are
// comments; '!' and '=' end the content of a line, and a line whose content
// ends in '=' goes on on the next line, whatever that holds; TITL is one
// line taken as written. Throws FileError naming `path` and the line for a
// line longer than 4096 characters, an instruction continued beyond 65536,
// or more than 100 000 instructions and atoms.
std::vector<ShelxInstruction> shelx_instructions(const std::vector<ShelxLine>& lines, const std::string& path);

}  // namespace kaprino
