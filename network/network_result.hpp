// The outcome of the network placement: per group its hydrogens, the
// acceptor each one bonds to, and which of them are written to the structure.
#pragma once

#include <vector>

#include <gemmi/unitcell.hpp>  // for Fractional, Position

#include "chem/group.hpp"
#include "crystal/site_image.hpp"

namespace kaprino {

// The acceptor of one placed H: an image of an atom of the structure. The
// distances and the angle are those of the H as handed back (written O-H).
struct HydrogenBondPartner {
  SiteImage image;        // atom -1: the H bonds to nothing
  gemmi::Position pos;    // Cartesian position of the acceptor image
  double h_a = 0.0;       // H...A (A)
  double o_a = 0.0;       // O...A (A)
  double angle = 0.0;     // O-H...A (deg)
  double strength = 0.0;  // its hydrogen-bond term in the score, 0 to 1
};

struct NetworkHydrogen {
  gemmi::Fractional frac;
  gemmi::Position pos;  // Cartesian
  // On a special position an H may be the site-symmetry image of another H
  // of the same group: then it is not written and image_of names that H.
  bool written = true;
  int image_of = -1;
  HydrogenBondPartner acceptor;
};

struct NetworkGroup {
  Group group;
  std::vector<NetworkHydrogen> hydrogens;  // one for a hydroxyl, two for a water
  int site_operations = 0;                 // operations besides the identity that keep the O in place
  // False when no orientation of the group's kind keeps its site symmetry
  // (a water on an inversion centre): its H then stand for a disordered group.
  bool site_symmetric = true;
  double energy = 0.0;  // group energy of the chosen orientation
  int candidates = 0;   // trial orientations
  int scored = 0;       // of these, scored (the others cannot be among the kept)
  int kept = 0;         // orientations kept for the joint choice ...
  int added = 0;        // ... of these, added by the context rounds (the last ones)
  int chosen = 0;       // index of the chosen one among the kept (0: the group's own best)
};

struct NetworkResult {
  std::vector<NetworkGroup> groups;  // in the order of the groups given
  double energy = 0.0;               // group and pair energies summed
  int components = 0;                // sets of groups that interact
  int local_searches = 0;            // of these, chosen by iterated conditional modes
  int context_rounds = 0;            // joint choices made again with added orientations
};

}  // namespace kaprino
