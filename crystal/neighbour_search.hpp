// Atoms near a point of the crystal: every image of the atom sites in the
// unit cell, binned on a grid, so that a search costs what lies near the point.
#pragma once

#include <algorithm>    // for max, min
#include <cmath>        // for ceil, floor
#include <type_traits>  // for is_same_v
#include <vector>

#include <gemmi/unitcell.hpp>  // for Fractional, UnitCell

#include "crystal/crystal.hpp"
#include "crystal/site_image.hpp"  // for LatticeShift

namespace kaprino {

// One image of an atom site: an operation applied to the atom, and where
// that puts it in the unit cell.
struct CellImage {
  int atom = -1;
  int op = 0;
  gemmi::Fractional image;  // operations[op] applied to the atom's coordinates
  gemmi::Fractional frac;   // the image brought into [0, 1): image + to_cell
  LatticeShift to_cell{};
};

// x brought into [0, 1), and the lattice translation that does it (x + cell).
gemmi::Fractional into_cell(const gemmi::Fractional& x, LatticeShift& cell);

// The images of the atoms in the unit cell on a grid. An atom on a special
// position is reached by several operations: each distinct site is kept
// once, with the first operation that puts it there. Building costs the
// number of images; a search the images within its reach, whatever the
// size of the structure. The cell must have some volume and the atoms
// finite coordinates (the callers check both against the file first).
class NeighbourSearch {
 public:
  // Images of the atoms marked in `used` (all when empty); two images of an
  // atom closer than `same_site` A are one site; bins about `bin_width` A
  // wide, or wider so that there are not many more bins than images.
  NeighbourSearch(const Crystal& crystal, const std::vector<bool>& used, double same_site, double bin_width);

  const std::vector<CellImage>& images() const { return images_; }
  // Distinct images of the atom in the unit cell (0 for an atom not used).
  int multiplicity(int atom) const { return multiplicity_[static_cast<std::size_t>(atom)]; }

  // Calls visit(image, lattice) for every image that, moved by the lattice
  // translation `lattice`, may lie within `radius` A of the point `centre`
  // (a point in [0, 1)): its position is image.frac + lattice. Each such
  // pair comes once; images further away come too, the caller measures.
  // A visit that returns false ends the search.
  template <typename Visit>
  void visit_near(const gemmi::Fractional& centre, double radius, Visit&& visit) const;

 private:
  int bin_of(double x, int axis) const {
    return std::min(bins_[axis] - 1, static_cast<int>(x * static_cast<double>(bins_[axis])));
  }

  std::vector<CellImage> images_;
  std::vector<int> multiplicity_;
  double height_[3] = {1.0, 1.0, 1.0};  // distances between opposite faces of the cell, A
  int bins_[3] = {1, 1, 1};
  std::vector<int> first_;  // images of bin b: order_[first_[b]] .. order_[first_[b + 1] - 1]
  std::vector<int> order_;
};

template <typename Visit>
void NeighbourSearch::visit_near(const gemmi::Fractional& centre, double radius, Visit&& visit) const {
  if (images_.empty()) return;
  int span[3], home[3];
  const double x[3] = {centre.x, centre.y, centre.z};
  for (int a = 0; a < 3; ++a) {
    span[a] = static_cast<int>(std::ceil(radius / (height_[a] / bins_[a])));
    home[a] = bin_of(x[a], a);
  }
  for (int o0 = -span[0]; o0 <= span[0]; ++o0)
    for (int o1 = -span[1]; o1 <= span[1]; ++o1)
      for (int o2 = -span[2]; o2 <= span[2]; ++o2) {
        const int c[3] = {home[0] + o0, home[1] + o1, home[2] + o2};
        int bin[3];
        LatticeShift lattice;
        for (int a = 0; a < 3; ++a) {
          lattice[a] = static_cast<int>(std::floor(static_cast<double>(c[a]) / bins_[a]));
          bin[a] = c[a] - lattice[a] * bins_[a];
        }
        const std::size_t b = (static_cast<std::size_t>(bin[0]) * bins_[1] + bin[1]) * bins_[2] + bin[2];
        for (int k = first_[b]; k < first_[b + 1]; ++k) {
          const CellImage& image = images_[static_cast<std::size_t>(order_[k])];
          if constexpr (std::is_same_v<decltype(visit(image, lattice)), bool>) {
            if (!visit(image, lattice)) return;
          } else {
            visit(image, lattice);
          }
        }
      }
}

}  // namespace kaprino
