// Element data for the chemistry of a structure.
#include "chem/elements.hpp"

namespace kaprino {

int outer_electrons(gemmi::El el) {
  using gemmi::El;
  switch (el) {
    case El::H:
    case El::D: return 1;
    case El::B: return 3;
    case El::C:
    case El::Si:
    case El::Ge: return 4;
    case El::N:
    case El::P:
    case El::As:
    case El::Sb: return 5;
    case El::O:
    case El::S:
    case El::Se:
    case El::Te: return 6;
    case El::F:
    case El::Cl:
    case El::Br:
    case El::I:
    case El::At: return 7;
    default: return 0;
  }
}

int usual_valence(gemmi::El el) {
  switch (outer_electrons(el)) {
    case 1: return 1;
    case 3: return 3;
    case 4: return 4;
    case 5: return 3;
    case 6: return 2;
    case 7: return 1;
    default: return 0;
  }
}

AcceptorReach acceptor_reach(gemmi::El el) {
  switch (el) {
    case gemmi::El::O:
    case gemmi::El::N:
    case gemmi::El::F: return AcceptorReach::short_reach;
    case gemmi::El::S:
    case gemmi::El::Cl:
    case gemmi::El::Br:
    case gemmi::El::I: return AcceptorReach::long_reach;
    default: return AcceptorReach::none;
  }
}

}  // namespace kaprino
