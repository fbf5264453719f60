// Output folder names made from file names.
#include "pipeline/output_names.hpp"

#include <filesystem>
#include <iterator>  // for next
#include <set>

#include <gemmi/util.hpp>  // for to_lower

namespace kaprino {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLongestName = 100;

bool kept(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '+' || c == '.';
}

}  // namespace

std::string safe_output_name(const std::string& stem) {
  std::string name;
  for (char c : stem.substr(0, kLongestName)) name += kept(static_cast<unsigned char>(c)) ? c : '_';
  if (name.find_first_not_of("._") == std::string::npos) return "structure";
  if (name[0] == '.' || name[0] == '-') name[0] = '_';
  return name;
}

std::vector<std::string> output_names(const std::vector<std::string>& files, std::vector<std::string>& notes) {
  std::vector<std::string> names;
  std::set<std::string> used;  // in lower case: some file systems ignore case
  notes.assign(files.size(), "");
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string stem = fs::path(files[i]).stem().string();
    const std::string base = safe_output_name(stem);
    std::string n = base;
    for (int k = 2; used.count(gemmi::to_lower(n)); ++k) n = base + "-" + std::to_string(k);
    used.insert(gemmi::to_lower(n));
    names.push_back(n);
    if (base != stem)
      notes[i] = "outputs named " + n + ": the file name " + terminal_text(stem) + " cannot name a folder";
    else if (n != base)
      notes[i] = "outputs named " + n + ": an earlier structure has the name " + base;
  }
  return names;
}

bool lies_inside(const std::string& folder, const std::string& path) {
  std::error_code ec;
  const fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) return false;
  const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return false;
  auto fi = f.begin(), pi = p.begin();
  for (; fi != f.end(); ++fi, ++pi) {
    if (fi->empty() && std::next(fi) == f.end()) break;  // a trailing separator
    if (pi == p.end() || *fi != *pi) return false;
  }
  return pi != p.end() && !pi->empty();
}

std::string terminal_text(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace kaprino
