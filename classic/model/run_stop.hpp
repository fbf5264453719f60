// The ways a run ends early. A routine that stops the run writes its own
// message to the listing first and then throws; main turns each into the
// exit status and the line on standard error.
#pragma once

#include <string>

namespace kaprino {

// A stop that the system makes with its own message already in the listing
// (exit status 1).
struct RunStop {};

// Geometry for which a construction has no defined result (a zero vector to
// normalise, coincident reference points). main writes
// "Degenerate geometry in <routine>" and "Check your data" to the listing
// and stops with exit status 1.
struct DegenerateGeometry {
  std::string routine;
};

}  // namespace kaprino
