// Benchmark of the network placement: its time on every structure of the
// reference set, and on supercells of the one with the most groups.
//
//   network_bench [HBOND_SET_DIR] [--repeat N] [--context-rounds N]
//
// HBOND_SET_DIR defaults to the project's copy of the reference set, data/hbond-set.
//
// Prints per structure the atoms, groups, orientations scored and kept per
// group, the context rounds run and the median processor and wall time of
// N runs (default 5) of the whole placement, from the structure read to the
// result. --context-rounds sets the rounds allowed (default: the method's).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>  // for clock
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "formats/cif_reader.hpp"
#include "network/network_placement.hpp"

namespace {

using kaprino::Crystal;
using kaprino::Group;

Group group(int oxygen, kaprino::GroupKind kind) {
  Group g;
  g.oxygen = oxygen;
  g.kind = kind;
  return g;
}

struct Case {
  std::string name;
  Crystal crystal;
  std::vector<Group> groups;
};

Case read_case(const std::string& dir, const std::string& name) {
  Case c;
  c.name = name;
  c.crystal = kaprino::read_cif(dir + "/" + name + ".cif");
  std::ifstream is(dir + "/" + name + ".ref.json");
  const nlohmann::json ref = nlohmann::json::parse(is);
  for (const nlohmann::json& g : ref["groups"]) {
    const std::string label = g["o_label"];
    for (size_t i = 0; i < c.crystal.atoms.size(); ++i)
      if (c.crystal.atoms[i].label == label)
        c.groups.push_back(group(static_cast<int>(i),
                                 g["kind"] == "water" ? kaprino::GroupKind::water : kaprino::GroupKind::hydroxyl));
  }
  return c;
}

// The structure in P1 over n x n x n cells: every image of every atom, each
// group O's images all groups.
Case supercell(const Case& in, int n) {
  Case out;
  out.name = in.name + " " + std::to_string(n) + "x" + std::to_string(n) + "x" + std::to_string(n);
  const Crystal& c = in.crystal;
  out.crystal.cell = gemmi::UnitCell(c.cell.a * n, c.cell.b * n, c.cell.c * n, c.cell.alpha, c.cell.beta, c.cell.gamma);
  out.crystal.operations = {gemmi::Op::identity()};
  std::vector<std::pair<int, gemmi::Fractional>> cell_atoms;  // atom of the input, position in [0,1)
  for (size_t a = 0; a < c.atoms.size(); ++a)
    for (const gemmi::Op& op : c.operations) {
      const std::array<double, 3> y = op.apply_to_xyz({c.atoms[a].frac.x, c.atoms[a].frac.y, c.atoms[a].frac.z});
      gemmi::Fractional f(y[0], y[1], y[2]);
      f = gemmi::Fractional(f.x - std::floor(f.x), f.y - std::floor(f.y), f.z - std::floor(f.z));
      bool seen = false;
      for (const auto& [b, g] : cell_atoms)
        if (b == static_cast<int>(a)) {
          gemmi::Vec3 d = f - g;
          gemmi::Fractional w(d.x - std::round(d.x), d.y - std::round(d.y), d.z - std::round(d.z));
          seen = seen || c.cell.orthogonalize_difference(w).length() < 0.01;
        }
      if (!seen) cell_atoms.emplace_back(static_cast<int>(a), f);
    }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k)
        for (const auto& [a, f] : cell_atoms) {
          kaprino::CrystalAtom atom = c.atoms[a];
          atom.frac = gemmi::Fractional((f.x + i) / n, (f.y + j) / n, (f.z + k) / n);
          for (const Group& g : in.groups)
            if (g.oxygen == a) out.groups.push_back(group(static_cast<int>(out.crystal.atoms.size()), g.kind));
          out.crystal.atoms.push_back(atom);
        }
  return out;
}

struct Timing {
  double wall = 0.0;  // seconds
  double cpu = 0.0;   // seconds of processor time: what a busy machine does not inflate
};

Timing median_time(const Case& c, int repeat, const kaprino::NetworkParameters& params,
                   kaprino::NetworkResult& result) {
  std::vector<double> wall, cpu;
  for (int r = 0; r < repeat; ++r) {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t start_cpu = std::clock();
    result = kaprino::place_network(c.crystal, c.groups, params);
    cpu.push_back(double(std::clock() - start_cpu) / CLOCKS_PER_SEC);
    wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = KAPRINO_HBOND_SET;
  int repeat = 5;
  kaprino::NetworkParameters params;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--repeat" && i + 1 < argc)
      repeat = std::max(1, std::atoi(argv[++i]));
    else if (a == "--context-rounds" && i + 1 < argc)
      params.context_rounds = std::max(0, std::atoi(argv[++i]));
    else
      dir = a;
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    const std::string suffix = ".ref.json";
    if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(file.substr(0, file.size() - suffix.size()));
  }
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    std::fprintf(stderr, "network_bench: no NAME.ref.json in %s\n", dir.c_str());
    return 1;
  }
  std::printf("network placement, median of %d runs, context rounds up to %d\n", repeat, params.context_rounds);
  std::printf("%-26s %6s %4s %7s %14s %8s %5s %6s %8s %8s\n", "structure", "atoms", "ops", "groups", "components",
              "scored", "kept", "rounds", "cpu s", "wall s");
  std::vector<Case> cases;
  for (const std::string& name : names) cases.push_back(read_case(dir, name));
  size_t most = 0;
  for (size_t i = 0; i < cases.size(); ++i)
    if (cases[i].groups.size() > cases[most].groups.size()) most = i;
  cases.push_back(supercell(cases[most], 2));
  cases.push_back(supercell(cases[most], 3));
  Timing total;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    kaprino::NetworkResult result;
    const Timing t = median_time(c, i < names.size() ? repeat : 1, params, result);
    if (i < names.size()) {
      total.wall += t.wall;
      total.cpu += t.cpu;
    }
    char comps[32];
    std::snprintf(comps, sizeof comps, "%d (%d local)", result.components, result.local_searches);
    long scored = 0, kept = 0;  // orientations scored and kept per group, on average
    for (const kaprino::NetworkGroup& g : result.groups) {
      scored += g.scored;
      kept += g.kept;
    }
    const long groups = std::max(1L, static_cast<long>(result.groups.size()));
    std::printf("%-26s %6zu %4zu %7zu %14s %8ld %5.2f %6d %8.3f %8.3f\n", c.name.c_str(), c.crystal.atoms.size(),
                c.crystal.operations.size(), c.groups.size(), comps, scored / groups, double(kept) / groups,
                result.context_rounds, t.cpu, t.wall);
    if (i + 1 == names.size())
      std::printf("%-26s %6s %4s %7s %14s %8s %5s %6s %8.3f %8.3f\n", "reference set, all", "", "", "", "", "", "", "",
                  total.cpu, total.wall);
  }
  return 0;
}
