// What a run records for its caller besides the listing and hatoms.out: per
// hydrogen its starting and refined position and its refinement, and the
// table of hydrogen bonds of the final structure. The values are the run's
// own single-precision numbers, recorded where the listing prints them.
#pragma once

#include <string>
#include <vector>

#include "classic/model/types.hpp"

namespace kaprino {

// One energy profile of a refinement pass: the 73 points of the first scan
// (degrees, kJ/mol above the lowest point, capped at 2000) and the minimum of
// the parabola fitted through its lowest three points.
struct ClassicProfile {
  std::string axis_from, axis_to;  // the bond the hydrogen turns about, run labels
  std::vector<float> angle, energy;
  bool has_minimum = false;  // false when the fit had no vertex
  float Xm = 0.0f, Ym = 0.0f;
};

struct ClassicHydrogen {
  std::string label;  // run label ("H O1", "H1O4")
  bool has_start = false;
  Vec3 start{};  // starting position from the acceptors, fractional
  bool refined = false;
  Vec3 final{};                          // after the refinement, fractional (as in hatoms.out)
  std::vector<ClassicProfile> profiles;  // one per refinement pass
  std::vector<float> turns;              // every turn applied, degrees, in order
};

// A row of the hydrogen-bond table D-H...A.
struct ClassicBond {
  std::string donor, hydrogen, acceptor;  // run labels
  float DH = 0.0f, DA = 0.0f, HA = 0.0f;  // angstrom
  float DHA = 0.0f;                       // degrees
  std::string acceptor_operator;          // as the table prints it ("X,Y,Z-1")
};

struct RunRecord {
  std::vector<ClassicHydrogen> hydrogens;  // in the order they first appear
  std::vector<ClassicBond> hbonds;
  std::string stop_message;  // after a stop: the listing's last words

  // The entry of hydrogen `label` (trailing blanks ignored), added when new.
  ClassicHydrogen& hydrogen(const std::string& label);
};

}  // namespace kaprino
