// Placing the hydrogens of structures from their files.
#include "pipeline/place.hpp"

#include <stdlib.h>  // for mkdtemp

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>  // for strerror
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "bridge/run_inputs.hpp"  // for make_folder
#include "chem/hydrogen_bond_search.hpp"
#include "classic/files/run_files.hpp"  // for in_folder
#include "crystal/file_error.hpp"
#include "crystal/symmetry_table.hpp"
#include "formats/merged_cif.hpp"
#include "formats/merged_res.hpp"
#include "formats/output_file.hpp"  // for write_file_atomically
#include "network/network_placement.hpp"
#include "pipeline/classic_method.hpp"
#include "pipeline/hydrogen_names.hpp"
#include "pipeline/output_names.hpp"
#include "pipeline/placement_outcome.hpp"
#include "pipeline/prep.hpp"
#include "pipeline/structure_folder.hpp"
#include "report/report_html.hpp"
#include "report/summary_json.hpp"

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

MethodPosition method_position(const HydrogenBondSearch& hbonds, int oxygen, const gemmi::Fractional& h) {
  MethodPosition p;
  p.placed = true;
  p.frac = h;
  p.hbond = hbonds.best(oxygen, h);
  return p;
}

// A refinement pass's profile for the report, its axis in the structure's
// own labels ("C3-O1").
ProfileCurve profile_curve(const ClassicProfile& p, const std::map<std::string, std::string>& labels) {
  const auto own = [&](const std::string& run) {
    const auto it = labels.find(run);
    return it == labels.end() ? run : it->second;
  };
  ProfileCurve curve;
  curve.axis = own(p.axis_from) + "-" + own(p.axis_to);
  curve.angle.assign(p.angle.begin(), p.angle.end());
  curve.energy.assign(p.energy.begin(), p.energy.end());
  curve.has_minimum = p.has_minimum;
  curve.xm = p.Xm;
  curve.ym = p.Ym;
  return curve;
}

// A fresh folder of this process in the system's temporary folder, removed
// with everything in it at the end of its scope.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "kaprino-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw FileError(pattern, 0, std::string("the temporary folder cannot be created: ") + std::strerror(errno));
    path_ = pattern;
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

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
        if (e.is_regular_file() && (ext == ".cif" || ext == ".res" || ext == ".ins"))
          found.push_back(e.path().string());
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

void place_prepared(const PrepResult& prep, const std::string& run_dir, const std::string& shown_dir,
                    StructureResult& result) {
  const Method method = result.method;
  const Crystal& c = prep.crystal;
  result.warnings = prep.warnings;
  for (const std::string& p : prep.possible) result.warnings.push_back("possible group left out: " + p);
  result.evidence = prep.evidence;
  result.cell_charge = prep.cell_charge;
  require_groups(prep);
  const SymmetryTable sym(c);

  // The classic method: the hydroxyl run, then the water run. A structure
  // beyond the classic run's bounds is placed by the network method alone.
  ClassicPlacement classic;
  if (prep.classic_refusal) {
    result.classic_not_run = prep.classic_refusal->what();
    classic = classic_not_run(prep, "the classic method was not run");
  } else {
    classic = place_by_classic_runs(prep, sym, run_dir);
    for (std::string& w : classic.warnings) w = renamed(w, run_dir, shown_dir);
    for (std::string& w : classic.why) w = renamed(w, run_dir, shown_dir);
  }
  result.warnings.insert(result.warnings.end(), classic.warnings.begin(), classic.warnings.end());

  // The network method.
  std::vector<Group> groups;
  for (const PreparedGroup& g : prep.groups) groups.push_back(g.group);
  NetworkResult network;
  bool network_ok = true;
  std::string network_why = "the network method placed none";
  try {
    NetworkParameters params;
    params.written_oh = prep.doh;
    network = place_network(c, groups, params);
  } catch (const std::exception& e) {
    network_ok = false;
    network_why = std::string("network method: ") + e.what();
    result.warnings.push_back(network_why);
  }

  // The rows of the result, under the user's labels.
  std::vector<GroupToName> named;
  for (const PreparedGroup& g : prep.groups)
    named.push_back({c.atoms[static_cast<std::size_t>(g.group.oxygen)].label, g.group.kind == GroupKind::water});
  std::vector<std::string> existing;
  for (const auto& a : c.atoms) existing.push_back(a.label);
  const auto names = hydrogen_names(named, existing);
  const HydrogenBondSearch hbonds(c);
  for (std::size_t k = 0; k < prep.groups.size(); ++k) {
    const PreparedGroup& g = prep.groups[k];
    const int o = g.group.oxygen;
    const auto& oxygen = c.atoms[static_cast<std::size_t>(o)];
    const gemmi::Fractional& of = oxygen.frac;
    const ClassicGroup& run = classic.groups[k];
    const bool classic_ok = run.placed();
    const bool net_ok = network_ok && k < network.groups.size() && !network.groups[k].hydrogens.empty();
    const std::size_t n = names[k].size();
    // Pair the classic run's hydrogens with the network's by the closer match.
    std::vector<std::size_t> classic_index(n);
    for (std::size_t j = 0; j < n; ++j) classic_index[j] = j;
    if (n == 2 && classic_ok && net_ok) {
      const auto& nh = network.groups[k].hydrogens;
      const double straight =
          angle_at(c.cell, of, nh[0].frac, run.refined[0]) + angle_at(c.cell, of, nh[1].frac, run.refined[1]);
      const double crossed =
          angle_at(c.cell, of, nh[0].frac, run.refined[1]) + angle_at(c.cell, of, nh[1].frac, run.refined[0]);
      if (crossed < straight) classic_index = {1, 0};
    }
    // The runs' labels of the structure's atoms, for the bonds the
    // profiles turn about, with this water's own hydrogens.
    std::map<std::string, std::string> group_labels = classic.user_labels;
    if (g.group.kind == GroupKind::water && classic_ok) {
      const auto run_h = group_run_hydrogens(prep, o, true);
      for (std::size_t j = 0; j < n; ++j)
        if (classic_index[j] < run_h.size()) group_labels[run_h[classic_index[j]]] = names[k][j];
    }
    for (std::size_t j = 0; j < n; ++j) {
      PlacedHydrogen h;
      h.label = names[k][j];
      h.oxygen = oxygen.label;
      h.kind = g.group.kind == GroupKind::water ? "water" : "hydroxyl";
      std::vector<std::string> u_notes;
      h.u_iso = hydrogen_u_iso(oxygen, u_notes);
      if (j == 0) result.warnings.insert(result.warnings.end(), u_notes.begin(), u_notes.end());
      if (net_ok && j < network.groups[k].hydrogens.size()) {
        const auto& nh = network.groups[k].hydrogens[j];
        h.network = method_position(hbonds, o, nh.frac);
        h.written = nh.written || method == Method::classic;
        if (!network.groups[k].site_symmetric)
          h.warnings.push_back("no orientation keeps the site symmetry of " + oxygen.label + ": disordered");
      }
      if (classic_ok) {
        const std::size_t s = classic_index[j];
        h.classic = method_position(hbonds, o, run.refined[s]);
        h.classic_start = run.start[s];
        h.classic_start_angle = angle_at(c.cell, of, run.start[s], run.refined[s]);
        const ClassicHydrogen& refinement = run.refinement[s];
        for (const float turn : refinement.turns) {
          h.classic_turn += turn;
          h.classic_turns.push_back(turn);
        }
        for (const ClassicProfile& p : refinement.profiles) h.profiles.push_back(profile_curve(p, group_labels));
      }
      if (h.network.placed && h.classic.placed) h.methods_angle = angle_at(c.cell, of, h.network.frac, h.classic.frac);
      if (!h.position(method).placed) {
        h.warnings.push_back("not placed by the chosen method");
        h.written = false;
        h.reason = std::string("not placed by the ") + method_name(method) + " method";
      } else if (!h.written) {
        h.reason = kSymmetryImage;
      }
      result.hydrogens.push_back(std::move(h));
    }
    if (!(method == Method::network ? net_ok : classic_ok))
      leave_unplaced(result, oxygen.label, g.group.kind == GroupKind::water ? "water" : "hydroxyl",
                     method == Method::network ? network_why : classic.why[k]);
  }
  result.groups = static_cast<int>(prep.groups.size());
}

void merge_structure(const StructureSource& source, Placement& placement) {
  std::vector<std::string>& notes = placement.merge_notes;
  const StructureResult& result = placement.result;
  const Crystal& c = placement.prep.crystal;
  // The format the source was read as: a CIF gives a CIF, a SHELX file a .res.
  if (source.format == StructureFormat::shelx) {
    placement.format = StructureFormat::shelx;
    placement.merged_name = result.name + "-h.res";
    placement.merged_text = merged_res(source.text, source.name, c, result, notes);
  } else {
    placement.format = StructureFormat::cif;
    placement.merged_name = result.name + "-h.cif";
    placement.merged_text =
        source.cif ? merged_cif(*source.cif, source.text, source.name, placement.prep.options.block, c, result, notes)
                   : merged_cif(source.text, source.name, placement.prep.options.block, c, result, notes);
  }
}

void add_merge_notes(Placement& placement) {
  std::vector<std::string>& w = placement.result.warnings;
  w.insert(w.end(), placement.merge_notes.begin(), placement.merge_notes.end());
  placement.merge_notes.clear();
}

void write_placement(Placement& placement, const std::string& folder, const std::string& shown_dir) {
  StructureResult& result = placement.result;
  write_file_atomically(in_folder(folder, placement.merged_name), placement.merged_text);
  result.outputs.push_back(in_folder(shown_dir, placement.merged_name));
  add_merge_notes(placement);
  write_report_html(result, in_folder(folder, "report.html"));
  result.outputs.push_back(in_folder(shown_dir, "report.html"));
}

Placement place_in_memory(const StructureSource& source, const std::string& name, Method method,
                          const PrepOptions& options) {
  Placement placement;
  placement.result.name = name;
  placement.result.source = source.name;
  placement.result.method = method;
  PrepOptions po = options;
  po.input = source.name;
  placement.prep = prepare_structure(po, source);
  {
    // The classic runs write their listings; these are not kept.
    const TemporaryFolder runs;
    place_prepared(placement.prep, runs.path(), name, placement.result);
  }
  merge_structure(source, placement);
  add_merge_notes(placement);
  return placement;
}

StructureResult place_structure(const std::string& input, const std::string& name, const PlaceOptions& options) {
  Placement placement;
  StructureResult& result = placement.result;
  result.name = name;
  result.source = input;
  result.method = options.method;
  // `dir` names the outputs as they will be; they are written into `work`,
  // which replaces `dir` once all are written.
  const std::string dir = in_folder(options.out_dir, name);
  std::unique_ptr<StructureFolder> folder;
  try {
    if (name != safe_output_name(name) || !lies_inside(options.out_dir, dir))
      throw FileError(input, 0,
                      "the output name " + quoted_name(name) + " does not name a folder inside " + options.out_dir);
    make_folder(options.out_dir);
    folder = std::make_unique<StructureFolder>(options.out_dir, name);
    const std::string& work = folder->work();
    PrepOptions po = options.prep;
    po.input = input;
    po.out_dir = dir;
    const StructureSource source = read_structure_source(input, po.block);
    placement.prep = prepare_structure(po, source);
    place_prepared(placement.prep, work, dir, result);
    merge_structure(source, placement);
    write_placement(placement, work, dir);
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
  return std::move(result);
}

std::string summary_path(const PlaceOptions& options) {
  return options.summary.empty() ? in_folder(options.out_dir, "summary.json") : options.summary;
}

std::vector<StructureResult> place_batch(const PlaceOptions& options, std::ostream& status,
                                         std::string* summary_error) {
  const std::vector<std::string> files = structure_files(options.inputs);
  make_folder(options.out_dir);
  // Output names: the file name without its extension, made safe and unique.
  std::vector<std::string> notes;
  const std::vector<std::string> names = output_names(files, notes);
  std::vector<StructureResult> results(files.size());
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t jobs =
      std::min<std::size_t>(files.size(), options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : cores);
  std::atomic<std::size_t> next{0};
  std::size_t finished = 0;
  std::mutex print;
  auto worker = [&] {
    for (std::size_t i; (i = next++) < files.size();) {
      results[i] = place_structure(files[i], names[i], options);
      if (!notes[i].empty()) results[i].warnings.insert(results[i].warnings.begin(), notes[i]);
      std::lock_guard<std::mutex> lock(print);
      ++finished;
      status << "[" << finished << "/" << files.size() << "] " << names[i] << ": "
             << terminal_text(status_line(results[i])) << "\n";
      status.flush();
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t t = 1; t < jobs; ++t) threads.emplace_back(worker);
  worker();
  for (auto& t : threads) t.join();
  try {
    write_summary_json(results, summary_path(options));
  } catch (const FileError& e) {
    if (!summary_error) throw;
    *summary_error = e.describe();
  }
  return results;
}

}  // namespace kaprino
