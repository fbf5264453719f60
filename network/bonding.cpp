// Bonds as the network placement sees them: covalent radii plus a margin,
// a fixed reach for metals, and the bonded neighbours of each atom site.
#include "network/bonding.hpp"

#include <algorithm>  // for max

namespace kaprino {

gemmi::El placement_element(const CrystalAtom& atom) {
  return atom.element.elem == gemmi::El::D ? gemmi::El::H : atom.element.elem;
}

double bond_limit(gemmi::El a, gemmi::El b) {
  if (gemmi::is_metal(a) || gemmi::is_metal(b)) return a == gemmi::El::H || b == gemmi::El::H ? 2.3 : 3.0;
  return double(gemmi::covalent_radius(a)) + double(gemmi::covalent_radius(b)) + 0.45;
}

BondedNeighbours::BondedNeighbours(const CrystalImages& images)
    : images_(&images), cache_(images.crystal().atoms.size()) {
  for (const CrystalAtom& atom : images.crystal().atoms)
    largest_radius_ = std::max(largest_radius_, double(gemmi::covalent_radius(placement_element(atom))));
}

const std::vector<AtomImage>& BondedNeighbours::of(int atom) {
  std::optional<std::vector<AtomImage>>& entry = cache_[atom];
  if (!entry) {
    const std::vector<CrystalAtom>& atoms = images_->crystal().atoms;
    const gemmi::El el = placement_element(atoms[atom]);
    entry.emplace();
    // 3.1 A covers every bond to a metal and between light atoms.
    const double reach = std::max(3.1, double(gemmi::covalent_radius(el)) + largest_radius_ + 0.45);
    for (const AtomImage& im : images_->near(atoms[atom].frac, reach))
      if (im.distance >= 0.3 && im.distance < bond_limit(el, placement_element(atoms[im.atom]))) entry->push_back(im);
  }
  return *entry;
}

}  // namespace kaprino
