// The text of a structure file and the numbers in it.
#include "formats/structure_text.hpp"

#include <charconv>    // for from_chars
#include <cmath>       // for isfinite
#include <filesystem>  // for is_directory
#include <fstream>

#include "crystal/file_error.hpp"

namespace kaprino {

namespace {
// Far above any real small-molecule structure file (a CIF that carries its
// reflections, as text or as a loop, is a few MB): a file of this size is
// read, placed and written back merged within about a second. The bound
// keeps a wrong file (a diffraction image, a disk dump) from filling the
// memory and the time.
constexpr std::size_t kMaxFileBytes = 64u << 20;

std::string too_large_message() {
  return "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB: kaprino reads structure files of at most " +
         std::to_string(kMaxFileBytes >> 20) + " MB";
}
}  // namespace

std::string read_structure_text(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw FileError(path, 0, "cannot be opened: it is a directory");
  if (!std::filesystem::exists(path, ec) && !ec) throw FileError(path, 0, "the file does not exist");
  const auto too_large = [&] { return FileError(path, 0, too_large_message()); };
  // The size of a regular file is known before a byte is read; a pipe or
  // device is bounded while it is read.
  const std::uintmax_t size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
  if (!ec && size > kMaxFileBytes) throw too_large();
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError(path, 0, "cannot be opened");
  std::string text;
  if (!ec) text.reserve(static_cast<std::size_t>(size));
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) throw too_large();
  }
  if (in.bad()) throw FileError(path, 0, "cannot be read");
  check_structure_text(text, path);
  return text;
}

void check_structure_text(const std::string& text, const std::string& name) {
  if (text.size() > kMaxFileBytes) throw FileError(name, 0, too_large_message());
  if (text.find_first_not_of(" \t\r\n\f\v") == std::string::npos) throw FileError(name, 0, "the file is empty");
}

std::string_view next_line(std::string_view text, std::size_t& at) {
  std::size_t end = text.find_first_of("\r\n", at);
  if (end == std::string_view::npos) end = text.size();
  const std::string_view line = text.substr(at, end - at);
  if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
  at = end + 1;
  return line;
}

bool read_number(std::string_view text, double& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  // from_chars also takes "inf", "nan" and hexadecimal forms: only digits,
  // a point, a sign and an exponent belong to a number in these files.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace kaprino
