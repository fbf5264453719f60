// Atoms near a point of the crystal, found on a grid over the unit cell.
#include "crystal/neighbour_search.hpp"

namespace kaprino {

namespace {

double wrapped(double x, int& cell) {
  const double f = std::floor(x);
  cell = -static_cast<int>(f);
  double w = x - f;
  if (w >= 1.0) {  // rounding of a value just below an integer
    w = 0.0;
    --cell;
  }
  return w;
}

// Distance between two points of the cell, the nearest lattice images taken.
double cell_distance(const gemmi::UnitCell& cell, const gemmi::Fractional& a, const gemmi::Fractional& b) {
  gemmi::Fractional d(a.x - b.x, a.y - b.y, a.z - b.z);
  d = gemmi::Fractional(d.x - std::floor(d.x + 0.5), d.y - std::floor(d.y + 0.5), d.z - std::floor(d.z + 0.5));
  return cell.orthogonalize_difference(d).length();
}

}  // namespace

gemmi::Fractional into_cell(const gemmi::Fractional& x, LatticeShift& cell) {
  return gemmi::Fractional(wrapped(x.x, cell[0]), wrapped(x.y, cell[1]), wrapped(x.z, cell[2]));
}

NeighbourSearch::NeighbourSearch(const Crystal& crystal, const std::vector<bool>& used, double same_site,
                                 double bin_width) {
  const gemmi::UnitCell& cell = crystal.cell;
  const std::size_t n = crystal.atoms.size();
  multiplicity_.assign(n, 0);
  std::vector<gemmi::Op> ops = crystal.operations;
  if (ops.empty()) ops.push_back(gemmi::Op::identity());  // no operations given: the identity alone
  for (std::size_t i = 0; i < n; ++i) {
    if (!used.empty() && !used[i]) continue;
    const gemmi::Fractional& x = crystal.atoms[i].frac;
    const std::size_t first = images_.size();
    // An atom on a general position has as many sites as operations; only
    // one on a special position needs its images compared.
    bool special = false;
    for (std::size_t k = 1; k < ops.size() && !special; ++k) {
      const std::array<double, 3> y = ops[k].apply_to_xyz({x.x, x.y, x.z});
      special = cell_distance(cell, gemmi::Fractional(y[0], y[1], y[2]), x) < same_site;
    }
    for (std::size_t k = 0; k < ops.size(); ++k) {
      const std::array<double, 3> y = ops[k].apply_to_xyz({x.x, x.y, x.z});
      CellImage ci;
      ci.atom = static_cast<int>(i);
      ci.op = static_cast<int>(k);
      ci.image = gemmi::Fractional(y[0], y[1], y[2]);
      ci.frac = into_cell(ci.image, ci.to_cell);
      bool repeated = false;
      for (std::size_t m = first; special && m < images_.size() && !repeated; ++m)
        repeated = cell_distance(cell, ci.frac, images_[m].frac) < same_site;
      if (!repeated) images_.push_back(ci);
    }
    multiplicity_[i] = static_cast<int>(images_.size() - first);
  }

  // Bins about bin_width across each pair of cell faces, no more than a few
  // per image: a large, nearly empty cell keeps a small grid.
  height_[0] = 1.0 / cell.ar;
  height_[1] = 1.0 / cell.br;
  height_[2] = 1.0 / cell.cr;
  for (int a = 0; a < 3; ++a)
    bins_[a] = std::max(1, std::min(200, static_cast<int>(height_[a] / std::max(bin_width, 0.5))));
  const long most_bins = std::max<long>(64, 4 * static_cast<long>(images_.size()));
  while (static_cast<long>(bins_[0]) * bins_[1] * bins_[2] > most_bins) {
    int widest = 0;
    for (int a = 1; a < 3; ++a)
      if (bins_[a] > bins_[widest]) widest = a;
    bins_[widest] = (bins_[widest] + 1) / 2;
  }
  // The images bin by bin (a counting sort).
  const std::size_t total = static_cast<std::size_t>(bins_[0]) * bins_[1] * bins_[2];
  std::vector<std::size_t> bin_of_image(images_.size());
  first_.assign(total + 1, 0);
  for (std::size_t m = 0; m < images_.size(); ++m) {
    const gemmi::Fractional& f = images_[m].frac;
    bin_of_image[m] =
        (static_cast<std::size_t>(bin_of(f.x, 0)) * bins_[1] + bin_of(f.y, 1)) * bins_[2] + bin_of(f.z, 2);
    ++first_[bin_of_image[m] + 1];
  }
  for (std::size_t b = 0; b < total; ++b) first_[b + 1] += first_[b];
  order_.assign(images_.size(), 0);
  std::vector<int> next(first_.begin(), first_.end() - 1);
  for (std::size_t m = 0; m < images_.size(); ++m)
    order_[static_cast<std::size_t>(next[bin_of_image[m]]++)] = static_cast<int>(m);
}

}  // namespace kaprino
