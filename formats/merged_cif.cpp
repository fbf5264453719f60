// The merged CIF through gemmi's document model: the file is parsed, rows are
// added to the atom-site and hydrogen-bond loops of one block, and the
// document is written out again with everything else as it was read.
#include "formats/merged_cif.hpp"

#include <algorithm>  // for any_of
#include <cstdio>     // for snprintf
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <gemmi/cif.hpp>   // for read_memory, Document, Block, Loop
#include <gemmi/util.hpp>  // for to_lower

#include "crystal/file_error.hpp"
#include "crystal/site_multiplicity.hpp"
#include "formats/cif_document.hpp"  // for parse_cif, write_cif, atom_site_block
#include "formats/output_file.hpp"   // for write_file_atomically

namespace kaprino {

namespace {

namespace cif = gemmi::cif;

constexpr double kPi = 3.14159265358979323846;

bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// A number with a fixed count of decimals, never "-0.000".
std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError(path, 0, "cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw FileError(path, 0, "cannot be read");
  return text.str();
}

// The comment and blank lines that head the file (provenance, the CIF version
// line): gemmi's parser passes over comments, so they are copied as text.
std::string heading_comments(const std::string& text) {
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t eol = text.find('\n', end);
    std::size_t next = eol == std::string::npos ? text.size() : eol + 1;
    std::size_t first = text.find_first_not_of(" \t\r", end);
    if (first < next && first != eol && text[first] != '#') break;
    end = next;
  }
  std::string head = text.substr(0, end);
  if (!head.empty() && head.back() != '\n') head += '\n';
  return head;
}

// Whether a tag belongs to the category of `prefix` (and not to the one of
// `other`, a longer prefix of a category of its own, such as the anisotropic
// displacement parameters under _atom_site_aniso_).
bool in_category(const std::string& tag, const std::string& prefix, const std::string& other) {
  const std::string t = gemmi::to_lower(tag);
  return starts_with(t, prefix) && (other.empty() || !starts_with(t, other));
}

// Whether the block holds `tag` anywhere, as a single item or a loop column.
bool block_has_tag(const cif::Block& block, const std::string& tag) {
  const std::string t = gemmi::to_lower(tag);
  for (const cif::Item& item : block.items) {
    if (item.type == cif::ItemType::Pair && gemmi::to_lower(item.pair[0]) == t) return true;
    if (item.type == cif::ItemType::Loop && item.loop.find_tag_lc(t) >= 0) return true;
  }
  return false;
}

// The loop of a category: the one holding `key_tag`, or with an empty key
// any loop of the category. A category written as single items (one row)
// is made a loop in the place of its first item when its items include the
// key. Null when the block has none.
cif::Loop* category_loop(cif::Block& block, const std::string& prefix, const std::string& other,
                         const std::string& key_tag) {
  for (cif::Item& item : block.items) {
    if (item.type != cif::ItemType::Loop) continue;
    if (!key_tag.empty() ? item.loop.find_tag(key_tag) >= 0
                         : std::any_of(item.loop.tags.begin(), item.loop.tags.end(),
                                       [&](const std::string& t) { return in_category(t, prefix, other); }))
      return &item.loop;
  }
  std::vector<cif::Item*> pairs;
  cif::Loop loop;
  for (cif::Item& item : block.items) {
    if (item.type != cif::ItemType::Pair || !in_category(item.pair[0], prefix, other)) continue;
    loop.tags.push_back(item.pair[0]);
    loop.values.push_back(item.pair[1]);
    pairs.push_back(&item);
  }
  if (pairs.empty() || (!key_tag.empty() && loop.find_tag(key_tag) < 0)) return nullptr;
  for (std::size_t i = 1; i < pairs.size(); ++i) pairs[i]->erase();
  cif::Item* first = pairs.front();
  cif::Item made{cif::LoopArg{}};
  made.loop = std::move(loop);
  made.line_number = first->line_number;
  first->set_value(std::move(made));
  return &first->loop;
}

// A new column at the end of a loop, `fill` in the rows it already has.
void add_column(cif::Loop& loop, const std::string& tag, const std::string& fill) {
  const std::size_t width = loop.tags.size(), rows = loop.length();
  std::vector<std::string> values;
  values.reserve(rows * (width + 1));
  for (std::size_t r = 0; r < rows; ++r) {
    values.insert(values.end(), loop.values.begin() + r * width, loop.values.begin() + (r + 1) * width);
    values.push_back(fill);
  }
  loop.tags.push_back(tag);
  loop.values = std::move(values);
}

// A numeric value without its standard uncertainty: "0.512(4)" -> "0.512".
std::string without_su(const std::string& value) { return value.substr(0, value.find('(')); }

// The value a column of the atom-site loop takes for a new hydrogen.
// `parent` is the row of its oxygen. Unknown values are '?'; a standard
// uncertainty is inapplicable ('.') to a calculated position.
std::string atom_site_value(const std::string& tag, const PlacedHydrogen& h, const gemmi::Fractional& frac,
                            const Crystal& crystal, const cif::Loop& loop, std::size_t parent, bool u_written) {
  const std::string t = gemmi::to_lower(tag).substr(std::string("_atom_site_").size());
  auto parent_value = [&](const char* name) -> std::string {
    const int col = loop.find_tag(std::string("_atom_site_") + name);
    return col < 0 ? std::string("?") : loop.val(parent, col);
  };
  if (t == "label") return cif::quote(h.label);
  if (t == "type_symbol") return "H";
  if (t == "fract_x") return fixed(frac.x, 5);
  if (t == "fract_y") return fixed(frac.y, 5);
  if (t == "fract_z") return fixed(frac.z, 5);
  if (t == "u_iso_or_equiv") return fixed(h.u_iso, 4);
  if (t == "b_iso_or_equiv") return fixed(8 * kPi * kPi * h.u_iso, 3);
  if (t == "adp_type" || t == "thermal_displace_type") return u_written ? "Uiso" : "Biso";
  if (t == "calc_flag") return "calc";
  if (t == "attached_hydrogens") return "0";
  if (t == "symmetry_multiplicity") return std::to_string(site_multiplicity(crystal, frac));
  if (t == "site_symmetry_order") return std::to_string(site_symmetry_order(crystal, frac));
  // A hydrogen shares the occupancy and the disorder of its oxygen.
  if (t == "occupancy") {
    const std::string occ = without_su(parent_value("occupancy"));
    return occ.empty() || cif::is_null(occ) ? "1" : occ;
  }
  if (t == "disorder_assembly" || t == "disorder_group") return parent_value(t.c_str());
  if (t.size() > 3 && (t.compare(t.size() - 3, 3, "_su") == 0 || t.compare(t.size() - 4, 4, "_esd") == 0)) return ".";
  return "?";
}

// A column the new rows need, added unless the block already holds its tag:
// in the loop, or as a stray single item outside it, which a second
// definition would make a file no CIF reader takes.
bool add_needed_column(const cif::Block& block, cif::Loop& loop, const std::string& tag,
                       std::vector<std::string>& notes) {
  if (loop.find_tag(tag) >= 0) return true;
  if (block_has_tag(block, tag)) {
    notes.push_back("the file holds " + tag +
                    " as a single item outside the atom-site loop: the new hydrogens "
                    "are written without it");
    return false;
  }
  add_column(loop, tag, "?");
  return true;
}

void add_atom_sites(const cif::Block& block, cif::Loop& loop, const std::vector<const PlacedHydrogen*>& hydrogens,
                    Method method, const Crystal& crystal, const std::string& path, std::vector<std::string>& notes) {
  const int label_col = loop.find_tag("_atom_site_label");
  if (label_col < 0) throw FileError(path, 0, "its atom-site loop has no _atom_site_label");
  const bool has_u = loop.find_tag("_atom_site_U_iso_or_equiv") >= 0;
  const bool has_b = loop.find_tag("_atom_site_B_iso_or_equiv") >= 0;
  if (!has_u && !has_b) add_needed_column(block, loop, "_atom_site_U_iso_or_equiv", notes);
  if (loop.find_tag("_atom_site_adp_type") < 0 && loop.find_tag("_atom_site_thermal_displace_type") < 0 &&
      !block_has_tag(block, "_atom_site_thermal_displace_type"))
    add_needed_column(block, loop, "_atom_site_adp_type", notes);
  add_needed_column(block, loop, "_atom_site_calc_flag", notes);
  const bool u_written = has_u || !has_b;

  const std::size_t width = loop.width(), rows = loop.length();
  auto parent_row = [&](const std::string& oxygen) {
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t r = 0; r < rows; ++r) {
        const std::string label = cif::as_string(loop.val(r, label_col));
        if (pass == 0 ? label == oxygen : gemmi::to_lower(label) == gemmi::to_lower(oxygen)) return r;
      }
    throw FileError(path, 0,
                    "the oxygen " + kaprino::quoted(oxygen) + " of a placed hydrogen is not in the atom-site loop");
  };
  std::multimap<std::size_t, std::vector<std::string>> added;  // by the row of the oxygen, in order
  for (const PlacedHydrogen* h : hydrogens) {
    const std::size_t parent = parent_row(h->oxygen);
    std::vector<std::string> row;
    for (const std::string& tag : loop.tags)
      row.push_back(atom_site_value(tag, *h, h->position(method).frac, crystal, loop, parent, u_written));
    added.emplace(parent, std::move(row));
  }
  std::vector<std::string> values;
  values.reserve(loop.values.size() + added.size() * width);
  for (std::size_t r = 0; r < rows; ++r) {
    values.insert(values.end(), loop.values.begin() + r * width, loop.values.begin() + (r + 1) * width);
    auto range = added.equal_range(r);
    for (auto it = range.first; it != range.second; ++it)
      values.insert(values.end(), it->second.begin(), it->second.end());
  }
  loop.values = std::move(values);
}

const char* const kHbondTags[] = {"_geom_hbond_atom_site_label_D", "_geom_hbond_atom_site_label_H",
                                  "_geom_hbond_atom_site_label_A", "_geom_hbond_distance_DH",
                                  "_geom_hbond_distance_HA",       "_geom_hbond_distance_DA",
                                  "_geom_hbond_angle_DHA",         "_geom_hbond_site_symmetry_A"};

// A symmetry code as CIF files write it: "." for the identity, n_klm bare.
std::string symmetry_code(const std::string& code) {
  if (code.empty() || code == ".") return ".";
  if (code.find_first_not_of("0123456789_") == std::string::npos && code.front() != '_') return code;
  return cif::quote(code);
}

// The value a column of the hydrogen-bond loop takes for D-H...A. The donor
// and the hydrogen are in the asymmetric unit ('.': the identity).
std::string hbond_value(const std::string& tag, const PlacedHydrogen& h, const HBondGeometry& g) {
  const std::string t = gemmi::to_lower(tag).substr(std::string("_geom_hbond_").size());
  if (t == "atom_site_label_d") return cif::quote(h.oxygen);
  if (t == "atom_site_label_h") return cif::quote(h.label);
  if (t == "atom_site_label_a") return cif::quote(g.acceptor);
  if (t == "distance_dh") return fixed(g.dh, 2);
  if (t == "distance_ha") return fixed(g.ha, 2);
  if (t == "distance_da") return fixed(g.da, 3);
  if (t == "angle_dha") return fixed(g.dha, 1);
  if (t == "site_symmetry_a") return symmetry_code(g.symmetry);
  if (t == "site_symmetry_d" || t == "site_symmetry_h") return ".";
  return "?";
}

void add_hbonds(cif::Block& block, const std::vector<const PlacedHydrogen*>& hydrogens, Method method,
                std::vector<std::string>& notes) {
  std::vector<const PlacedHydrogen*> donors;
  for (const PlacedHydrogen* h : hydrogens)
    if (h->position(method).hbond.found) donors.push_back(h);
  if (donors.empty()) return;
  cif::Loop* loop = category_loop(block, "_geom_hbond_", "", "");
  if (!loop) {
    block.items.emplace_back(cif::LoopArg{});
    loop = &block.items.back().loop;
    for (const char* tag : kHbondTags) loop->tags.push_back(tag);
  }
  for (const char* tag : kHbondTags) {
    if (loop->find_tag(tag) >= 0) continue;
    if (block_has_tag(block, tag)) {
      // Rows of a loop beside a stray item of the same name cannot be told
      // apart from it: the table is left as it is.
      notes.push_back(std::string("the file holds ") + tag +
                      " outside its hydrogen-bond loop: the new hydrogen "
                      "bonds are not added to it");
      return;
    }
    // An omitted site symmetry is the identity.
    add_column(*loop, tag, std::string(tag) == "_geom_hbond_site_symmetry_A" ? "." : "?");
  }
  for (const PlacedHydrogen* h : donors)
    for (const std::string& tag : loop->tags) loop->values.push_back(hbond_value(tag, *h, h->position(method).hbond));
}

}  // namespace

std::vector<std::string> write_merged_cif(const std::string& input_cif, const std::string& block_name,
                                          const Crystal& crystal, const StructureResult& result,
                                          const std::string& out_path) {
  std::vector<std::string> notes;
  write_file_atomically(out_path, merged_cif(read_text(input_cif), input_cif, block_name, crystal, result, notes));
  return notes;
}

std::string merged_cif(const std::string& text, const std::string& input_cif, const std::string& block_name,
                       const Crystal& crystal, const StructureResult& result, std::vector<std::string>& notes) {
  cif::Document doc = parse_cif(text, input_cif);
  return merged_cif(doc, text, input_cif, block_name, crystal, result, notes);
}

std::string merged_cif(cif::Document& doc, const std::string& text, const std::string& input_cif,
                       const std::string& block_name, const Crystal& crystal, const StructureResult& result,
                       std::vector<std::string>& notes) {
  cif::Block& block = atom_site_block(doc, block_name, input_cif);

  std::vector<const PlacedHydrogen*> hydrogens;
  for (const PlacedHydrogen& h : result.hydrogens)
    if (h.written && h.position(result.method).placed) hydrogens.push_back(&h);

  cif::Loop* atoms = category_loop(block, "_atom_site_", "_atom_site_aniso_", "_atom_site_fract_x");
  if (!atoms) throw FileError(input_cif, 0, "data block " + kaprino::quoted(block.name) + " has no atom sites");
  if (!hydrogens.empty()) {
    add_atom_sites(block, *atoms, hydrogens, result.method, crystal, input_cif, notes);
    add_hbonds(block, hydrogens, result.method, notes);
  }

  std::string out = heading_comments(text);
  out.reserve(text.size() + (64 << 10));
  write_cif(out, doc, text);
  return out;
}

}  // namespace kaprino
