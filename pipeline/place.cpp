// Placing the hydrogens of structures from their files.
#include "pipeline/place.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "chem/hydrogen_bond_search.hpp"
#include "chem/symmetry_table.hpp"
#include "crystal/file_error.hpp"
#include "driver/run.hpp"
#include "io/hydrogen_file.hpp"
#include "io/label_map.hpp"
#include "io/listing_reader.hpp"
#include "io/merged_cif.hpp"
#include "io/merged_res.hpp"
#include "io/report_html.hpp"
#include "io/run_files.hpp"  // for in_folder
#include "io/run_inputs.hpp"
#include "io/summary_json.hpp"
#include "network/network_placement.hpp"
#include "pipeline/hydrogen_names.hpp"
#include "pipeline/output_names.hpp"
#include "pipeline/structure_folder.hpp"
#include "pipeline/prep.hpp"
#include "pipeline/run_labels.hpp"

namespace kaprino {

namespace {

namespace fs = std::filesystem;

std::string quoted_name(const std::string& name) { return "\"" + terminal_text(name) + "\""; }

// A message about a file of the work folder, naming it where it will be.
std::string renamed(std::string message, const std::string& work, const std::string& dir) {
  for (std::size_t at = 0; (at = message.find(work, at)) != std::string::npos; at += dir.size())
    message.replace(at, work.size(), dir);
  return message;
}

bool is_shelx(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return ext == ".res" || ext == ".ins";
}

// What the classic run of one kind gave for one group.
struct SeedGroup {
  std::vector<gemmi::Fractional> refined, start;  // in the crystal's own frame
  std::vector<const HydrogenRefinement*> refinement;
};

struct SeedRun {
  ListingSummary listing;
  std::vector<HydrogenFileAtom> atoms;  // hatoms.out, in the written frame
};

// Runs the classic program of one kind of group in `folder`: writes the
// inputs (with `extra` atoms added), runs it, reads hatoms.out and the
// listing. Returns the run's message when it did not end normally.
std::string classic_run(const PrepResult& prep, GroupKind kind, const std::string& folder,
                        const std::vector<RunAtom>& extra, const std::vector<std::pair<std::string, std::string>>& map,
                        SeedRun& out) {
  RunInputs in = prep.run_inputs(kind);
  in.atoms.insert(in.atoms.end(), extra.begin(), extra.end());
  make_folder(folder);
  write_run_inputs(folder, in);
  write_file_atomically(in_folder(folder, "labels.map"), label_map_text(map));
  const RunOutcome outcome = run_classic(folder);
  if (outcome.status != 0) return outcome.message.empty() ? "the run ended with status " + std::to_string(outcome.status)
                                                          : outcome.message;
  out.atoms = read_hydrogen_file(in_folder(folder, "hatoms.out"),
                                 kind == GroupKind::water ? HydrogenLine::water : HydrogenLine::hydroxyl);
  out.listing = read_listing(in_folder(folder, "KAPRINO.lst"));
  return "";
}

// The hydrogens a run placed for the group whose oxygen has `run_label`,
// moved back from the image the oxygen was written at to its own site.
SeedGroup seed_group(const PrepResult& prep, const SymmetryTable& sym, const SeedRun& run, int oxygen, bool water) {
  SeedGroup g;
  const SiteImage back = sym.inverse(prep.written[static_cast<std::size_t>(oxygen)]);
  for (const std::string& label : run_hydrogen_labels(prep.run_label[static_cast<std::size_t>(oxygen)], water)) {
    std::string trimmed = label;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    auto a = std::find_if(run.atoms.begin(), run.atoms.end(),
                          [&](const HydrogenFileAtom& x) { return x.label == trimmed; });
    if (a == run.atoms.end()) return SeedGroup{};
    g.refined.push_back(sym.apply(back, gemmi::Fractional(a->x, a->y, a->z)));
    const HydrogenRefinement* r = nullptr;
    for (const auto& h : run.listing.hydrogens)
      if (h.label == trimmed) r = &h;
    g.refinement.push_back(r);
    g.start.push_back(r && r->has_start ? sym.apply(back, gemmi::Fractional(r->start[0], r->start[1], r->start[2]))
                                        : g.refined.back());
  }
  return g;
}

MethodPosition method_position(const Crystal& c, int oxygen, const gemmi::Fractional& h) {
  MethodPosition p;
  p.placed = true;
  p.frac = h;
  p.hbond = best_hydrogen_bond(c, oxygen, h);
  return p;
}

// The bond a refinement turned about, "C3    -O1    " as the run's listing
// prints it (two six-column labels), in the structure's own labels: "C3-O1".
std::string axis_in_labels(const std::string& axis, const std::map<std::string, std::string>& labels) {
  if (axis.size() < 8 || axis[6] != '-') return axis;
  const auto own = [&](std::string run) {
    run.erase(run.find_last_not_of(' ') + 1);
    const auto it = labels.find(run);
    return it == labels.end() ? run : it->second;
  };
  return own(axis.substr(0, 6)) + "-" + own(axis.substr(7));
}

}  // namespace

std::vector<std::string> structure_files(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  for (const std::string& a : arguments) {
    std::error_code ec;
    if (fs::is_directory(a, ec)) {
      std::vector<std::string> found;
      for (const auto& e : fs::directory_iterator(a, ec)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (e.is_regular_file() && (ext == ".cif" || ext == ".res" || ext == ".ins")) found.push_back(e.path().string());
      }
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
      continue;
    }
    const std::string ext = fs::path(a).extension().string();
    if (ext == ".txt" || ext == ".lst") {
      std::ifstream in(a);
      if (!in) throw FileError(a, 0, "cannot be opened");
      std::string line;
      const fs::path base = fs::path(a).parent_path();
      while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        const auto b = line.find_first_not_of(' ');
        if (b == std::string::npos || line[b] == '#') continue;
        const fs::path p(line.substr(b));
        files.push_back(p.is_absolute() ? p.string() : (base / p).string());
      }
      continue;
    }
    files.push_back(a);
  }
  return files;
}

StructureResult place_structure(const std::string& input, const std::string& name, const PlaceOptions& options) {
  StructureResult result;
  result.name = name;
  result.source = input;
  result.method = options.method;
  // `dir` names the outputs as they will be; they are written into `work`,
  // which replaces `dir` once all are written.
  const std::string dir = in_folder(options.out_dir, name);
  std::unique_ptr<StructureFolder> folder;
  try {
    if (name != safe_output_name(name) || !lies_inside(options.out_dir, dir))
      throw FileError(input, 0, "the output name " + quoted_name(name) + " does not name a folder inside " + options.out_dir);
    make_folder(options.out_dir);
    folder = std::make_unique<StructureFolder>(options.out_dir, name);
    const std::string& work = folder->work();
    PrepOptions po = options.prep;
    po.input = input;
    po.out_dir = dir;
    const PrepResult prep = prepare_structure(po);
    const Crystal& c = prep.crystal;
    result.warnings = prep.warnings;
    for (const std::string& p : prep.possible) result.warnings.push_back("possible group left out: " + p);
    if (prep.groups.empty()) throw FileError(input, 0, "no hydroxyl group or water molecule lacks its hydrogen atoms");
    const SymmetryTable sym(c);

    std::vector<std::pair<std::string, std::string>> map;
    std::set<std::string> run_labels;
    for (std::size_t i = 0; i < c.atoms.size(); ++i)
      if (prep.kept[i]) {
        map.emplace_back(prep.run_label[i], c.atoms[i].label);
        run_labels.insert(prep.run_label[i]);
      }

    // The seed method: the hydroxyl run, then the water run with the
    // hydroxyl hydrogens in its structure.
    std::vector<SeedGroup> seeds(prep.groups.size());
    SeedRun hydroxyl_run, water_run;
    std::vector<RunAtom> hydroxyl_h;
    if (prep.count(GroupKind::hydroxyl) > 0) {
      const std::string why =
          classic_run(prep, GroupKind::hydroxyl, in_folder(work, "hydroxyl"), {}, map, hydroxyl_run);
      if (!why.empty())
        result.warnings.push_back("hydroxyl run: " + renamed(why, work, dir) + " (" + in_folder(dir, "hydroxyl") + ")");
      std::set<std::string> water_h;
      for (const PreparedGroup& g : prep.groups)
        if (g.group.kind == GroupKind::water)
          for (const auto& l : run_hydrogen_labels(prep.run_label[static_cast<std::size_t>(g.group.oxygen)], true))
            water_h.insert(l);
      int next = 1;
      for (std::size_t k = 0; k < prep.groups.size(); ++k) {
        const PreparedGroup& g = prep.groups[k];
        if (g.group.kind != GroupKind::hydroxyl || !why.empty()) continue;
        seeds[k] = seed_group(prep, sym, hydroxyl_run, g.group.oxygen, false);
        const std::string label = run_hydrogen_labels(prep.run_label[static_cast<std::size_t>(g.group.oxygen)], false)[0];
        for (const auto& a : hydroxyl_run.atoms) {
          if (a.label + std::string(label.size() - std::min(label.size(), a.label.size()), ' ') != label) continue;
          // Labels in the water run's free-format charges file take no blank.
          std::string h;
          do h = "H" + std::to_string(next++);
          while (run_labels.count(h) || water_h.count(h));
          hydroxyl_h.push_back(RunAtom{h, a.x, a.y, a.z, g.h_charge});
          map.emplace_back(h, "(hydrogen of " + c.atoms[static_cast<std::size_t>(g.group.oxygen)].label + ")");
        }
      }
    }
    if (prep.count(GroupKind::water) > 0) {
      const std::string why = classic_run(prep, GroupKind::water, in_folder(work, "water"), hydroxyl_h, map, water_run);
      if (!why.empty())
        result.warnings.push_back("water run: " + renamed(why, work, dir) + " (" + in_folder(dir, "water") + ")");
      else
        for (std::size_t k = 0; k < prep.groups.size(); ++k)
          if (prep.groups[k].group.kind == GroupKind::water)
            seeds[k] = seed_group(prep, sym, water_run, prep.groups[k].group.oxygen, true);
    }

    // The network method.
    std::vector<Group> groups;
    for (const PreparedGroup& g : prep.groups) groups.push_back(g.group);
    NetworkResult network;
    bool network_ok = true;
    try {
      NetworkParameters params;
      params.written_oh = prep.doh;
      network = place_network(c, groups, params);
    } catch (const std::exception& e) {
      network_ok = false;
      result.warnings.push_back(std::string("network method: ") + e.what());
    }

    // The rows of the result, under the user's labels.
    std::vector<NamedGroup> named;
    for (const PreparedGroup& g : prep.groups)
      named.push_back({c.atoms[static_cast<std::size_t>(g.group.oxygen)].label, g.group.kind == GroupKind::water});
    std::vector<std::string> existing;
    for (const auto& a : c.atoms) existing.push_back(a.label);
    const auto names = hydrogen_names(named, existing);
    // The runs' labels of the structure's atoms, for the bonds the profiles
    // turn about; a water's hydrogens are added per group below.
    std::map<std::string, std::string> own_labels(map.begin(), map.end());
    for (std::size_t k = 0; k < prep.groups.size(); ++k) {
      const PreparedGroup& g = prep.groups[k];
      const int o = g.group.oxygen;
      const auto& oxygen = c.atoms[static_cast<std::size_t>(o)];
      const gemmi::Fractional& of = oxygen.frac;
      const SeedGroup& seed = seeds[k];
      const bool seed_ok = !seed.refined.empty();
      const bool net_ok = network_ok && k < network.groups.size() && !network.groups[k].hydrogens.empty();
      const std::size_t n = names[k].size();
      // Pair the seed's hydrogens with the network's by the closer match.
      std::vector<std::size_t> seed_index(n);
      for (std::size_t j = 0; j < n; ++j) seed_index[j] = j;
      if (n == 2 && seed_ok && net_ok) {
        const auto& nh = network.groups[k].hydrogens;
        const double straight = angle_at(c.cell, of, nh[0].frac, seed.refined[0]) + angle_at(c.cell, of, nh[1].frac, seed.refined[1]);
        const double crossed = angle_at(c.cell, of, nh[0].frac, seed.refined[1]) + angle_at(c.cell, of, nh[1].frac, seed.refined[0]);
        if (crossed < straight) seed_index = {1, 0};
      }
      std::map<std::string, std::string> group_labels = own_labels;
      if (g.group.kind == GroupKind::water && seed_ok) {
        const auto run_h = run_hydrogen_labels(prep.run_label[static_cast<std::size_t>(o)], true);
        for (std::size_t j = 0; j < n; ++j)
          if (seed_index[j] < run_h.size()) group_labels[run_h[seed_index[j]]] = names[k][j];
      }
      for (std::size_t j = 0; j < n; ++j) {
        PlacedHydrogen h;
        h.label = names[k][j];
        h.oxygen = oxygen.label;
        h.kind = g.group.kind == GroupKind::water ? "water" : "hydroxyl";
        h.u_iso = oxygen.u_eq > 0 ? 1.5 * oxygen.u_eq : 0.05;
        if (net_ok && j < network.groups[k].hydrogens.size()) {
          const auto& nh = network.groups[k].hydrogens[j];
          h.network = method_position(c, o, nh.frac);
          h.written = nh.written || options.method == Method::seed;
          if (!network.groups[k].site_symmetric)
            h.warnings.push_back("no orientation keeps the site symmetry of " + oxygen.label + ": disordered");
        }
        if (seed_ok) {
          const std::size_t s = seed_index[j];
          h.seed = method_position(c, o, seed.refined[s]);
          h.seed_start = seed.start[s];
          h.seed_start_angle = angle_at(c.cell, of, seed.start[s], seed.refined[s]);
          if (seed.refinement[s]) {
            h.seed_turn = seed.refinement[s]->total_turn;
            h.profiles = seed.refinement[s]->profiles;
            for (ProfileCurve& p : h.profiles) p.axis = axis_in_labels(p.axis, group_labels);
          }
        }
        if (h.network.placed && h.seed.placed) h.methods_angle = angle_at(c.cell, of, h.network.frac, h.seed.frac);
        if (!h.position(options.method).placed) h.warnings.push_back("not placed by the chosen method");
        result.hydrogens.push_back(std::move(h));
      }
    }
    result.groups = static_cast<int>(prep.groups.size());

    // The merged structure file and the report.
    if (is_shelx(input)) {
      const std::string out = name + "-h.res";
      for (std::string& note : write_merged_res(input, c, result, in_folder(work, out)))
        result.warnings.push_back(std::move(note));
      result.outputs.push_back(in_folder(dir, out));
    } else {
      const std::string out = name + "-h.cif";
      write_merged_cif(input, options.prep.block, c, result, in_folder(work, out));
      result.outputs.push_back(in_folder(dir, out));
    }
    write_report_html(result, in_folder(work, "report.html"));
    result.outputs.push_back(in_folder(dir, "report.html"));
    folder->commit();
  } catch (const FileError& e) {
    result.error = folder ? renamed(e.describe(), folder->work(), dir) : e.describe();
  } catch (const std::exception& e) {
    result.error = input + ": " + e.what();
  }
  if (!result.error.empty()) {
    result.outputs.clear();
    if (folder) folder->fail();
  }
  return result;
}

std::vector<StructureResult> place_batch(const PlaceOptions& options, std::ostream& status, std::string* summary_error) {
  const std::vector<std::string> files = structure_files(options.inputs);
  make_folder(options.out_dir);
  // Output names: the file name without its extension, made safe and unique.
  std::vector<std::string> notes;
  const std::vector<std::string> names = output_names(files, notes);
  std::vector<StructureResult> results(files.size());
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t jobs = std::min<std::size_t>(files.size(), options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : cores);
  std::atomic<std::size_t> next{0};
  std::size_t finished = 0;
  std::mutex print;
  auto worker = [&] {
    for (std::size_t i; (i = next++) < files.size();) {
      results[i] = place_structure(files[i], names[i], options);
      if (!notes[i].empty()) results[i].warnings.insert(results[i].warnings.begin(), notes[i]);
      std::lock_guard<std::mutex> lock(print);
      ++finished;
      status << "[" << finished << "/" << files.size() << "] " << names[i] << ": ";
      if (results[i].error.empty())
        status << results[i].groups << (results[i].groups == 1 ? " group" : " groups") << " placed\n";
      else
        status << terminal_text(results[i].error) << "\n";
      status.flush();
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t t = 1; t < jobs; ++t) threads.emplace_back(worker);
  worker();
  for (auto& t : threads) t.join();
  try {
    write_summary_json(results, in_folder(options.out_dir, "summary.json"));
  } catch (const FileError& e) {
    if (!summary_error) throw;
    *summary_error = e.describe();
  }
  return results;
}

}  // namespace kaprino
