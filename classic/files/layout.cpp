// Atom entries read by a layout in Fortran format notation.
#include "classic/files/layout.hpp"

#include <algorithm>
#include <climits>

#include "classic/files/numeric_field.hpp"

namespace kaprino {

namespace {

// Column and record counts are held below this bound: no file comes near
// it, and repeated groups with huge counts cannot overflow.
constexpr long long kBig = 1000000000000000LL;

long long add(long long a, long long b) { return std::min(a + b, kBig); }
long long times(long long a, long long b) {
  if (a == 0 || b == 0) return 0;
  return a > kBig / b ? kBig : std::min(a * b, kBig);
}

// One descriptor of the layout, or a repeated group of them.
struct Item {
  enum Kind { Skip, Slash, Data, Group } kind = Skip;
  long long repeat = 1;
  long long width = 0;  // columns of nX and of a field
  int decimals = 0;
  char letter = 'A';
  std::vector<Item> items;  // of a group
};

// Reads the descriptor list of a layout text. Blanks are not significant
// and letters may be lower case, as in Fortran formats.
class Parser {
 public:
  explicit Parser(std::string_view text) {
    for (char c : text) {
      if (c == ' ' || c == '\t') continue;
      s_.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
  }

  bool parse(std::vector<Item>& top) {
    if (peek() != '(') return false;
    ++i_;
    if (!parse_list(top, 0)) return false;
    ++i_;  // the closing parenthesis; what follows it is not read
    return true;
  }

 private:
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  static bool digit(char c) { return c >= '0' && c <= '9'; }

  bool number(long long& n) {
    if (!digit(peek())) return false;
    n = 0;
    while (digit(peek())) {
      n = n * 10 + (s_[i_++] - '0');
      if (n > INT_MAX) return false;
    }
    return true;
  }

  // Items separated by commas; a slash needs no comma on either side.
  // Ends before the closing parenthesis.
  bool parse_list(std::vector<Item>& items, int depth) {
    if (depth > 100 || peek() == ')') return false;
    for (;;) {
      if (peek() == '/') {
        Item slash;
        slash.kind = Item::Slash;
        items.push_back(slash);
        ++i_;
        if (peek() == ')') return true;
        if (peek() == ',') ++i_;
        continue;
      }
      Item item;
      if (!parse_item(item, depth)) return false;
      items.push_back(std::move(item));
      if (peek() == ')') return true;
      if (peek() == ',') {
        ++i_;
        continue;
      }
      if (peek() != '/') return false;
    }
  }

  bool parse_item(Item& item, int depth) {
    long long r = 0;
    const bool counted = digit(peek());
    if (counted && (!number(r) || r == 0)) return false;
    const char c = peek();
    ++i_;
    switch (c) {
      case 'X':
        if (!counted) return false;
        item.kind = Item::Skip;
        item.width = r;
        return true;
      case 'A':
        item.kind = Item::Data;
        item.letter = 'A';
        item.repeat = counted ? r : 1;
        item.width = 1;  // A alone takes the length of the value: one character
        if (digit(peek()) && (!number(item.width) || item.width == 0)) return false;
        return true;
      case 'F':
      case 'E':
      case 'D':
      case 'G': {
        item.kind = Item::Data;
        item.letter = c;
        item.repeat = counted ? r : 1;
        long long d = 0;
        if (!number(item.width) || item.width == 0 || peek() != '.') return false;
        ++i_;
        if (!number(d)) return false;
        item.decimals = static_cast<int>(d);
        return true;
      }
      case 'I':
        item.kind = Item::Data;
        item.letter = 'I';
        item.repeat = counted ? r : 1;
        return number(item.width) && item.width > 0;
      case '(':
        item.kind = Item::Group;
        item.repeat = counted ? r : 1;
        if (!parse_list(item.items, depth + 1)) return false;
        ++i_;
        return true;
      default: return false;
    }
  }

  std::string s_;
  std::size_t i_ = 0;
};

bool has_data(const std::vector<Item>& items) {
  for (const Item& item : items) {
    if (item.kind == Item::Data) return true;
    if (item.kind == Item::Group && has_data(item.items)) return true;
  }
  return false;
}

// What a part of the layout without fields does: pass over `first`
// columns, then `records` records, then `last` columns. Without records,
// `first` is all it does.
struct Effect {
  long long first = 0;
  long long records = 0;
  long long last = 0;
};

Effect then(const Effect& a, const Effect& b) {
  if (a.records == 0) return {add(a.first, b.first), b.records, b.last};
  if (b.records == 0) return {a.first, a.records, add(a.last, b.first)};
  return {a.first, add(a.records, b.records), b.last};
}

Effect repeated(const Effect& e, long long r) {
  if (e.records == 0) return {times(e.first, r), 0, 0};
  // Each repetition after the first starts behind a record end, so only
  // the columns before the first record end and after the last one count.
  return {e.first, times(e.records, r), e.last};
}

Effect effect_of(const std::vector<Item>& items) {
  Effect total;
  for (const Item& item : items) {
    if (item.kind == Item::Skip) total = then(total, {item.width, 0, 0});
    if (item.kind == Item::Slash) total = then(total, {0, 1, 0});
    if (item.kind == Item::Group) total = then(total, repeated(effect_of(item.items), item.repeat));
  }
  return total;
}

// Walks the descriptors as Fortran format control does for a read of the
// entry's values, writing down the steps.
class Walk {
 public:
  explicit Walk(const std::vector<EntrySlot>& values) : values_(values) {}

  bool run_entry(const std::vector<Item>& top) {
    run(top);
    // Format reversion: with values left at the end of the layout, a new
    // record is begun and the layout is taken up again at its last
    // top-level group (the whole layout when it has none).
    std::size_t from = 0;
    for (std::size_t j = 0; j < top.size(); ++j) {
      if (top[j].kind == Item::Group) from = j;
    }
    const std::vector<Item> again(top.begin() + static_cast<std::ptrdiff_t>(from), top.end());
    while (!bad_ && k_ < values_.size()) {
      if (!has_data(again)) return false;  // it would never take a value
      records(1);
      run(again);
    }
    return !bad_;
  }

  AtomLayout layout() const { return AtomLayout{steps_}; }

 private:
  bool done() const { return k_ >= values_.size(); }

  void columns(long long n) {
    // After the last value only record ends still matter.
    if (done() || n == 0) return;
    merge_step(LayoutStep::Skip, n);
  }

  void records(long long n) {
    if (n == 0) return;
    if (!steps_.empty() && steps_.back().kind == LayoutStep::Skip) steps_.pop_back();  // wiped out by the record end
    merge_step(LayoutStep::NextRecord, n);
  }

  // Adds n to a step of the same kind just before, or appends a new step.
  void merge_step(LayoutStep::Kind kind, long long n) {
    if (!steps_.empty() && steps_.back().kind == kind) {
      steps_.back().count = add(steps_.back().count, n);
    } else {
      LayoutStep s;
      s.kind = kind;
      s.count = n;
      steps_.push_back(s);
    }
  }

  void field(const Item& item) {
    const EntrySlot& slot = values_[k_++];
    const bool numeric = item.letter != 'A';
    if ((slot.kind == EntryValue::LabelChar && numeric) || (slot.kind == EntryValue::Coordinate && !numeric)) {
      bad_ = true;
      return;
    }
    LayoutStep s;
    s.kind = LayoutStep::Field;
    s.count = item.width;
    s.letter = item.letter;
    s.decimals = item.decimals;
    s.slot = slot;
    steps_.push_back(s);
  }

  // True when the walk has stopped: at a field after the last value, or
  // at a pairing that cannot be read.
  bool run(const std::vector<Item>& items) {
    for (const Item& item : items) {
      switch (item.kind) {
        case Item::Skip: columns(item.width); break;
        case Item::Slash: records(1); break;
        case Item::Data:
          for (long long rep = 0; rep < item.repeat; ++rep) {
            if (done()) return true;
            field(item);
            if (bad_) return true;
          }
          break;
        case Item::Group:
          if (!has_data(item.items)) {
            // Repeated without reading anything: its record ends count.
            const Effect e = repeated(effect_of(item.items), item.repeat);
            columns(e.first);
            records(e.records);
            if (e.records > 0) columns(e.last);
          } else {
            // Every repetition takes a value or stops the walk.
            for (long long rep = 0; rep < item.repeat; ++rep) {
              if (run(item.items)) return true;
            }
          }
          break;
      }
    }
    return false;
  }

  const std::vector<EntrySlot>& values_;
  std::size_t k_ = 0;
  bool bad_ = false;
  std::vector<LayoutStep> steps_;
};

}  // namespace

std::vector<EntrySlot> entry_values(int selector, int extended) {
  std::vector<EntrySlot> v;
  for (int c = 0; c < 6; ++c) v.push_back({EntryValue::LabelChar, c});
  const EntrySlot ignored{EntryValue::Ignored, 0};
  int further = 15;
  if (selector == 3) {
    // x, y, z each followed by a value that is not used
    for (int c = 0; c < 3; ++c) {
      v.push_back({EntryValue::Coordinate, c});
      v.push_back(ignored);
    }
    further = extended != 0 ? 12 : 0;
  } else {
    for (int c = 0; c < 3; ++c) v.push_back({EntryValue::Coordinate, c});
    if ((selector == 1 || selector == 2) && extended == 0) further = 3;
  }
  for (int i = 0; i < further; ++i) v.push_back(ignored);
  return v;
}

std::vector<EntrySlot> fixed_entry_values() {
  std::vector<EntrySlot> v;
  for (int c = 0; c < 6; ++c) v.push_back({EntryValue::LabelChar, c});
  for (int c = 0; c < 3; ++c) v.push_back({EntryValue::Coordinate, c});
  return v;
}

std::optional<AtomLayout> compile_layout(std::string_view text, const std::vector<EntrySlot>& values) {
  std::vector<Item> top;
  Parser parser(text);
  if (!parser.parse(top)) return std::nullopt;
  Walk walk(values);
  if (!walk.run_entry(top)) return std::nullopt;
  return walk.layout();
}

ReadResult read_entry(RecordFile& file, const AtomLayout& layout, AtomEntry& entry) {
  if (auto e = next_record(file, "an atom entry")) return e;
  long long pos = 0;  // columns of the current record already passed
  for (const LayoutStep& step : layout.steps) {
    if (step.kind == LayoutStep::Skip) {
      pos = add(pos, step.count);
      continue;
    }
    if (step.kind == LayoutStep::NextRecord) {
      for (long long r = 0; r < step.count; ++r) {
        if (auto e = next_record(file, "a further record of an atom entry")) return e;
      }
      pos = 0;
      continue;
    }
    // A field: only the columns that the record holds are looked at; the
    // rest of the field reads as blanks.
    const std::string& record = file.current();
    const long long size = static_cast<long long>(record.size());
    const long long end = add(pos, step.count);
    const bool numeric = step.slot.kind == EntryValue::Coordinate;
    if (file.cut() && end > size && step.slot.kind != EntryValue::Ignored) {
      return file.error(numeric ? "a number" : "a label character",
                        "a record longer than " + std::to_string(RecordFile::kLongest) + " characters");
    }
    const std::string_view part =
        pos < size ? std::string_view(record).substr(static_cast<std::size_t>(pos),
                                                     static_cast<std::size_t>(std::min(end, size) - pos))
                   : std::string_view();
    if (step.slot.kind == EntryValue::LabelChar) {
      // A text field wider than the one character it fills gives the
      // character of its last column, as Fortran does.
      entry.label[static_cast<std::size_t>(step.slot.index)] =
          end - 1 < size ? record[static_cast<std::size_t>(end - 1)] : ' ';
    } else if (numeric) {
      float value = 0.0f;
      if (step.letter == 'I') {
        const auto v = read_integer_field(part);
        if (!v) return file.error("an integer", quoted(field_text(part)));
        value = static_cast<float>(*v);
      } else {
        const auto v = read_real_field(part, step.decimals);
        if (!v) return file.error("a real number", quoted(field_text(part)));
        value = *v;
      }
      entry.xf[static_cast<std::size_t>(step.slot.index)] = value;
    }
    pos = end;
  }
  return std::nullopt;
}

}  // namespace kaprino
