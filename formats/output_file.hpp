// Output files of the front end written in one piece: a reader finds the
// whole file or none, never a part of it.
#pragma once

#include <string>

namespace kaprino {

// Creates a folder and its parents; throws FileError when it cannot.
void make_folder(const std::string& path);

// Writes a text file in one piece (a temporary unique to the process and
// thread, then renamed); throws FileError with the system's reason when it
// cannot.
void write_file_atomically(const std::string& path, const std::string& text);

}  // namespace kaprino
