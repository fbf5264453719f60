// The structure model and its reset.
#include "classic/model/structure_model.hpp"

namespace kaprino {

void Model::ensure_rows(int n) {
  const std::size_t size = static_cast<std::size_t>(n < 0 ? 0 : n) + 1;
  if (ATLAB.size() >= size) return;
  ATLAB.resize(size, std::string(6, ' '));
  ATSPEC.resize(size, std::string(2, ' '));
  XF.resize(size, Vec3{});
  XO.resize(size, Vec3{});
  QAT.resize(size, 0.0f);
  BONDTB.resize(size, std::array<int, kBondSlots>{});
}

void Model::ensure_operators(int n) {
  const std::size_t size = static_cast<std::size_t>(n < 0 ? 0 : n) + 1;
  if (SYMROT.size() < size) SYMROT.resize(size, IMat3{});
  if (SYMTRN.size() < size) SYMTRN.resize(size, Vec3{});
}

void INIT(Model& m) {
  m.NSPEC = 0;
  m.ICENTR = m.NSYM = m.NCELL = 0;
  m.GRPTYP = 0;
  m.NCENT = 0;
  m.SPECTAB.assign(Model::kSpecies + 1, std::string(2, ' '));
  m.ATLAB.clear();
  m.ATSPEC.clear();
  m.XF.clear();
  m.XO.clear();
  m.QAT.clear();
  m.BONDTB.clear();
  m.ensure_rows(Model::kAtomRows);
  m.CELL = {};
  m.COSANG = {};
  m.SINANG = {};
  m.SHIFT = {};
  m.ORTM = {};
  m.ORTINV = {};
  m.CENT = {};
  m.XC = {};
  m.XQ = {};
  m.SYMTXT.assign(Model::kTexts + 1, std::string(20, ' '));
  // The operator tables are left as they are; EQPBRV clears them itself.
  m.ensure_operators(Model::kOperators);
}

}  // namespace kaprino
