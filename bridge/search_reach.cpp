// NCELL for the atoms as written.
#include "bridge/search_reach.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>  // for std::abs

#include "classic/files/lumox_file.hpp"
#include "classic/files/record_file.hpp"
#include "classic/geometry/operations.hpp"
#include "classic/geometry/symmetry.hpp"
#include "classic/model/structure_model.hpp"
#include "crystal/file_error.hpp"

namespace kaprino {

int required_ncell(const StructureFileSymmetry& symmetry, const gemmi::UnitCell& cell,
                   const std::vector<gemmi::Fractional>& written, double reach, const std::string& source) {
  // The operators exactly as the run decodes them, with its centring
  // translations: read back through its own reader.
  std::string records;
  for (const std::string& line : symmetry_records(symmetry, 0)) records += line + "\n";
  RecordFile file;
  file.open_text(records, source);
  Model m;
  INIT(m);
  if (auto e = read_symmetry(file, m)) throw FileError(source, 0, describe(*e));
  EQPBRV(m, symmetry.lattice);
  struct Operation {
    IMat3 R;
    Vec3 V;
  };
  std::vector<Operation> ops;
  for (int c = 0; c <= m.NCENT; ++c) {
    m.SHIFT = c == 0 ? Vec3{} : m.CENT[static_cast<std::size_t>(c)];
    for_each_operation(m, [&](const IMat3& R, const Vec3& V) { ops.push_back({R, V}); });
  }

  const double recip[3] = {cell.ar, cell.br, cell.cr};
  int needed = 1;
  for (const auto& centre : written) {
    const gemmi::Position C = cell.orthogonalize(centre);
    const double c[3] = {centre.x, centre.y, centre.z};
    for (const auto& x : written) {
      for (const Operation& op : ops) {
        double y[3];
        int lo[3], hi[3];
        for (int r = 0; r < 3; ++r) {
          y[r] = op.R[r][0] * x.x + op.R[r][1] * x.y + op.R[r][2] * x.z + op.V[r];
          // A fractional difference of an image within `reach` is at most
          // reach times the reciprocal length of the axis.
          lo[r] = static_cast<int>(std::ceil(c[r] - y[r] - reach * recip[r] - 1e-6));
          hi[r] = static_cast<int>(std::floor(c[r] - y[r] + reach * recip[r] + 1e-6));
        }
        for (int a = lo[0]; a <= hi[0]; ++a)
          for (int b = lo[1]; b <= hi[1]; ++b)
            for (int d = lo[2]; d <= hi[2]; ++d) {
              const int most = std::max({std::abs(a), std::abs(b), std::abs(d)});
              if (most <= needed) continue;
              const gemmi::Position Y = cell.orthogonalize(gemmi::Fractional(y[0] + a, y[1] + b, y[2] + d));
              if (Y.dist(C) <= reach) needed = most;
            }
        if (needed > 10)
          throw FileError(source, 0,
                          "the atoms lie too far apart for the run's neighbour searches (more than 10 cells)");
      }
    }
  }
  return needed;
}

}  // namespace kaprino
