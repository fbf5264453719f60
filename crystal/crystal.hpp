// A crystal structure as the front end reads it from a CIF or SHELX file:
// cell, every operation of the space group, the atom sites of the
// asymmetric unit. Double precision; independent of any file format.
#pragma once

#include <string>
#include <vector>

#include <gemmi/elem.hpp>      // for Element
#include <gemmi/symmetry.hpp>  // for Op, GroupOps
#include <gemmi/unitcell.hpp>  // for UnitCell, Fractional

namespace kaprino {

struct CrystalAtom {
  std::string label;                     // as written in the file
  gemmi::Element element{gemmi::El::X};  // from the type symbol, else the label
  gemmi::Fractional frac;                // fractional coordinates
  double occupancy = 1.0;                // site occupancy (SHELX: the free-variable value resolved)
  double u_eq = 0.0;                     // U-iso or U-eq in A^2; 0 when the file gives none
  int part = 0;                          // disorder part (SHELX PART, CIF disorder group); 0 = not disordered
  int line = 0;                          // line of the file where the atom starts (0: unknown)
  int last_line = 0;                     // its last line, continuation lines included
};

struct Crystal {
  std::string source;  // path of the file read
  std::string name;    // data block name or SHELX TITL
  gemmi::UnitCell cell;
  // Every operation of the space group, centring translations and the
  // inversion included, identity first; translations in [0, 1).
  std::vector<gemmi::Op> operations;
  bool neutron = false;  // neutron data (CIF probe, SHELX NEUT)
  std::vector<CrystalAtom> atoms;
  std::vector<std::string> warnings;  // what the reader passed over or repaired

  // The operations as gemmi's group: symmetry operations and centring vectors.
  gemmi::GroupOps group() const { return gemmi::split_centering_vectors(operations); }
};

}  // namespace kaprino
