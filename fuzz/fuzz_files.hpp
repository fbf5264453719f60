// What the fuzz targets share: a scratch folder of their own for the files
// a run reads and writes, and the input split into the files it stands for.
#pragma once

#include <stdlib.h>  // for mkdtemp

#include <chrono>
#include <cstdint>
#include <cstdio>   // for fprintf, snprintf
#include <cstdlib>  // for atexit, getenv, strtod
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>  // for pair

namespace kaprino::fuzz {

// A folder of this process under /dev/shm (else the temporary directory),
// made on first use and removed when the process ends.
inline const std::string& scratch_folder() {
  static const std::string folder = [] {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "kaprino-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  static const bool removed_at_exit = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch_folder(), ec);
    });
    return true;
  }();
  (void)removed_at_exit;
  return folder;
}

// Writes `text` to `name` in the scratch folder and returns its path.
inline std::string scratch_file(const std::string& name, std::string_view text) {
  const std::string path = scratch_folder() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
  return path;
}

inline void remove_scratch_file(const std::string& name) {
  std::error_code ec;
  std::filesystem::remove(scratch_folder() + "/" + name, ec);
}

// The line that separates the structure file from the charges file in the
// input of a whole run.
inline constexpr std::string_view kFileSeparator = "\n@@@@\n";

// The input as the structure file and the charges file: split at the first
// separator line; without one, the whole input is the structure file and
// there is no charges file (second is false).
struct FilePair {
  std::string_view structure;
  std::string_view charges;
  bool has_charges = false;
};

inline FilePair split_files(std::string_view input) {
  const std::size_t at = input.find(kFileSeparator);
  if (at == std::string_view::npos) return {input, {}, false};
  return {input.substr(0, at + 1), input.substr(at + kFileSeparator.size()), true};
}

// Ends the run on a broken property, saying which, so that the fuzzer
// keeps the input as a crash.
[[noreturn]] inline void fail(const std::string& why) {
  std::fprintf(stderr, "kaprino fuzz target: %s\n", why.c_str());
  __builtin_trap();
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Keeps the inputs that run long. The instrumented fuzz build runs ten to
// forty times slower than the program as built for use, so the fuzzer's own
// time limit cannot tell a slow input from a hang; instead, with
// KAPRINO_FUZZ_SLOW_DIR set, every input taking longer than
// KAPRINO_FUZZ_SLOW_SECONDS (default 1) of wall-clock time here is written to
// that folder as slow-<hash>, and fuzz/run-fuzz times it again in the release
// build. Without the variable nothing is timed or written.
class SlowInputWatch {
 public:
  SlowInputWatch(const std::uint8_t* data, std::size_t size)
      : input_(as_text(data, size)), start_(std::chrono::steady_clock::now()) {}
  SlowInputWatch(const SlowInputWatch&) = delete;
  SlowInputWatch& operator=(const SlowInputWatch&) = delete;

  ~SlowInputWatch() {
    const Settings& s = settings();
    if (s.folder.empty()) return;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start_;
    if (took.count() <= s.seconds) return;
    // FNV-1a names the input by its content, so a repeat overwrites itself.
    std::uint64_t hash = 1469598103934665603ULL;
    for (char c : input_) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    char name[32];
    std::snprintf(name, sizeof name, "slow-%016llx", static_cast<unsigned long long>(hash));
    std::ofstream(s.folder + "/" + name, std::ios::binary | std::ios::trunc)
        .write(input_.data(), static_cast<std::streamsize>(input_.size()));
  }

 private:
  struct Settings {
    std::string folder;
    double seconds = 1.0;
  };
  static const Settings& settings() {
    static const Settings s = [] {
      Settings r;
      if (const char* folder = std::getenv("KAPRINO_FUZZ_SLOW_DIR")) r.folder = folder;
      if (const char* seconds = std::getenv("KAPRINO_FUZZ_SLOW_SECONDS")) r.seconds = std::strtod(seconds, nullptr);
      return r;
    }();
    return s;
  }

  std::string_view input_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace kaprino::fuzz
