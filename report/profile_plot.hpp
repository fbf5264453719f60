// The energy profiles of one hydrogen's refinement drawn as an inline SVG
// chart: energy against the angle of turn, one curve per pass, minima marked.
#pragma once

#include <string>
#include <vector>

#include "crystal/placement_result.hpp"  // for ProfileCurve

namespace kaprino {

// The energy range a chart shows. Profiles climb to thousands of kJ/mol
// where the hydrogen runs into a neighbour; the chart keeps to the range
// where the wells and their neighbours lie and lets the rest run off the top.
struct ProfileScale {
  double bottom = 0, top = 10, step = 2;  // kJ/mol, ticks every step
  double margin = 0.4;                    // drawn below the bottom tick, so that a fit a little under zero shows
  double lowest = 0, highest = 0;         // lowest and highest finite energies of the profiles
  bool clipped = false;                   // some energy lies off the chart
};

// Energies above this never set the top of a chart (kJ/mol).
inline constexpr double kProfileEnergyCap = 100;

// Top at the 95th percentile of the energies, at most kProfileEnergyCap;
// bottom at zero, or on the tick below the lowest energy or fitted minimum
// when that lies clearly below zero; both on ticks.
ProfileScale profile_scale(const std::vector<ProfileCurve>& profiles);

// An <svg> element, -180..180 degrees across, the scale above up the side,
// each profile a curve of its own colour with its fitted minimum as a dot,
// and a legend of the passes. `id` makes the element's internal ids unique
// within the page.
std::string profile_plot_svg(const std::vector<ProfileCurve>& profiles, const std::string& id);

// The bond a profile turns about, as the listing prints it ("C3    -O1    "),
// written for the page ("C3–O1"); not escaped.
std::string profile_axis_text(const std::string& axis);

}  // namespace kaprino
