// summary.json through nlohmann-json: one object per structure, one per new
// hydrogen with both methods' positions and hydrogen bonds.
#include "report/summary_json.hpp"

#include <nlohmann/json.hpp>

#include "formats/output_file.hpp"  // for write_file_atomically
#include "kaprino/version.hpp"

namespace kaprino {

namespace {

using nlohmann::json;

json position_json(const MethodPosition& p) {
  if (!p.placed) return nullptr;
  json hbond = nullptr;
  if (p.hbond.found)
    hbond = {{"acceptor", p.hbond.acceptor},
             {"symmetry", p.hbond.symmetry},
             {"d_h", p.hbond.dh},
             {"h_a", p.hbond.ha},
             {"d_a", p.hbond.da},
             {"d_h_a", p.hbond.dha}};
  return {{"fractional", {p.frac.x, p.frac.y, p.frac.z}}, {"hbond", hbond}};
}

json hydrogen_json(const PlacedHydrogen& h) {
  return {{"label", h.label},
          {"oxygen", h.oxygen},
          {"kind", h.kind},
          {"written", h.written},
          {"reason", h.written ? json(nullptr) : json(h.reason)},
          {"u_iso", h.u_iso},
          {"network", position_json(h.network)},
          {"classic", position_json(h.classic)},
          {"methods_angle", h.methods_angle},
          {"classic_turn", h.classic_turn},
          {"classic_start_angle", h.classic_start_angle},
          {"classic_start",
           h.classic.placed ? json{h.classic_start.x, h.classic_start.y, h.classic_start.z} : json(nullptr)},
          {"warnings", h.warnings}};
}

json evidence_json(const GroupEvidence& e) {
  json bonds = json::array();
  for (const EvidenceBond& b : e.bonds)
    bonds.push_back(
        {{"atom", b.atom}, {"length", b.length}, {"bond_valence", b.valence >= 0.0 ? json(b.valence) : json(nullptr)}});
  return {
      {"oxygen", e.oxygen}, {"kind", e.kind},
      {"group", e.group},   {"bond_valence_sum", e.bond_valence_sum >= 0.0 ? json(e.bond_valence_sum) : json(nullptr)},
      {"bonds", bonds},     {"reason", e.reason}};
}

json structure_json(const StructureResult& s) {
  json hydrogens = json::array();
  for (const auto& h : s.hydrogens) hydrogens.push_back(hydrogen_json(h));
  json evidence = json::array();
  for (const auto& e : s.evidence) evidence.push_back(evidence_json(e));
  return {{"name", s.name},
          {"source", s.source},
          {"status", !s.error.empty()     ? "failed"
                     : s.unplaced.empty() ? "placed"
                                          : "incomplete"},
          {"error", s.error.empty() ? json(nullptr) : json(s.error)},
          {"method", method_name(s.method)},
          {"groups", s.groups},
          {"groups_placed", s.error.empty() ? s.groups_placed() : 0},
          {"unplaced", s.unplaced},
          {"classic_not_run", s.classic_not_run.empty() ? json(nullptr) : json(s.classic_not_run)},
          {"cell_charge", s.cell_charge},
          {"evidence", evidence},
          {"warnings", s.warnings},
          {"outputs", s.outputs},
          {"hydrogens", hydrogens}};
}

}  // namespace

json summary_json(const std::vector<StructureResult>& results) {
  json structures = json::array();
  int failed = 0, incomplete = 0;
  for (const auto& s : results) {
    structures.push_back(structure_json(s));
    failed += s.complete() ? 0 : 1;
    incomplete += s.error.empty() && !s.unplaced.empty() ? 1 : 0;
  }
  const int total = static_cast<int>(results.size());
  return {
      {"program", "kaprino"},
      {"version", kVersion},
      {"schema", kSummarySchema},
      {"structures", structures},
      {"counts", {{"structures", total}, {"placed", total - failed}, {"incomplete", incomplete}, {"failed", failed}}}};
}

void write_summary_json(const std::vector<StructureResult>& results, const std::string& path) {
  // Labels and messages come from the users' files and may not be UTF-8:
  // invalid bytes are replaced rather than failing the whole summary.
  write_file_atomically(path, summary_json(results).dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

}  // namespace kaprino
