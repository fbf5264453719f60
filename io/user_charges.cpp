// A user's own charges file.
#include "io/user_charges.hpp"

#include <cerrno>    // for errno
#include <cmath>     // for isfinite
#include <cstdlib>   // for strtod
#include <fstream>
#include <map>
#include <sstream>

#include "crystal/file_error.hpp"

namespace kaprino {

namespace {

bool parse_number(const std::string& text, double& value) {
  errno = 0;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && errno == 0 && std::isfinite(value);
}

}  // namespace

UserCharges read_user_charges(const std::string& path, const Crystal& crystal, const std::vector<bool>& used) {
  std::ifstream in(path);
  if (!in) throw FileError(path, 0, "cannot open the charges file");
  std::map<std::string, int> atom_of;
  for (std::size_t i = 0; i < crystal.atoms.size(); ++i) atom_of.emplace(crystal.atoms[i].label, static_cast<int>(i));

  UserCharges out;
  out.atom.assign(crystal.atoms.size(), 0.0);
  out.hydrogen.assign(crystal.atoms.size(), std::nullopt);
  std::vector<int> line_of(crystal.atoms.size(), 0);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.empty()) continue;
    if (f.size() < 2 || f.size() > 3)
      throw FileError(path, number, "expected an atom label and a charge (and a hydrogen charge), found \"" +
                                        line + "\"");
    auto atom = atom_of.find(f[0]);
    if (atom == atom_of.end()) throw FileError(path, number, "no atom of the structure has the label \"" + f[0] + "\"");
    const int i = atom->second;
    if (line_of[i] > 0)
      throw FileError(path, number, "atom " + f[0] + " has a charge already (line " + std::to_string(line_of[i]) + ")");
    double value = 0.0;
    if (!parse_number(f[1], value)) throw FileError(path, number, "bad charge \"" + f[1] + "\" for atom " + f[0]);
    out.atom[i] = value;
    if (f.size() == 3) {
      if (!parse_number(f[2], value))
        throw FileError(path, number, "bad hydrogen charge \"" + f[2] + "\" for atom " + f[0]);
      out.hydrogen[i] = value;
    }
    line_of[i] = number;
  }
  if (in.bad()) throw FileError(path, 0, "cannot read the charges file");
  for (std::size_t i = 0; i < crystal.atoms.size(); ++i)
    if ((used.empty() || used[i]) && line_of[i] == 0)
      throw FileError(path, 0, "no charge for atom " + crystal.atoms[i].label);
  return out;
}

std::vector<double> user_group_charges(const std::string& path, const Crystal& crystal, const UserCharges& charges,
                                       const std::vector<Group>& groups) {
  std::vector<double> out;
  for (const Group& g : groups) {
    const auto& h = charges.hydrogen[g.oxygen];
    if (!h)
      throw FileError(path, 0, "no charge for the hydrogen atoms of group " + crystal.atoms[g.oxygen].label +
                                   ": give it as a third value on its line");
    out.push_back(*h);
  }
  return out;
}

}  // namespace kaprino
