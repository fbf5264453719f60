// Free-format (list-directed) reads.
#include "classic/files/free_format.hpp"

#include <climits>
#include <cmath>
#include <cstdlib>  // for strtof

#include "classic/model/text.hpp"

namespace kaprino {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

}  // namespace

std::optional<int> free_integer(std::string_view token) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  if (i == token.size()) return std::nullopt;
  long long value = 0;
  for (; i < token.size(); ++i) {
    if (!is_digit(token[i])) return std::nullopt;
    value = value * 10 + (token[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<float> free_real(std::string_view token) {
  std::string text;
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) text.push_back(token[i++]);
  int digits = 0;
  bool point = false;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    if (is_digit(c)) {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    text.push_back(c);
  }
  if (digits == 0) return std::nullopt;
  if (i < token.size()) {
    const char letter = token[i];
    if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return std::nullopt;
    text.push_back('e');
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) text.push_back(token[i++]);
    const std::size_t first = i;
    while (i < token.size() && is_digit(token[i])) text.push_back(token[i++]);
    if (i == first || i != token.size()) return std::nullopt;
  }
  const float value = std::strtof(text.c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;
  return value;
}

ReadResult ListRead::start_record(const std::string& expected) {
  if (!file_.next()) return file_.end_of_file(expected);
  pos_ = 0;
  // A free-format record is read whole; one that was cut cannot be.
  if (file_.cut()) {
    return file_.error(expected, "a record longer than " + std::to_string(RecordFile::kLongest) + " characters");
  }
  return std::nullopt;
}

ReadResult ListRead::take(Token& token, const std::string& expected) {
  if (repeats_left_ > 0) {
    --repeats_left_;
    token = repeated_;
    return std::nullopt;
  }
  if (!started_) {
    started_ = true;
    if (auto e = start_record(expected)) return e;
  }
  // Pass over separators up to the next value, through as many records as
  // it takes. One comma may follow each value; a second one would stand
  // for an empty value.
  for (;;) {
    const std::string& r = file_.current();
    while (pos_ < r.size() && is_blank(r[pos_])) ++pos_;
    if (pos_ == r.size()) {
      if (auto e = start_record(expected)) return e;
      continue;
    }
    if (r[pos_] == ',') {
      if (!comma_allowed_) return file_.error(expected, "an empty value");
      comma_allowed_ = false;
      ++pos_;
      continue;
    }
    if (r[pos_] == '/') return file_.error(expected, quoted("/"));
    break;
  }
  const std::string& r = file_.current();
  const std::size_t start = pos_;

  // A repeat count: digits and an asterisk before the value.
  long long count = 1;
  std::size_t k = pos_;
  while (k < r.size() && is_digit(r[k])) ++k;
  if (k > pos_ && k < r.size() && r[k] == '*') {
    count = 0;
    for (std::size_t j = pos_; j < k; ++j) count = std::min(count * 10 + (r[j] - '0'), LLONG_MAX / 20);
    pos_ = k + 1;
    if (count == 0) {
      return file_.error(expected, quoted(r.substr(start, pos_ - start)));
    }
    if (pos_ == r.size() || ends_value(r[pos_])) return file_.error(expected, "an empty value");
  }

  Token t;
  if (r[pos_] == '\'') {
    t.quoted = true;
    std::size_t j = pos_ + 1;
    bool closed = false;
    while (j < r.size()) {
      if (r[j] == '\'') {
        if (j + 1 < r.size() && r[j + 1] == '\'') {
          t.value.push_back('\'');
          j += 2;
          continue;
        }
        closed = true;
        ++j;
        break;
      }
      t.value.push_back(r[j++]);
    }
    t.written = r.substr(pos_, j - pos_);
    if (!closed)
      return file_.error(expected, "the text " + quoted(r.substr(start)) + " without its closing apostrophe");
    pos_ = j;
  } else {
    std::size_t j = pos_;
    while (j < r.size() && !ends_value(r[j])) ++j;
    t.value = r.substr(pos_, j - pos_);
    t.written = t.value;
    pos_ = j;
  }
  comma_allowed_ = true;
  if (count > 1) {
    repeated_ = t;
    repeats_left_ = count - 1;
  }
  token = std::move(t);
  return std::nullopt;
}

ReadResult ListRead::integer(int& value) {
  static const std::string expected = "an integer";
  Token t;
  if (auto e = take(t, expected)) return e;
  const auto v = t.quoted ? std::nullopt : free_integer(t.value);
  if (!v) return file_.error(expected, quoted(t.written));
  value = *v;
  return std::nullopt;
}

ReadResult ListRead::real(float& value) {
  static const std::string expected = "a real number";
  Token t;
  if (auto e = take(t, expected)) return e;
  const auto v = t.quoted ? std::nullopt : free_real(t.value);
  if (!v) return file_.error(expected, quoted(t.written));
  value = *v;
  return std::nullopt;
}

ReadResult ListRead::text(std::string& value, std::size_t width) {
  Token t;
  if (auto e = take(t, "a text")) return e;
  value = fixed(t.value, width);
  return std::nullopt;
}

ReadResult ListRead::finish(const std::string& expected) {
  if (!started_) {
    started_ = true;
    if (!file_.next()) return file_.end_of_file(expected);
  }
  return std::nullopt;
}

}  // namespace kaprino
