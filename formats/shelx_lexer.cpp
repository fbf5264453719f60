// SHELX files split into lines and instructions. Written by hand: no
// packaged library reads SHELX instruction files.
#include "formats/shelx_lexer.hpp"

#include <algorithm>  // for count, min
#include <set>

#include <gemmi/util.hpp>  // for to_upper

#include "crystal/file_error.hpp"

namespace kaprino {

namespace {

// Bounds no real file comes near; they keep a broken file from taking the
// time and memory of a much larger one.
constexpr std::size_t kMaxLineLength = 4096;
constexpr std::size_t kMaxInstructionLength = 65536;
// Ten times the atoms, restraints and other instructions of the largest
// structure kaprino places (10 000 atom sites).
constexpr std::size_t kMaxInstructions = 100000;

// Every instruction of SHELXL, SHELXS, SHELXD and SHELXT files: a line that
// starts with one of these is no atom.
const std::set<std::string>& instruction_names() {
  static const std::set<std::string> names = {
      "ABIN", "ACTA", "AFIX", "ANIS", "ANSC", "ANSR", "BASF", "BEDE", "BIND", "BLOC", "BOND", "BUMP", "CELL",
      "CGLS", "CHIV", "CONF", "CONN", "DAMP", "DANG", "DEFS", "DELU", "DFIX", "DISP", "DSUL", "EADP", "EGEN",
      "END",  "EQIV", "ESEL", "EXTI", "EXYZ", "FEND", "FIND", "FLAT", "FMAP", "FRAG", "FREE", "FVAR", "GRID",
      "HFIX", "HKLF", "HOPE", "HTAB", "INIT", "ISOR", "L.S.", "LATT", "LAUE", "LIST", "LONE", "MERG", "MIND",
      "MOLE", "MORE", "MOVE", "MPLA", "NCSY", "NEUT", "NOTR", "NTPR", "OMIT", "PART", "PATT", "PHAN", "PLAN",
      "PRIG", "PSEE", "REM",  "RESI", "RESO", "RIGU", "RTAB", "SADI", "SAME", "SEED", "SFAC", "SHEL", "SIMU",
      "SIZE", "SKIP", "SPEC", "STIR", "SUMP", "SWAT", "SYMM", "TEMP", "TEST", "TEXP", "TIME", "TITL", "TREF",
      "TWIN", "TWST", "UNIT", "VECT", "WEED", "WGHT", "WIGL", "WPDB", "XNPD", "ZERR"};
  return names;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The words of s[0, stop) with their columns.
void add_words(const std::string& s, std::size_t stop, std::size_t line, std::vector<ShelxWord>& words) {
  std::size_t at = 0;
  for (;;) {
    while (at < stop && is_blank(s[at])) ++at;
    if (at >= stop) return;
    const std::size_t start = at;
    while (at < stop && !is_blank(s[at])) ++at;
    words.push_back(ShelxWord{s.substr(start, at - start), line, start});
  }
}

std::string trimmed(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && is_blank(s[a])) ++a;
  while (b > a && is_blank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

}  // namespace

bool is_shelx_instruction(const std::string& word) {
  const std::string name = gemmi::to_upper(word);
  return name.compare(0, 3, "REM") == 0 || instruction_names().count(name.substr(0, name.find('_'))) > 0;
}

std::vector<ShelxLine> shelx_lines(std::string_view text) {
  std::vector<ShelxLine> lines;
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", at);
    ShelxLine line;
    if (end == std::string_view::npos) {
      line.text = std::string(text.substr(at));
      at = text.size();
    } else {
      line.text = std::string(text.substr(at, end - at));
      const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
      line.eol = crlf ? "\r\n" : std::string(1, text[end]);
      at = end + line.eol.size();
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<ShelxInstruction> shelx_instructions(const std::vector<ShelxLine>& lines, const std::string& path) {
  auto check_length = [&](std::size_t i) {
    if (lines[i].text.size() > kMaxLineLength)
      throw FileError(path, static_cast<int>(i) + 1,
                      "line longer than " + std::to_string(kMaxLineLength) + " characters: not a SHELX file");
  };
  std::vector<ShelxInstruction> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    check_length(i);
    const std::string& first_line = lines[i].text;
    if (first_line.empty() || is_blank(first_line[0]) || first_line[0] == '!') continue;
    if (out.size() >= kMaxInstructions)
      throw FileError(path, static_cast<int>(i) + 1,
                      "more than " + std::to_string(kMaxInstructions) +
                          " instructions and atoms: more than a structure file holds");
    ShelxInstruction ins;
    ins.first = ins.last = i;
    const std::size_t first_end = std::min(first_line.find_first_of(" \t"), first_line.size());
    std::string name = gemmi::to_upper(first_line.substr(0, first_end));
    if (name.compare(0, 3, "REM") == 0) continue;
    name = name.substr(0, name.find('_'));
    ins.keyword = instruction_names().count(name) ? name : "";
    if (ins.keyword == "TITL") {
      // A title is one line as written, '!' and '=' included.
      add_words(first_line, first_line.size(), i, ins.words);
      ins.text = trimmed(first_line.substr(first_end));
    } else {
      std::string joined;
      for (std::size_t k = i;; ++k) {
        if (k > i) check_length(k);
        const std::string& s = lines[k].text;
        const std::size_t stop = std::min({s.find('!'), s.find('='), s.size()});
        add_words(s, stop, k, ins.words);
        joined.append(s, k == i ? first_end : 0, stop - std::min(stop, k == i ? first_end : 0)).push_back(' ');
        if (joined.size() > kMaxInstructionLength)
          throw FileError(path, static_cast<int>(i) + 1, "an instruction continued over too many lines");
        ins.last = k;
        const std::string content = s.substr(0, s.find('!'));
        const std::size_t end = content.find_last_not_of(" \t");
        const bool goes_on = end != std::string::npos && content[end] == '=';
        if (!goes_on || k + 1 >= lines.size()) break;
      }
      ins.text = trimmed(joined);
    }
    i = ins.last;
    if (ins.words.empty()) continue;  // "=" alone: nothing written
    const bool last = ins.keyword == "HKLF" || ins.keyword == "END";
    out.push_back(std::move(ins));
    if (last) break;  // what follows is not part of the model
  }
  return out;
}

}  // namespace kaprino
