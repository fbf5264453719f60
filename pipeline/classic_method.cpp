// The classic method on a prepared structure.
#include "pipeline/classic_method.hpp"

#include <set>

#include "bridge/label_map.hpp"
#include "bridge/run_inputs.hpp"
#include "bridge/run_labels.hpp"
#include "classic/driver/run.hpp"
#include "classic/files/run_files.hpp"  // for in_folder
#include "classic/model/text.hpp"       // for trimmed
#include "crystal/symmetry_table.hpp"

namespace kaprino {

namespace {

// Writes the run's inputs and labels.map to `folder` and runs it on the
// same texts. Returns the run's message when it did not end normally.
std::string run_in_folder(const RunInputs& in, const std::string& folder,
                          const std::vector<std::pair<std::string, std::string>>& map, RunRecord& record) {
  make_folder(folder);
  write_run_inputs(folder, in);
  write_file_atomically(in_folder(folder, "labels.map"), label_map_text(map));
  ClassicResult result = run_classic(run_input_texts(in), folder);
  // A stop names its reason in the listing; it is the reason given here.
  if (result.status == 1 && !result.record.stop_message.empty()) return "run stopped: " + result.record.stop_message;
  if (result.status != 0)
    return result.message.empty() ? "the run ended with status " + std::to_string(result.status) : result.message;
  record = std::move(result.record);
  return "";
}

// The hydrogens a run placed for the group of `oxygen`, moved back from the
// image the oxygen was written at to its own site.
ClassicGroup classic_group(const PrepResult& prep, const SymmetryTable& sym, const RunRecord& record, int oxygen,
                           bool water) {
  ClassicGroup g;
  const SiteImage back = sym.inverse(prep.written[static_cast<std::size_t>(oxygen)]);
  const auto own_frame = [&](const Vec3& x) { return sym.apply(back, gemmi::Fractional(x[0], x[1], x[2])); };
  for (const std::string& label : group_run_hydrogens(prep, oxygen, water)) {
    const ClassicHydrogen* h = nullptr;
    for (const ClassicHydrogen& r : record.hydrogens)
      if (r.label == label && r.refined) h = &r;
    if (!h) return ClassicGroup{};
    g.refined.push_back(own_frame(h->final));
    g.start.push_back(h->has_start ? own_frame(h->start) : g.refined.back());
    g.refinement.push_back(*h);
  }
  return g;
}

}  // namespace

std::vector<std::string> group_run_hydrogens(const PrepResult& prep, int oxygen, bool water) {
  std::vector<std::string> labels;
  for (const std::string& l : run_hydrogen_labels(prep.run_label[static_cast<std::size_t>(oxygen)], water))
    labels.push_back(trimmed(l));
  return labels;
}

ClassicPlacement classic_not_run(const PrepResult& prep, const std::string& why) {
  ClassicPlacement out;
  out.groups.resize(prep.groups.size());
  out.why.assign(prep.groups.size(), why);
  return out;
}

ClassicPlacement place_by_classic_runs(const PrepResult& prep, const SymmetryTable& sym, const std::string& dir) {
  const Crystal& c = prep.crystal;
  ClassicPlacement out = classic_not_run(prep, "the classic run placed none");
  std::vector<std::pair<std::string, std::string>> map;
  std::set<std::string> run_labels;
  for (std::size_t i = 0; i < c.atoms.size(); ++i)
    if (prep.kept[i]) {
      map.emplace_back(prep.run_label[i], c.atoms[i].label);
      run_labels.insert(prep.run_label[i]);
    }

  std::vector<RunAtom> hydroxyl_h;  // the hydroxyl run's hydrogens, atoms of the water run
  if (prep.count(GroupKind::hydroxyl) > 0) {
    const std::string folder = in_folder(dir, "hydroxyl");
    RunRecord record;
    const std::string why = run_in_folder(prep.run_inputs(GroupKind::hydroxyl), folder, map, record);
    if (!why.empty()) out.warnings.push_back("hydroxyl run: " + why + " (" + folder + ")");
    for (std::size_t k = 0; k < prep.groups.size(); ++k)
      if (!why.empty() && prep.groups[k].group.kind == GroupKind::hydroxyl) out.why[k] = "hydroxyl run: " + why;
    std::set<std::string> water_h;
    for (const PreparedGroup& g : prep.groups)
      if (g.group.kind == GroupKind::water)
        for (const auto& l : run_hydrogen_labels(prep.run_label[static_cast<std::size_t>(g.group.oxygen)], true))
          water_h.insert(l);
    int next = 1;
    for (std::size_t k = 0; k < prep.groups.size(); ++k) {
      const PreparedGroup& g = prep.groups[k];
      if (g.group.kind != GroupKind::hydroxyl || !why.empty()) continue;
      out.groups[k] = classic_group(prep, sym, record, g.group.oxygen, false);
      const std::string label = group_run_hydrogens(prep, g.group.oxygen, false)[0];
      for (const ClassicHydrogen& h : record.hydrogens) {
        if (h.label != label || !h.refined) continue;
        // Labels in the water run's free-format charges file take no blank.
        std::string name;
        do name = "H" + std::to_string(next++);
        while (run_labels.count(name) || water_h.count(name));
        hydroxyl_h.push_back(RunAtom{name, h.final[0], h.final[1], h.final[2], g.h_charge});
        map.emplace_back(name, "(hydrogen of " + c.atoms[static_cast<std::size_t>(g.group.oxygen)].label + ")");
      }
    }
  }
  if (prep.count(GroupKind::water) > 0) {
    const std::string folder = in_folder(dir, "water");
    RunInputs in = prep.run_inputs(GroupKind::water);
    in.atoms.insert(in.atoms.end(), hydroxyl_h.begin(), hydroxyl_h.end());
    RunRecord record;
    const std::string why = run_in_folder(in, folder, map, record);
    for (std::size_t k = 0; k < prep.groups.size(); ++k)
      if (!why.empty() && prep.groups[k].group.kind == GroupKind::water) out.why[k] = "water run: " + why;
    if (!why.empty())
      out.warnings.push_back("water run: " + why + " (" + folder + ")");
    else
      for (std::size_t k = 0; k < prep.groups.size(); ++k)
        if (prep.groups[k].group.kind == GroupKind::water)
          out.groups[k] = classic_group(prep, sym, record, prep.groups[k].group.oxygen, true);
  }
  out.user_labels = std::map<std::string, std::string>(map.begin(), map.end());
  return out;
}

}  // namespace kaprino
