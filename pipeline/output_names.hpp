// The names of the folders a batch writes its structures' outputs into,
// made from the structures' file names, and the checks that keep every
// output inside the output folder.
#pragma once

#include <string>
#include <vector>

namespace kaprino {

// A folder name made from a file's stem: letters, digits and "-", "_", "+",
// "." are kept, every other byte (separators, control characters, blanks,
// bytes of other scripts) becomes "_", a leading "." or "-" becomes "_", and
// the name is cut at 100 bytes. A stem with nothing left to use ("", ".",
// "..") gives "structure".
std::string safe_output_name(const std::string& stem);

// One folder name for each file: its safe name, made distinct from the
// earlier ones (also when they differ only in case) by "-2", "-3"...
// `notes[i]` says how the name was made when it is not the file's stem;
// otherwise it is empty.
std::vector<std::string> output_names(const std::vector<std::string>& files, std::vector<std::string>& notes);

// True when `path` lies inside `folder` (after resolving "." and "..", and
// the links of the part that exists), not on the folder itself.
bool lies_inside(const std::string& folder, const std::string& path);

// A name or message as the terminal should show it: control characters
// (escape sequences among them) become '?'.
std::string terminal_text(const std::string& text);

}  // namespace kaprino
