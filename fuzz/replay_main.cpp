// Runs the inputs of a fuzz target outside the fuzzer, in whatever build the
// target is compiled into, and times each one:
//   <target>_replay [--limit SECONDS] FILE_OR_FOLDER...
// A folder stands for every file in it, taken in name order. The target's
// own checks end the program on a broken property, as they do under the
// fuzzer. Each input's wall-clock time is printed; with --limit, an input
// over the limit is timed twice more and counts as too slow only if its best
// time is still over, so that a busy machine does not make one. The exit
// status is 1 when an input is too slow, 2 on a bad argument or an unreadable
// file. The release build of these programs is where a hang is measured: the
// instrumented fuzz build is many times slower than the program anyone runs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

double seconds_of_one_run(const std::string& input) {
  const auto start = std::chrono::steady_clock::now();
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

bool read_whole_file(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The files named on the command line, a folder as its files in name order.
bool collect_inputs(const std::vector<std::string>& names, std::vector<fs::path>& inputs) {
  for (const std::string& name : names) {
    std::error_code ec;
    if (fs::is_directory(name, ec)) {
      std::vector<fs::path> in_folder;
      for (const fs::directory_entry& e : fs::directory_iterator(name, ec)) {
        if (e.is_regular_file(ec)) in_folder.push_back(e.path());
      }
      if (ec) {
        std::fprintf(stderr, "%s: cannot list the folder: %s\n", name.c_str(), ec.message().c_str());
        return false;
      }
      std::sort(in_folder.begin(), in_folder.end());
      inputs.insert(inputs.end(), in_folder.begin(), in_folder.end());
    } else {
      inputs.emplace_back(name);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  double limit = -1.0;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--limit" && i + 1 < argc) {
      char* end = nullptr;
      limit = std::strtod(argv[++i], &end);
      if (end == argv[i] || *end != '\0' || !(limit > 0.0)) {
        std::fprintf(stderr, "--limit: expected a number of seconds above 0, found \"%s\"\n", argv[i]);
        return 2;
      }
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "usage: %s [--limit SECONDS] FILE_OR_FOLDER...\n", argv[0]);
      return 2;
    } else {
      names.push_back(arg);
    }
  }
  std::vector<fs::path> inputs;
  if (names.empty() || !collect_inputs(names, inputs)) {
    if (names.empty()) std::fprintf(stderr, "usage: %s [--limit SECONDS] FILE_OR_FOLDER...\n", argv[0]);
    return 2;
  }

  int too_slow = 0;
  double slowest = 0.0;
  for (const fs::path& path : inputs) {
    std::string input;
    if (!read_whole_file(path, input)) {
      std::fprintf(stderr, "%s: cannot read the file\n", path.c_str());
      return 2;
    }
    double best = seconds_of_one_run(input);
    if (limit > 0.0 && best > limit) {
      for (int again = 0; again < 2; ++again) best = std::min(best, seconds_of_one_run(input));
    }
    slowest = std::max(slowest, best);
    const bool over = limit > 0.0 && best > limit;
    if (over) ++too_slow;
    std::printf("%9.3f s  %s%s\n", best, path.c_str(), over ? "  TOO SLOW" : "");
  }
  std::printf("%zu inputs, slowest %.3f s", inputs.size(), slowest);
  if (limit > 0.0) std::printf(", %d over %.3g s", too_slow, limit);
  std::printf("\n");
  return too_slow > 0 ? 1 : 0;
}
