// Runs the network placement on one CIF for the comparison and accuracy
// scripts: writes the structure with the placed H as a CIF, and a JSON account.
//
//   network_place IN.cif OUT.cif --group LABEL:water|hydroxyl ... [--remove LABEL ...]
//                 [--written-oh 0.97] [--context-rounds 3] [--json OUT.json]
//
// --remove drops atoms (the experimental H of a reference structure) before
// placing; they are not written either.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gemmi/cifdoc.hpp>  // for Document, Block, Loop
#include <gemmi/to_cif.hpp>  // for write_cif_to_stream
#include <nlohmann/json.hpp>

#include "formats/cif_reader.hpp"
#include "network/network_placement.hpp"

namespace {

using kaprino::Crystal;

std::string number(double v, const char* format = "%.6f") {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

int find_label(const Crystal& crystal, const std::string& label) {
  for (size_t i = 0; i < crystal.atoms.size(); ++i)
    if (crystal.atoms[i].label == label) return static_cast<int>(i);
  throw std::runtime_error("no atom " + label + " in " + crystal.source);
}

std::string symmetry_code(const Crystal& crystal, int operation, const kaprino::LatticeShift& shift) {
  gemmi::Op op = crystal.operations.empty() ? gemmi::Op::identity() : crystal.operations[operation];
  op.translate({shift[0] * gemmi::Op::DEN, shift[1] * gemmi::Op::DEN, shift[2] * gemmi::Op::DEN});
  return op.triplet();
}

void write_structure(const Crystal& crystal, const kaprino::NetworkResult& result, const std::string& path) {
  gemmi::cif::Document doc;
  doc.blocks.emplace_back(crystal.name.empty() ? "placed" : crystal.name);
  gemmi::cif::Block& block = doc.blocks[0];
  const gemmi::UnitCell& c = crystal.cell;
  block.set_pair("_cell_length_a", number(c.a));
  block.set_pair("_cell_length_b", number(c.b));
  block.set_pair("_cell_length_c", number(c.c));
  block.set_pair("_cell_angle_alpha", number(c.alpha));
  block.set_pair("_cell_angle_beta", number(c.beta));
  block.set_pair("_cell_angle_gamma", number(c.gamma));
  gemmi::cif::Loop& ops = block.init_loop("_space_group_symop_", {"operation_xyz"});
  for (const gemmi::Op& op : crystal.operations) ops.add_row({gemmi::cif::quote(op.triplet())});
  gemmi::cif::Loop& sites =
      block.init_loop("_atom_site_", {"label", "type_symbol", "fract_x", "fract_y", "fract_z", "occupancy"});
  for (const kaprino::CrystalAtom& a : crystal.atoms)
    sites.add_row({gemmi::cif::quote(a.label), a.element.name(), number(a.frac.x), number(a.frac.y), number(a.frac.z),
                   number(a.occupancy, "%g")});
  for (const kaprino::NetworkGroup& g : result.groups) {
    int k = 0;
    for (const kaprino::NetworkHydrogen& h : g.hydrogens) {
      ++k;
      if (h.written)
        sites.add_row({gemmi::cif::quote("H" + crystal.atoms[g.group.oxygen].label + "_" + std::to_string(k)), "H",
                       number(h.frac.x), number(h.frac.y), number(h.frac.z), "1"});
    }
  }
  std::ofstream os(path);
  gemmi::cif::write_cif_to_stream(os, doc, gemmi::cif::Style::Simple);
  if (!os) throw std::runtime_error("cannot write " + path);
}

nlohmann::json account(const Crystal& crystal, const kaprino::NetworkResult& result, double seconds) {
  nlohmann::json out;
  out["structure"] = crystal.source;
  out["seconds"] = seconds;
  out["energy"] = result.energy;
  out["components"] = result.components;
  out["local_searches"] = result.local_searches;
  out["context_rounds"] = result.context_rounds;
  for (const kaprino::NetworkGroup& g : result.groups) {
    nlohmann::json jg;
    jg["o_label"] = crystal.atoms[g.group.oxygen].label;
    jg["kind"] = g.group.kind == kaprino::GroupKind::water ? "water" : "hydroxyl";
    jg["site_operations"] = g.site_operations;
    jg["site_symmetric"] = g.site_symmetric;
    jg["energy"] = g.energy;
    jg["candidates"] = g.candidates;
    jg["scored"] = g.scored;
    jg["kept"] = g.kept;
    jg["added"] = g.added;
    jg["chosen"] = g.chosen;
    for (const kaprino::NetworkHydrogen& h : g.hydrogens) {
      nlohmann::json jh;
      jh["frac"] = {h.frac.x, h.frac.y, h.frac.z};
      jh["cart"] = {h.pos.x, h.pos.y, h.pos.z};
      jh["written"] = h.written;
      jh["image_of"] = h.image_of;
      if (h.acceptor.image.atom >= 0) {
        const kaprino::HydrogenBondPartner& a = h.acceptor;
        jh["acceptor"] = {{"label", crystal.atoms[a.image.atom].label},
                          {"operation", a.image.op},
                          {"shift", {a.image.shift[0], a.image.shift[1], a.image.shift[2]}},
                          {"symmetry", symmetry_code(crystal, a.image.op, a.image.shift)},
                          {"h_a", a.h_a},
                          {"o_a", a.o_a},
                          {"angle", a.angle},
                          {"strength", a.strength}};
      }
      jg["hydrogens"].push_back(jh);
    }
    out["groups"].push_back(jg);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> files, group_args, json_paths;
    std::set<std::string> removed;
    kaprino::NetworkParameters params;
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
        return args[++i];
      };
      if (a == "--group")
        group_args.push_back(value());
      else if (a == "--remove")
        removed.insert(value());
      else if (a == "--written-oh")
        params.written_oh = std::stod(value());
      else if (a == "--context-rounds")
        params.context_rounds = std::stoi(value());
      else if (a == "--json")
        json_paths.push_back(value());
      else
        files.push_back(a);
    }
    if (files.size() != 2 || group_args.empty()) {
      std::cerr << "usage: network_place IN.cif OUT.cif --group LABEL:water|hydroxyl ... [--remove LABEL ...]"
                   " [--written-oh D] [--context-rounds N] [--json OUT.json]\n";
      return 2;
    }
    Crystal crystal = kaprino::read_cif(files[0]);
    std::vector<kaprino::CrystalAtom> kept;
    for (const kaprino::CrystalAtom& atom : crystal.atoms)
      if (!removed.count(atom.label)) kept.push_back(atom);
    crystal.atoms = kept;
    std::vector<kaprino::Group> groups;
    for (const std::string& g : group_args) {
      const size_t colon = g.rfind(':');
      if (colon == std::string::npos) throw std::runtime_error("--group " + g + ": LABEL:water or LABEL:hydroxyl");
      const std::string kind = g.substr(colon + 1);
      if (kind != "water" && kind != "hydroxyl")
        throw std::runtime_error("--group " + g + ": LABEL:water or LABEL:hydroxyl");
      kaprino::Group group;
      group.oxygen = find_label(crystal, g.substr(0, colon));
      group.kind = kind == "water" ? kaprino::GroupKind::water : kaprino::GroupKind::hydroxyl;
      groups.push_back(group);
    }
    const auto start = std::chrono::steady_clock::now();
    const kaprino::NetworkResult result = kaprino::place_network(crystal, groups, params);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    write_structure(crystal, result, files[1]);
    for (const std::string& path : json_paths) {
      std::ofstream os(path);
      os << account(crystal, result, seconds).dump(1) << '\n';
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "network_place: " << e.what() << '\n';
    return 1;
  }
}
