// Benchmark of the classic run's image searches and energy scans: the
// windowed searches against the exhaustive enumeration, side by side in one
// run, on stress inputs built from the bundled examples and on random
// structures.
//
//   search_bench [--random N] [--no-stress] [--write-inputs DIR] [--examples DIR]
//
// Every example, its 2x2x2 and 3x3x3 supercells, its 2x2x2 supercell with
// NCELL 2 and the largest 3x3x3 supercell with NCELL 2 are run with each
// search; the table gives the thread CPU time of the whole run with each and
// whether the listing (but its CPU-time line) and the hydrogen atom file are
// the same byte for byte. Then N random structures (default 300) are
// compared the same way. The exit status is 1 when any output differs.
// --write-inputs only writes the stress inputs, one folder each, into DIR
// (for runs of other builds of the program on the same files). --examples
// takes the examples from the folders of DIR that hold a lumox.input and a
// charges.input (such as prep writes) instead of the bundled ones.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>  // for getpid

#include "bench/classic_input.hpp"
#include "bench/random_structure.hpp"
#include "classic/driver/run.hpp"
#include "classic/geometry/search_mode.hpp"

namespace fs = std::filesystem;
using kaprino::SearchMode;
using kaprino::bench::ClassicInput;

namespace {

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a run leaves: its exit status, the listing without the CPU-time line
// and the hydrogen atom file ("(none)" when it wrote none).
struct Outcome {
  int status = 0;
  std::string listing;
  std::string hatoms;
  double seconds = 0.0;
  bool operator==(const Outcome& o) const { return status == o.status && listing == o.listing && hatoms == o.hatoms; }
};

Outcome run_once(const ClassicInput& input, const fs::path& folder, SearchMode mode) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  const kaprino::RunInputTexts texts = kaprino::run_input_texts(input);
  kaprino::set_search_mode(mode);
  const float start = kaprino::cpu_seconds();
  const kaprino::ClassicResult run = kaprino::run_classic(texts, folder.string());
  const float end = kaprino::cpu_seconds();
  kaprino::set_search_mode(SearchMode::windowed);
  Outcome out;
  out.status = run.status;
  out.seconds = static_cast<double>(end) - static_cast<double>(start);
  std::istringstream listing(file_text(folder / "KAPRINO.lst"));
  for (std::string line; std::getline(listing, line);)
    if (line.rfind(" CPU time used = ", 0) != 0) out.listing += line + '\n';
  out.hatoms = fs::exists(folder / "hatoms.out") ? file_text(folder / "hatoms.out") : "(none)";
  return out;
}

// The least CPU time of runs repeated until they have taken `budget`
// seconds (at least once), and the outcome of the first.
Outcome timed(const ClassicInput& input, const fs::path& folder, SearchMode mode, double budget) {
  Outcome first = run_once(input, folder, mode);
  double spent = first.seconds, best = first.seconds;
  for (int k = 1; k < 50 && spent < budget; ++k) {
    const double s = run_once(input, folder, mode).seconds;
    spent += s;
    best = std::min(best, s);
  }
  first.seconds = best;
  return first;
}

struct Stress {
  std::string name;
  ClassicInput input;
};

std::vector<Stress> stress_inputs(const fs::path& examples) {
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(examples))
    if (fs::exists(entry.path() / "lumox.input") && fs::exists(entry.path() / "charges.input"))
      folders.push_back(entry.path());
  std::sort(folders.begin(), folders.end());

  std::vector<Stress> out;
  Stress largest;
  double largest_work = 0.0;
  for (const fs::path& folder : folders) {
    const std::string name = folder.filename().string();
    try {
      const ClassicInput example = kaprino::bench::read_example(folder.string());
      out.push_back({name, example});
      out.push_back({name + " 2x2x2", kaprino::bench::supercell(example, 2, example.ncell)});
      out.push_back({name + " 2x2x2 NCELL 2", kaprino::bench::supercell(example, 2, 2)});
      out.push_back({name + " 3x3x3", kaprino::bench::supercell(example, 3, example.ncell)});
      // The work of a search grows with the atoms squared times the operations.
      const ClassicInput& cube = out.back().input;
      const double atoms = static_cast<double>(cube.atoms.size());
      const double work = atoms * atoms * static_cast<double>(cube.operators.size() + 1) * (cube.icentr == -1 ? 2 : 1);
      if (work > largest_work) {
        largest_work = work;
        largest = {name + " 3x3x3 NCELL 2", cube};
      }
    } catch (const std::exception& e) {
      std::printf("%s: left out (%s)\n", name.c_str(), e.what());
    }
  }
  if (largest_work > 0.0) {
    largest.input.ncell = 2;
    out.push_back(largest);
  }
  return out;
}

void print_row(const std::string& name, const ClassicInput& in, const Outcome& full, const Outcome& fast) {
  std::printf("%-36s %5zu %4zu %3d %5d %6zu %10.3f %10.4f %9.1fx  %s\n", name.c_str(), in.atoms.size(),
              in.operators.size() + 1, in.icentr, in.ncell, in.groups.size(), full.seconds, fast.seconds,
              fast.seconds > 0.0 ? full.seconds / fast.seconds : 0.0, full == fast ? "yes" : "NO");
}

}  // namespace

int main(int argc, char** argv) {
  int random_count = 300;
  bool stress = true;
  std::string inputs_folder;
  std::string examples = KAPRINO_SOURCE_DIR "/examples";
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--random") == 0 && k + 1 < argc) {
      random_count = std::atoi(argv[++k]);
    } else if (std::strcmp(argv[k], "--no-stress") == 0) {
      stress = false;
    } else if (std::strcmp(argv[k], "--write-inputs") == 0 && k + 1 < argc) {
      inputs_folder = argv[++k];
    } else if (std::strcmp(argv[k], "--examples") == 0 && k + 1 < argc) {
      examples = argv[++k];
    } else {
      std::fprintf(stderr, "usage: search_bench [--random N] [--no-stress] [--write-inputs DIR] [--examples DIR]\n");
      return 2;
    }
  }
  if (!inputs_folder.empty()) {
    for (const Stress& s : stress_inputs(examples)) {
      std::string name = s.name;
      std::replace(name.begin(), name.end(), ' ', '-');
      const fs::path folder = fs::path(inputs_folder) / name;
      fs::create_directories(folder);
      kaprino::write_run_inputs(folder.string(), s.input);
      std::printf("%s\n", folder.c_str());
    }
    return 0;
  }
  const fs::path work = fs::temp_directory_path() / ("kaprino-search-bench-" + std::to_string(::getpid()));
  int differences = 0;

  if (stress) {
    std::printf(
        "Whole classic runs, thread CPU time in seconds: exhaustive enumeration of every operation\n"
        "and every energy pair, against the windowed searches (the least of repeated runs).\n\n");
    std::printf("%-36s %5s %4s %3s %5s %6s %10s %10s %10s  %s\n", "input", "atoms", "ops", "ICE", "NCELL", "groups",
                "exhaustive", "windowed", "speed-up", "same");
    for (const Stress& s : stress_inputs(examples)) {
      const Outcome full = run_once(s.input, work / "exhaustive", SearchMode::exhaustive);
      const Outcome fast = timed(s.input, work / "windowed", SearchMode::windowed, 0.3);
      print_row(s.name, s.input, full, fast);
      if (!(full == fast)) ++differences;
      std::fflush(stdout);
    }
  }

  if (random_count > 0) {
    int same = 0, by_status[3] = {0, 0, 0};
    double full_seconds = 0.0, fast_seconds = 0.0;
    for (int k = 1; k <= random_count; ++k) {
      const ClassicInput input = kaprino::bench::random_structure(static_cast<unsigned>(k));
      const Outcome full = run_once(input, work / "exhaustive", SearchMode::exhaustive);
      const Outcome fast = run_once(input, work / "windowed", SearchMode::windowed);
      full_seconds += full.seconds;
      fast_seconds += fast.seconds;
      if (full.status >= 0 && full.status <= 2) ++by_status[full.status];
      if (full == fast) {
        ++same;
      } else {
        ++differences;
        std::printf("random structure %d: the outputs differ\n", k);
      }
    }
    std::printf(
        "\n%d random structures (seeds 1 to %d; %d ended normally, %d stopped, %d input errors): %d with\n"
        "the same outputs; %.2f s exhaustive, %.2f s windowed in all.\n",
        random_count, random_count, by_status[0], by_status[1], by_status[2], same, full_seconds, fast_seconds);
  }
  fs::remove_all(work);
  if (differences > 0) std::printf("\n%d inputs gave different outputs\n", differences);
  return differences > 0 ? 1 : 0;
}
