// Files in the tests: a scratch folder of a test's own, and whole texts read
// and written.
#pragma once

#include <stdlib.h>  // for mkdtemp

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kaprino::testing {

// A fresh folder under the temporary directory, removed with everything in
// it at the end of the test.
struct TempFolder {
  std::filesystem::path path;
  explicit TempFolder(const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("kaprino-" + stem + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

// The whole file as it is ("" when it cannot be read).
inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace kaprino::testing
