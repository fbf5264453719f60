// Preparing a structure for the classic runs.
#include "pipeline/prep.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>  // for std::snprintf
#include <filesystem>
#include <sstream>
#include <stdexcept>  // for length_error

#include "bridge/label_map.hpp"
#include "bridge/run_acceptance.hpp"
#include "bridge/run_labels.hpp"
#include "bridge/search_reach.hpp"
#include "chem/charges.hpp"
#include "chem/chemistry.hpp"
#include "chem/groups.hpp"
#include "chem/metal_charges.hpp"
#include "classic/files/run_files.hpp"  // for in_folder
#include "crystal/file_error.hpp"
#include "crystal/symmetry_table.hpp"
#include "formats/structure_reader.hpp"
#include "formats/user_charges.hpp"
#include "network/network_placement.hpp"  // for kMostNetworkGroups

namespace kaprino {

namespace {

constexpr int kMostRunGroups = 50;  // groups a run places
// Reach of the run's searches (contacts within 4 A) with room for the
// hydrogen atoms it adds, about 1 A from their oxygen.
constexpr double kSearchReach = 5.0;

const char* kind_name(GroupKind k) { return k == GroupKind::water ? "water" : "hydroxyl"; }

// Each kept atom is written at the image its molecule assembles it at, each
// molecule moved by a lattice translation so that its centre lies in the
// unit cell; a metal ion or an atom of no molecule at its own site, moved
// into the cell.
std::vector<SiteImage> assembled_images(const Crystal& c, const SymmetryTable& sym, const MoleculeSet& mols,
                                        const std::vector<bool>& kept) {
  std::vector<SiteImage> written(c.atoms.size());
  std::vector<char> done(c.atoms.size(), 0);
  auto into_cell = [](double v) { return -static_cast<int>(std::floor(v)); };
  for (std::size_t m = 0; m < mols.molecules.size(); ++m) {
    std::vector<int> members;  // asymmetric-unit atoms written from this molecule
    for (std::size_t i = 0; i < c.atoms.size(); ++i)
      if (kept[i] && mols.molecule_of[i] == static_cast<int>(m)) members.push_back(static_cast<int>(i));
    if (members.empty()) continue;
    gemmi::Fractional centre(0, 0, 0);
    for (int i : members) {
      written[static_cast<std::size_t>(i)] =
          mols.molecules[m].sites[static_cast<std::size_t>(mols.member_of[static_cast<std::size_t>(i)])];
      const auto p = sym.position(written[static_cast<std::size_t>(i)]);
      centre.x += p.x / static_cast<double>(members.size());
      centre.y += p.y / static_cast<double>(members.size());
      centre.z += p.z / static_cast<double>(members.size());
    }
    const LatticeShift t{into_cell(centre.x), into_cell(centre.y), into_cell(centre.z)};
    for (int i : members) {
      auto& w = written[static_cast<std::size_t>(i)];
      for (int k = 0; k < 3; ++k) w.shift[static_cast<std::size_t>(k)] += t[static_cast<std::size_t>(k)];
      done[static_cast<std::size_t>(i)] = 1;
    }
  }
  for (std::size_t i = 0; i < c.atoms.size(); ++i) {
    if (!kept[i] || done[i]) continue;
    const auto& f = c.atoms[i].frac;
    written[i] = SiteImage{static_cast<int>(i), 0, LatticeShift{into_cell(f.x), into_cell(f.y), into_cell(f.z)}};
  }
  return written;
}

// The evidence on one oxygen atom, under the labels of the user's file.
GroupEvidence evidence_of(const Crystal& c, int oxygen, GroupKind kind, bool group, double bvs,
                          const std::vector<OxygenBond>& bonds, const std::string& reason) {
  GroupEvidence e;
  e.oxygen = c.atoms[static_cast<std::size_t>(oxygen)].label;
  e.kind = kind_name(kind);
  e.group = group;
  e.bond_valence_sum = bvs;
  for (const OxygenBond& b : bonds)
    e.bonds.push_back(EvidenceBond{c.atoms[static_cast<std::size_t>(b.atom.atom)].label, b.length, b.valence});
  e.reason = reason;
  return e;
}

// The labels, images and settings of the classic runs; throws FileError
// when the classic run cannot take the structure.
void prepare_runs(PrepResult& r, const SymmetryTable& sym, const Chemistry& chem);

}  // namespace

int PrepResult::count(GroupKind kind) const {
  return static_cast<int>(
      std::count_if(groups.begin(), groups.end(), [&](const PreparedGroup& g) { return g.group.kind == kind; }));
}

gemmi::Fractional PrepResult::written_position(int i) const {
  const SiteImage& w = written[static_cast<std::size_t>(i)];
  const auto& x = crystal.atoms[static_cast<std::size_t>(w.atom)].frac;
  const auto p = crystal.operations[static_cast<std::size_t>(w.op)].apply_to_xyz({x.x, x.y, x.z});
  return gemmi::Fractional(p[0] + w.shift[0], p[1] + w.shift[1], p[2] + w.shift[2]);
}

RunInputs PrepResult::run_inputs(GroupKind kind) const {
  RunInputs in;
  in.title = crystal.name + " (" + kind_name(kind) + " groups, prepared by kaprino from " + crystal.source + ")";
  const gemmi::UnitCell& u = crystal.cell;
  const double cell[6] = {u.a, u.b, u.c, u.alpha, u.beta, u.gamma};
  std::copy(cell, cell + 6, in.cell);
  in.lattice = symmetry.lattice;
  in.icentr = symmetry.icentr;
  in.operators = symmetry.operators;
  in.ncell = ncell;
  for (std::size_t i = 0; i < crystal.atoms.size(); ++i) {
    if (!kept[i]) continue;
    const auto p = written_position(static_cast<int>(i));
    in.atoms.push_back(RunAtom{run_label[i], p.x, p.y, p.z, charge[i]});
  }
  for (const PreparedGroup& g : groups)
    if (g.group.kind == kind)
      in.groups.push_back(RunGroup{run_label[static_cast<std::size_t>(g.group.oxygen)], g.h_charge});
  in.hbfac = hbfac;
  in.doh = doh;
  in.water = kind == GroupKind::water ? 1 : 0;
  return in;
}

PrepResult prepare_structure(const PrepOptions& options) {
  return prepare_structure(options, read_structure_source(options.input, options.block));
}

PrepResult prepare_structure(const PrepOptions& options, const StructureSource& source) {
  PrepResult r;
  r.options = options;
  r.crystal = read_structure(source, options.block);
  const Crystal& c = r.crystal;
  if (c.atoms.empty()) throw FileError(options.input, 0, "the structure has no atoms");
  const long sites = static_cast<long>(c.atoms.size());
  if (sites > kMostAtoms)
    throw FileError(
        options.input, 0,
        std::to_string(sites) + " atom sites: kaprino places the hydrogens of at most " + std::to_string(kMostAtoms));
  const long in_cell = sites * static_cast<long>(std::max<std::size_t>(1, c.operations.size()));
  if (in_cell > kMostCellAtoms)
    throw FileError(options.input, 0,
                    std::to_string(sites) + " atom sites under " + std::to_string(c.operations.size()) +
                        " symmetry operations, up to " + std::to_string(in_cell) +
                        " atoms in the unit cell: kaprino places the hydrogens of at most " +
                        std::to_string(kMostCellAtoms));
  r.warnings = c.warnings;

  const SymmetryTable sym(c);
  ChemistryOptions chemistry_options;
  try {
    chemistry_options.metal_charges = metal_charge_overrides(options.metal_charges);
  } catch (const std::invalid_argument& e) {
    throw FileError(options.input, 0, std::string("--metal-charge: ") + e.what());
  }
  const Chemistry chem = analyse_chemistry(c, sym, chemistry_options);
  r.kept = chem.sites.kept;
  r.cell_charge = chem.cell_charge;
  r.warnings.insert(r.warnings.end(), chem.notes.begin(), chem.notes.end());
  const int kept_atoms = static_cast<int>(std::count(r.kept.begin(), r.kept.end(), true));
  if (kept_atoms > kMostRunAtoms)
    r.classic_refusal = FileError(options.input, 0,
                                  std::to_string(kept_atoms) + " atoms in the asymmetric unit: a run takes at most " +
                                      std::to_string(kMostRunAtoms));

  // The groups and the charges.
  const GroupSearch found =
      find_groups(c, chem, GroupOptions{options.groups, options.hydroxyl_only, options.water_only});
  r.warnings.insert(r.warnings.end(), found.notes.begin(), found.notes.end());
  // Beyond the network method's bound no method places the groups (a run
  // takes fewer): refused before the charges and the placing.
  if (found.groups.size() > static_cast<std::size_t>(kMostNetworkGroups))
    throw FileError(options.input, 0,
                    std::to_string(found.groups.size()) +
                        " hydroxyl and water groups: kaprino places the hydrogens of at most " +
                        std::to_string(kMostNetworkGroups));
  for (const PossibleGroup& p : found.possible)
    r.possible.push_back(c.atoms[static_cast<std::size_t>(p.oxygen)].label + " (" + kind_name(p.kind) +
                         "): " + p.reason);
  if (options.charges_file.empty()) {
    ChargeOptions charge_options;
    charge_options.scale = options.charge_scale;
    const Charges q = compute_charges(c, chem, found.groups, charge_options);
    r.warnings.insert(r.warnings.end(), q.notes.begin(), q.notes.end());
    r.charge = q.atom;
    for (std::size_t k = 0; k < found.groups.size(); ++k)
      r.groups.push_back(PreparedGroup{found.groups[k], -1, q.group_h[k]});
    char model[160];
    std::snprintf(model, sizeof model,
                  "Gasteiger-Marsili on each molecule and ion with its missing H, metal ions at formal charges; "
                  "non-metal and added-H charges x %.2f",
                  options.charge_scale);
    r.charge_model = model;
  } else {
    const UserCharges user = read_user_charges(options.charges_file, c, r.kept);
    r.charge = user.atom;
    for (const Group& g : found.groups) r.groups.push_back(PreparedGroup{g, -1, user.hydrogen});
    r.charge_model = "your own, from " + options.charges_file;
  }
  for (PreparedGroup& g : r.groups)
    for (const OxygenFinding& o : chem.oxygens)
      if (o.atom == g.group.oxygen && g.group.kind == GroupKind::hydroxyl) g.carrier = o.carrier.atom;
  std::stable_sort(r.groups.begin(), r.groups.end(), [](const PreparedGroup& a, const PreparedGroup& b) {
    return a.group.kind == GroupKind::hydroxyl && b.group.kind == GroupKind::water;
  });
  for (const PreparedGroup& g : r.groups)
    r.evidence.push_back(
        evidence_of(c, g.group.oxygen, g.group.kind, true, g.group.bond_valence_sum, g.group.bonds, g.group.evidence));
  for (const PossibleGroup& p : found.possible)
    r.evidence.push_back(evidence_of(c, p.oxygen, p.kind, false, p.bond_valence_sum, p.bonds, p.reason));
  for (GroupKind k : {GroupKind::hydroxyl, GroupKind::water})
    if (r.count(k) > kMostRunGroups && !r.classic_refusal)
      r.classic_refusal = FileError(options.input, 0,
                                    std::to_string(r.count(k)) + " " + kind_name(k) + " groups: a run places at most " +
                                        std::to_string(kMostRunGroups));

  r.hbfac = options.hbfac;
  r.charge_scale = options.charge_scale;
  r.doh = options.doh ? *options.doh : (c.neutron ? 0.97 : 0.84);
  if (!(r.doh >= 0.5 && r.doh <= 1.5))
    throw FileError(options.input, 0, "the O-H distance " + std::to_string(r.doh) + " A is not between 0.5 and 1.5");

  if (!r.classic_refusal) {
    try {
      prepare_runs(r, sym, chem);
    } catch (const FileError& e) {
      r.classic_refusal = e;
    } catch (const std::length_error& e) {
      r.classic_refusal = FileError(options.input, 0, e.what());
    }
  }
  return r;
}

namespace {

void prepare_runs(PrepResult& r, const SymmetryTable& sym, const Chemistry& chem) {
  const PrepOptions& options = r.options;
  const Crystal& c = r.crystal;
  // Labels the runs can take.
  std::vector<LabelRequest> requests;
  std::vector<int> requested;
  std::vector<int> group_of(c.atoms.size(), -1);
  for (std::size_t g = 0; g < r.groups.size(); ++g)
    group_of[static_cast<std::size_t>(r.groups[g].group.oxygen)] = static_cast<int>(g);
  for (std::size_t i = 0; i < c.atoms.size(); ++i) {
    if (!r.kept[i]) continue;
    const int g = group_of[i];
    requests.push_back(LabelRequest{c.atoms[i].label, c.atoms[i].element, g >= 0,
                                    g >= 0 && r.groups[static_cast<std::size_t>(g)].group.kind == GroupKind::water});
    requested.push_back(static_cast<int>(i));
  }
  const std::vector<std::string> labels = make_run_labels(requests);
  r.run_label.assign(c.atoms.size(), "");
  for (std::size_t k = 0; k < requested.size(); ++k) r.run_label[static_cast<std::size_t>(requested[k])] = labels[k];

  r.written = assembled_images(c, sym, chem.molecules, r.kept);
  r.symmetry = structure_file_symmetry(c.operations, options.input);
  std::vector<gemmi::Fractional> positions;
  for (std::size_t i = 0; i < c.atoms.size(); ++i)
    if (r.kept[i]) positions.push_back(r.written_position(static_cast<int>(i)));
  r.ncell = required_ncell(r.symmetry, c.cell, positions, kSearchReach, options.input);
  // A structure the classic run would refuse (a thin cell that needs many
  // lattice translations, a crowded one) is refused here, with its reason.
  for (GroupKind kind : {GroupKind::hydroxyl, GroupKind::water})
    if (r.count(kind) > 0)
      if (const auto why = classic_run_refusal(r.run_inputs(kind)))
        throw FileError(options.input, 0, "too large for the classic run: " + *why);
}

}  // namespace

void add_metal_charges(const std::vector<std::string>& items, std::map<std::string, double>& charges) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string element = items[i], charge;
    const auto eq = element.find('=');
    if (eq != std::string::npos) {
      charge = element.substr(eq + 1);
      element.erase(eq);
    } else if (i + 1 < items.size()) {
      charge = items[++i];
    }
    std::size_t used = 0;
    double value = 0;
    try {
      value = std::stod(charge, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (element.empty() || charge.empty() || used != charge.size())
      throw std::invalid_argument(kaprino::quoted(items[i]) + ": give the element and its charge, e.g. Na=1");
    if (!is_metal_symbol(element)) throw std::invalid_argument(kaprino::quoted(element) + " is not a metal element");
    charges[element] = value;
  }
}

void require_groups(const PrepResult& prep) {
  if (prep.groups.empty())
    throw NothingToPlace(prep.options.input, 0, "no hydroxyl group or water molecule lacks its hydrogen atoms");
}

std::string run_folder(const PrepResult& prep, const std::string& dir, GroupKind kind) {
  const bool both = prep.count(GroupKind::hydroxyl) > 0 && prep.count(GroupKind::water) > 0;
  return both ? in_folder(dir, kind_name(kind)) : dir;
}

std::vector<std::string> write_prep(const PrepResult& prep, const std::string& dir) {
  if (prep.classic_refusal) throw *prep.classic_refusal;
  std::vector<std::pair<std::string, std::string>> map;
  for (std::size_t i = 0; i < prep.crystal.atoms.size(); ++i)
    if (prep.kept[i]) map.emplace_back(prep.run_label[i], prep.crystal.atoms[i].label);
  std::vector<std::string> folders;
  try {
    for (GroupKind k : {GroupKind::hydroxyl, GroupKind::water}) {
      if (prep.count(k) == 0) continue;
      const std::string folder = run_folder(prep, dir, k);
      folders.push_back(folder);
      make_folder(folder);
      write_run_inputs(folder, prep.run_inputs(k));
      write_file_atomically(in_folder(folder, "labels.map"), label_map_text(map));
    }
  } catch (const FileError&) {
    // The inputs of a run are of use only all together: none is left.
    std::error_code ec;
    for (const std::string& folder : folders)
      for (const char* name : {"lumox.input", "charges.input", "labels.map"})
        std::filesystem::remove(in_folder(folder, name), ec);
    throw;
  }
  return folders;
}

namespace {

// "bonds: S 1.537 A (1.27 v.u.); bond-valence sum 1.27" for the terminal;
// empty for an oxygen with no bond.
std::string bonds_line(const GroupEvidence& e) {
  if (e.bonds.empty()) return "";
  std::string out = "bonds:";
  char buf[64];
  for (const EvidenceBond& b : e.bonds) {
    std::snprintf(buf, sizeof buf, " %.3f A", b.length);
    out += " " + b.atom + buf;
    if (b.valence >= 0.0) {
      std::snprintf(buf, sizeof buf, " (%.2f v.u.)", b.valence);
      out += buf;
    }
    out += ";";
  }
  if (e.bond_valence_sum >= 0.0) {
    std::snprintf(buf, sizeof buf, " bond-valence sum %.2f", e.bond_valence_sum);
    out += buf;
  } else {
    out.pop_back();
  }
  return out;
}

}  // namespace

std::string prep_report(const PrepResult& prep) {
  std::ostringstream out;
  const Crystal& c = prep.crystal;
  out << c.source << ": " << c.name << ", " << c.atoms.size() << " atoms, " << c.operations.size()
      << " symmetry operations" << (c.neutron ? ", neutron data" : "") << "\n";
  out << "Groups:";
  if (prep.groups.empty()) out << " none";
  out << "\n";
  for (const PreparedGroup& g : prep.groups) {
    const auto& o = c.atoms[static_cast<std::size_t>(g.group.oxygen)];
    out << "  " << o.label << "  " << kind_name(g.group.kind);
    if (g.carrier >= 0) out << " on " << c.atoms[static_cast<std::size_t>(g.carrier)].label;
    if (!prep.classic_refusal && prep.run_label[static_cast<std::size_t>(g.group.oxygen)] != o.label)
      out << "  (run label " << prep.run_label[static_cast<std::size_t>(g.group.oxygen)] << ")";
    if (!g.group.evidence.empty()) out << "\n      " << g.group.evidence;
    out << "\n";
    for (const GroupEvidence& e : prep.evidence)
      if (e.group && e.oxygen == o.label && !bonds_line(e).empty()) out << "      " << bonds_line(e) << "\n";
  }
  for (std::size_t k = 0; k < prep.possible.size(); ++k) {
    out << "  possible group, left out: " << prep.possible[k] << "\n";
    const std::size_t e = prep.groups.size() + k;
    if (e < prep.evidence.size() && !bonds_line(prep.evidence[e]).empty())
      out << "      " << bonds_line(prep.evidence[e]) << "\n";
  }
  char balance[80];
  std::snprintf(balance, sizeof balance, "Charge balance: %+.2f e per cell with the hydrogen atoms found missing\n",
                std::fabs(prep.cell_charge) < 0.005 ? 0.0 : prep.cell_charge);
  out << balance;
  out << "Charges: " << prep.charge_model << "\n";
  char settings[200];
  std::snprintf(settings, sizeof settings,
                "Settings: O-H %.3f A, HBFAC %.2f, charge scale %.2f, NCELL %d, lattice %c, %s\n", prep.doh, prep.hbfac,
                prep.charge_scale, prep.ncell, prep.symmetry.lattice,
                prep.symmetry.icentr == -1 ? "centrosymmetric (ICENTR -1)" : "ICENTR 1");
  out << settings;
  if (prep.classic_refusal) out << "Classic run: not possible: " << prep.classic_refusal->what() << "\n";
  for (const std::string& w : prep.warnings) out << "Warning: " << w << "\n";
  return out.str();
}

}  // namespace kaprino
