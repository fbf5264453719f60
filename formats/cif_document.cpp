// CIF documents and the block that holds the structure.
#include "formats/cif_document.hpp"

#include <sstream>
#include <stdexcept>  // for logic_error
#include <string_view>
#include <vector>

#include <gemmi/cif.hpp>     // for rules, Action, Errors
#include <gemmi/to_cif.hpp>  // for write_out_item
#include <gemmi/util.hpp>    // for to_lower, istarts_with

#include "classic/model/text.hpp"  // for quoted
#include "crystal/file_error.hpp"

namespace kaprino {

namespace cif = gemmi::cif;

namespace {

bool has_atom_sites(cif::Block& block) {
  return block.find_values("_atom_site_label").item() != nullptr ||
         block.find_values("_atom_site_fract_x").item() != nullptr;
}

// The categories kaprino reads or adds rows to: their tables are always
// taken apart into values.
bool read_by_kaprino(const std::string& tag) {
  for (const char* prefix : {"_atom_site_", "_space_group_symop_", "_symmetry_equiv_", "_geom_hbond_"})
    if (gemmi::istarts_with(tag, prefix)) return true;
  return false;
}

// gemmi's document under construction, with what the bounded parse counts.
struct BoundedDocument : cif::Document {
  BoundedDocument(const char* text_, const CifLimits& limits_) : text(text_), limits(limits_) {}

  // A table kept as its text: the loop item at `item` of block `block`, its
  // values the text from `begin` to `end`.
  struct TextTable {
    std::size_t block, item, begin, end;
  };

  const char* text;
  CifLimits limits;
  std::size_t entries = 0;
  std::vector<TextTable> text_tables;
  // the loop being read
  std::size_t loop_values = 0;
  bool loop_may_be_text = false, loop_as_text = false;
  const char* first_value = nullptr;
  const char* values_end = nullptr;

  template <typename Input>
  void count(const Input& in, std::size_t n) {
    entries += n;
    if (entries > limits.entries)
      throw FileError(source, static_cast<int>(in.position().line),
                      "more than " + std::to_string(limits.entries) + " data items and values, tables of more than " +
                          std::to_string(limits.table_as_text) + " values aside: too many for a structure file");
  }
};

constexpr std::size_t kItemWeight = 5;

// gemmi's own actions, counted; the values of a large table are not kept.
template <typename Rule>
struct BoundedAction : cif::Action<Rule> {};

template <typename Rule, std::size_t weight>
struct Counted {
  template <typename Input>
  static void apply(const Input& in, BoundedDocument& doc) {
    cif::Action<Rule>::apply(in, doc);
    doc.count(in, weight);
  }
};

template <>
struct BoundedAction<cif::rules::datablockname> : Counted<cif::rules::datablockname, kItemWeight> {};
template <>
struct BoundedAction<cif::rules::str_global> : Counted<cif::rules::str_global, kItemWeight> {};
template <>
struct BoundedAction<cif::rules::framename> : Counted<cif::rules::framename, kItemWeight> {};
template <>
struct BoundedAction<cif::rules::item_tag> : Counted<cif::rules::item_tag, kItemWeight> {};
template <>
struct BoundedAction<cif::rules::item_value> : Counted<cif::rules::item_value, 1> {};
template <>
struct BoundedAction<cif::rules::loop_tag> : Counted<cif::rules::loop_tag, 1> {};

template <>
struct BoundedAction<cif::rules::str_loop> {
  template <typename Input>
  static void apply(const Input& in, BoundedDocument& doc) {
    cif::Action<cif::rules::str_loop>::apply(in, doc);
    doc.count(in, kItemWeight);
    // only a table of a data block (not of a save frame) is kept as text
    doc.loop_may_be_text = !doc.blocks.empty() && doc.items_ == &doc.blocks.back().items;
    doc.loop_as_text = false;
    doc.loop_values = 0;
  }
};

template <>
struct BoundedAction<cif::rules::loop_value> {
  template <typename Input>
  static void apply(const Input& in, BoundedDocument& doc) {
    cif::Loop& loop = doc.items_->back().loop;
    if (++doc.loop_values == 1) {
      doc.first_value = in.begin();
      for (const std::string& tag : loop.tags)
        if (read_by_kaprino(tag)) doc.loop_may_be_text = false;
    }
    doc.values_end = in.end();
    if (doc.loop_as_text) return;
    cif::Action<cif::rules::loop_value>::apply(in, doc);
    if (doc.loop_may_be_text && doc.loop_values > doc.limits.table_as_text && doc.loop_values > loop.tags.size()) {
      doc.entries -= loop.values.size() - 1;
      std::vector<std::string>().swap(loop.values);
      doc.loop_as_text = true;
      return;
    }
    doc.count(in, 1);
  }
};

template <>
struct BoundedAction<cif::rules::loop> {
  template <typename Input>
  static void apply(const Input& in, BoundedDocument& doc) {
    if (!doc.loop_as_text) return cif::Action<cif::rules::loop>::apply(in, doc);
    const cif::Loop& loop = doc.items_->back().loop;
    if (doc.loop_values % loop.tags.size() != 0)
      throw tao::pegtl::parse_error("Wrong number of values in the loop", in);
    doc.text_tables.push_back({doc.blocks.size() - 1, doc.items_->size() - 1,
                               static_cast<std::size_t>(doc.first_value - doc.text),
                               static_cast<std::size_t>(doc.values_end - doc.text)});
    doc.loop_as_text = false;
  }
};

// A table kept as text becomes an item gemmi would write as it is (a comment
// item): its text the table's tags, its name (empty in gemmi's comments)
// where the values lie in the source text, "BEGIN END", copied from there
// by write_cif rather than held twice.
void keep_as_text(BoundedDocument& doc) {
  for (const BoundedDocument::TextTable& t : doc.text_tables) {
    cif::Item& item = doc.blocks[t.block].items[t.item];
    std::string tags = "loop_";
    for (const std::string& tag : item.loop.tags) tags += "\n" + tag;
    const int line = item.line_number;
    item.set_value(cif::Item(cif::CommentArg{std::move(tags)}));
    item.pair[0] = std::to_string(t.begin) + ' ' + std::to_string(t.end);
    item.line_number = line;
  }
}

// The values of a table kept as text, from the source text.
std::string_view table_values(const cif::Item& item, const std::string& text) {
  const std::size_t space = item.pair[0].find(' ');
  if (space == std::string::npos) throw std::logic_error("a comment item without its table's place");
  const std::size_t begin = std::stoul(item.pair[0].substr(0, space)), end = std::stoul(item.pair[0].substr(space + 1));
  if (begin > end || end > text.size())
    throw std::logic_error("a table kept as text written with another text than its own");
  return std::string_view(text).substr(begin, end - begin);
}

// Whether gemmi's writer sets two items apart by a blank line; a table kept
// as text counts as the table it is.
bool set_apart(const cif::Item& a, const cif::Item& b) {
  if (a.type != cif::ItemType::Pair || b.type != cif::ItemType::Pair) return true;
  return cif::should_be_separated_(a, b);
}

}  // namespace

cif::Document parse_cif(const std::string& text, const std::string& path, const CifLimits& limits) {
  try {
    BoundedDocument doc(text.data(), limits);
    doc.source = path;
    tao::pegtl::memory_input<> in(text.data(), text.size(), path);
    tao::pegtl::parse<cif::rules::file, BoundedAction, cif::Errors>(in, doc);
    cif::check_for_missing_values(doc);
    cif::check_for_duplicates(doc);
    keep_as_text(doc);
    return cif::Document(std::move(doc));
  } catch (const FileError&) {
    throw;
  } catch (const tao::pegtl::parse_error& e) {
    const int line = e.positions().empty() ? 0 : static_cast<int>(e.positions().front().line);
    throw FileError(path, line, "not a readable CIF: " + std::string(e.message()));
  } catch (const std::exception& e) {
    // gemmi's own checks write "SOURCE:LINE in data_NAME: what".
    std::string what = e.what();
    int line = 0;
    if (what.compare(0, path.size() + 1, path + ":") == 0) {
      what.erase(0, path.size() + 1);
      std::size_t digits = 0;
      while (digits < what.size() && digits < 9 && what[digits] >= '0' && what[digits] <= '9') ++digits;
      if (digits > 0) line = std::stoi(what.substr(0, digits));
      what.erase(0, digits);
      if (!what.empty() && what[0] == ' ') what.erase(0, 1);
    }
    throw FileError(path, line, "not a readable CIF: " + what);
  }
}

void write_cif(std::string& out, const cif::Document& doc, const std::string& text) {
  // gemmi's write_cif_to_stream, into a string, and for the blank lines
  // around a table kept as text, which gemmi would not set apart as the
  // comment item it is. The tables kept as text are copied straight in.
  std::ostringstream item_text;
  bool first = true;
  for (const cif::Block& block : doc.blocks) {
    if (!first) out += '\n';
    first = false;
    out += "data_" + block.name + '\n';
    const cif::Item* previous = nullptr;
    for (const cif::Item& item : block.items) {
      if (item.type == cif::ItemType::Erased) continue;
      if (previous && set_apart(*previous, item)) out += '\n';
      if (item.type == cif::ItemType::Comment && !item.pair[0].empty()) {
        out += item.pair[1];
        out += '\n';
        out += table_values(item, text);
        out += '\n';
      } else if (item.type == cif::ItemType::Pair && cif::is_text_field(item.pair[1])) {
        // A text field (reflections, as SHELX writes them into a CIF) as
        // gemmi writes it, \r\n read in binary made \n, without a stream.
        out += item.pair[0];
        out += '\n';
        const std::string& value = item.pair[1];
        for (std::size_t pos = 0, end = 0; end != std::string::npos; pos = end + 1) {
          end = value.find("\r\n", pos);
          out.append(value, pos, (end == std::string::npos ? value.size() : end) - pos);
        }
        out += '\n';
      } else {
        item_text.str("");
        cif::write_out_item(item_text, item, cif::Style::Aligned);
        out += item_text.str();
      }
      previous = &item;
    }
  }
}

cif::Block& atom_site_block(cif::Document& doc, const std::string& name, const std::string& path) {
  if (!name.empty()) {
    for (cif::Block& block : doc.blocks)
      if (gemmi::to_lower(block.name) == gemmi::to_lower(name)) {
        if (!has_atom_sites(block))
          throw FileError(path, 0, "data block " + kaprino::quoted(name) + " has no atom sites");
        return block;
      }
    std::string present;
    std::size_t listed = 0;
    for (const cif::Block& block : doc.blocks) {
      if (block.name.empty()) continue;
      if (++listed > 20) {
        present += ", ...";
        break;
      }
      present += (listed > 1 ? ", " : "") + (block.name.size() > 40 ? block.name.substr(0, 40) + "..." : block.name);
    }
    throw FileError(path, 0,
                    "no data block " + kaprino::quoted(name) + (present.empty() ? "" : "; the blocks are " + present));
  }
  for (cif::Block& block : doc.blocks)
    if (has_atom_sites(block)) return block;
  throw FileError(path, 0, doc.blocks.empty() ? "no data block" : "no atom sites in any data block");
}

}  // namespace kaprino
