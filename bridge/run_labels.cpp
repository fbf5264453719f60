// Labels for the classic run.
#include "bridge/run_labels.hpp"

#include <cctype>  // for isupper, isalnum
#include <set>
#include <stdexcept>

#include <gemmi/util.hpp>  // for to_upper

namespace kaprino {

namespace {

// Deuterium is hydrogen to the run.
std::string element_code(gemmi::Element el) { return el == gemmi::El::D ? "H" : gemmi::to_upper(el.name()); }

bool plain_label(const std::string& s) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::string species_of_run_label(const std::string& label) {
  if (label.empty()) return "";
  std::string sp(1, label[0]);
  if (label.size() > 1 && std::isupper(static_cast<unsigned char>(label[1]))) sp += label[1];
  return sp;
}

std::vector<std::string> run_hydrogen_labels(const std::string& oxygen, bool water) {
  const std::string four = oxygen.substr(0, 4);
  if (water) return {"H1" + four, "H2" + four};
  return {"H " + four};
}

std::vector<std::string> make_run_labels(const std::vector<LabelRequest>& atoms) {
  std::vector<std::string> run(atoms.size());
  std::set<std::string> taken;        // run labels given so far
  std::set<std::string> group_heads;  // first four characters of group oxygens
  std::set<std::string> hydrogens;    // labels the run will give the new hydrogens
  std::set<std::string> originals;    // the user's labels, upper case: a new name avoids them
  for (const auto& a : atoms) originals.insert(gemmi::to_upper(a.original));

  auto usable = [&](const std::string& label, const LabelRequest& a) {
    if (!plain_label(label) || taken.count(label) || hydrogens.count(label)) return false;
    if (species_of_run_label(label) != element_code(a.element)) return false;
    if (a.group) {
      if (group_heads.count(label.substr(0, 4))) return false;
      for (const auto& h : run_hydrogen_labels(label, a.water))
        if (taken.count(h)) return false;
    }
    return true;
  };
  auto take = [&](std::size_t i, const std::string& label) {
    run[i] = label;
    taken.insert(label);
    if (atoms[i].group) {
      group_heads.insert(label.substr(0, 4));
      for (const auto& h : run_hydrogen_labels(label, atoms[i].water)) hydrogens.insert(h);
    }
  };

  // Group oxygens first, so that their hydrogen labels are reserved before
  // the other atoms are named.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      if (atoms[i].group != (pass == 0)) continue;
      const std::string kept = gemmi::to_upper(atoms[i].original);
      if (usable(kept, atoms[i])) {
        take(i, kept);
        continue;
      }
      const std::string el = element_code(atoms[i].element);
      for (long n = 1;; ++n) {
        const std::string candidate = el + std::to_string(n);
        if (candidate.size() > 6) throw std::length_error("more " + el + " atoms than six-character labels can name");
        if (!originals.count(candidate) && usable(candidate, atoms[i])) {
          take(i, candidate);
          break;
        }
      }
    }
  }
  return run;
}

}  // namespace kaprino
