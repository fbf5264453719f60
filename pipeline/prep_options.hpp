// The settings of preparing a structure for the classic runs, as the user
// gives them on the command line; the defaults are the program's.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kaprino {

struct PrepOptions {
  std::string input;                // CIF or SHELX .res/.ins
  std::string block;                // CIF data block; empty: the first with atoms
  std::string out_dir = "prep";     // where the run folders go
  std::vector<std::string> groups;  // oxygen labels chosen by hand; empty: found automatically
  bool hydroxyl_only = false;
  bool water_only = false;
  std::map<std::string, double> metal_charges;  // element symbol -> formal charge, overriding the table
  std::string charges_file;                     // the user's own charges (label and charge per line)
  double hbfac = 8.0;                           // Coulomb enhancement of the run
  double charge_scale = 1.5;                    // scale of non-metal and added-H charges
  std::optional<double> doh;                    // O-H distance; default 0.84 A (X-ray) or 0.97 A (neutron)
};

// The metal charges as the command line gives them, "Na=1", "Na 1" or "Na,1"
// split into items ("Na=1,K=1" is two), added to `charges`. Throws
// std::invalid_argument naming the item that is not an element and a number.
void add_metal_charges(const std::vector<std::string>& items, std::map<std::string, double>& charges);

}  // namespace kaprino
