// What placing the hydrogens of one structure gave: for every new hydrogen
// its position by each method, its hydrogen bond and the refinement's
// record, under the labels of the user's file. The writers of the merged
// CIF and .res, the report and the summary read it.
#pragma once

#include <string>
#include <vector>

#include <gemmi/unitcell.hpp>  // for Fractional

namespace kaprino {

// One printed energy profile of the classic method's refinement: 73 points,
// -180 to 180 degrees (kJ/mol above its minimum), and the minimum of the
// parabola fitted after it.
struct ProfileCurve {
  std::string axis;  // the bond the hydrogen turns about: "C3    -O1    " as the listing
                     // prints it, "C3-O1" in the structure's labels once placed
  std::vector<double> angle, energy;
  bool has_minimum = false;
  double xm = 0, ym = 0;  // fitted minimum (degrees, kJ/mol)
};

// The acceptor of a hydrogen bond D-H...A, A by its label and symmetry code.
struct HBondGeometry {
  bool found = false;
  std::string acceptor;        // label of the acceptor atom in the user's file
  std::string symmetry = ".";  // "." for the atom itself, else "n_klm" (operation n, translation k-5, l-5, m-5)
  double dh = 0, ha = 0, da = 0, dha = 0;  // A, A, A, degrees
};

// A hydrogen as one method placed it.
struct MethodPosition {
  bool placed = false;
  gemmi::Fractional frac;  // fractional coordinates
  HBondGeometry hbond;     // its best hydrogen bond
};

enum class Method { network, classic };

// "network" or "classic", as the command line, the report and the summary name it.
inline const char* method_name(Method m) { return m == Method::network ? "network" : "classic"; }

// The reason a hydrogen that is a symmetry image of another is not written.
inline constexpr const char* kSymmetryImage = "a symmetry image of another hydrogen of the group";

struct PlacedHydrogen {
  std::string label;    // new label, unique in the structure ("H1", "H3A")
  std::string oxygen;   // label of its oxygen in the user's file
  std::string kind;     // "hydroxyl" or "water"
  double u_iso = 0.05;  // 1.5 U-eq of the oxygen, or 0.05 without one
  MethodPosition network, classic;
  double methods_angle = 0;  // angle at O between the two methods' O-H, degrees
  // The classic method's refinement.
  gemmi::Fractional classic_start;    // where its refinement started (the geometric start)
  double classic_start_angle = 0;     // angle at O between its start and its refined O-H, degrees
  double classic_turn = 0;            // total turn the refinement applied, degrees
  std::vector<double> classic_turns;  // every turn it applied, in order, degrees
  std::vector<ProfileCurve> profiles;
  bool written = true;  // false: not in the written files (see reason)
  std::string reason;   // why it is not written: a symmetry image of another hydrogen of the
                        // same group, or the chosen method left its group without hydrogens
  std::vector<std::string> warnings;

  const MethodPosition& position(Method m) const { return m == Method::network ? network : classic; }
  // Not written because another hydrogen of its group stands for it.
  bool symmetry_image() const { return !written && (reason.empty() || reason == kSymmetryImage); }
};

// A bond of an oxygen atom that may lack hydrogen: to its carrier or to a
// metal, with the bond valence it gives (Brese and O'Keeffe).
struct EvidenceBond {
  std::string atom;     // label in the user's file
  double length = 0;    // A
  double valence = -1;  // valence units; negative: no parameters for the pair
};

// Why an oxygen atom was taken as lacking hydrogen atoms (a group placed) or
// left as a possible group: its bonds, the bond-valence sum it receives and
// the decision in words (the charge balance's part in it included).
struct GroupEvidence {
  std::string oxygen;            // label in the user's file
  std::string kind;              // "hydroxyl" or "water"
  bool group = true;             // false: a possible group, left out
  double bond_valence_sum = -1;  // from its carrier and metals; negative: not known
  std::vector<EvidenceBond> bonds;
  std::string reason;
};

struct StructureResult {
  std::string name;                 // output name (file name without extension)
  std::string source;               // the input file
  Method method = Method::network;  // the method whose hydrogens are written
  int groups = 0;                   // groups found
  std::vector<PlacedHydrogen> hydrogens;
  std::vector<std::string> warnings;
  // Groups the chosen method left without hydrogens, each "O3 (water): why";
  // a structure with any is incomplete, and fails.
  std::vector<std::string> unplaced;
  std::string classic_not_run;          // why the classic method was not run; empty when it was
  std::vector<GroupEvidence> evidence;  // every group, then every possible group left out
  double cell_charge = 0;               // e per cell with the hydrogen atoms found missing
  std::string error;                    // empty when it succeeded
  std::vector<std::string> outputs;     // paths of the files written

  // Placed: no error and no group left without hydrogens.
  bool complete() const { return error.empty() && unplaced.empty(); }
  int groups_placed() const { return groups - static_cast<int>(unplaced.size()); }
};

}  // namespace kaprino
