// What the geometry says about an atom that may lack a proton: the bond
// lengths and bond-valence sums of terminal X-O, of oxygen held by metals
// only, and of nitrogen in a structure without its N-H hydrogen atoms.
#pragma once

#include <string>
#include <vector>

#include <gemmi/elem.hpp>  // for El

#include "chem/chem_graph.hpp"

namespace kaprino {

// A number as text with the given decimals.
std::string fixed_decimals(double x, int decimals);

// Oxygen held by metals only: the bond-valence sum it receives tells a
// water (about 0.4) from a hydroxide (about 1.1) and an oxide (about 1.8);
// between them the charge balance decides.
enum class MetalOxygen { water, water_or_hydroxide, hydroxide, hydroxide_or_oxide, oxide };

MetalOxygen classify_metal_oxygen(double bvs, int metals);

// What the geometry says about a terminal X-O without hydrogen: +1 it has
// lost its hydrogen, -1 it is an anion's oxygen, 0 the charge balance
// decides; and how readily it takes a proton (roughly the pKa of its acid).
struct Evidence {
  int verdict = 0;
  double basicity = 0.0;
  std::string reason;
};

// An atom that may take a proton: a terminal O- (a group if it does), or,
// in a structure that lacks hydrogen atoms on C and N, a nitrogen without
// any (an amide N-, an amine).
struct ProtonSite {
  int atom = -1;  // asymmetric-unit atom
  int molecule = -1;
  std::vector<int> anion_images;  // graph atoms of its images that take it
  int images = 0;                 // all its images in the molecule
  double length = 0.0;            // X-O
  Evidence evidence;
};

// "P-O 1.552 A".
std::string bond_text(gemmi::El x, double length);

// The bond-valence sum an oxygen receives from its carrier and its metals;
// negative when a parameter is missing.
double oxygen_bvs(gemmi::El carrier, double length, double metal_bvs);

// The evidence on terminal oxygen o of graph g, bonded to x at the given
// length, held also by `metals` metal atoms whose bond-valence sum it
// receives is metal_bvs (negative: not known).
Evidence weigh(const ChemGraph& g, int o, int x, double length, double metal_bvs, int metals);

// A nitrogen without hydrogen in a structure that lacks them: an N- takes
// one readily, an amine (three single bonds, no double) as an ammonium.
bool nitrogen_site(const ChemGraph& g, int n, ProtonSite& site);

}  // namespace kaprino
