// Molecules and ions assembled across the cell.
#include "chem/molecules.hpp"

#include <cmath>  // for lround
#include <map>
#include <numeric>  // for iota
#include <tuple>

namespace kaprino {

namespace {

constexpr std::size_t kLargestMolecule = 20000;  // images; beyond it the piece counts as a network

// For one atom: each operation's image written with the lowest operation
// that puts the atom on the same site, and the lattice translation between.
struct CanonicalOps {
  std::vector<int> op;
  std::vector<LatticeShift> shift;
};

CanonicalOps canonical_ops(const SymmetryTable& symmetry, int atom) {
  const int n = symmetry.size();
  CanonicalOps c;
  c.op.resize(n);
  c.shift.resize(n);
  std::vector<gemmi::Fractional> pos(n);
  for (int k = 0; k < n; ++k) {
    pos[k] = symmetry.position(SiteImage{atom, k, {}});
    c.op[k] = k;
    c.shift[k] = {0, 0, 0};
    for (int m = 0; m < k; ++m) {
      gemmi::Fractional d(pos[k].x - pos[m].x, pos[k].y - pos[m].y, pos[k].z - pos[m].z);
      LatticeShift l = {static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)),
                        static_cast<int>(std::lround(d.z))};
      gemmi::Fractional r(d.x - l[0], d.y - l[1], d.z - l[2]);
      if (symmetry.crystal().cell.orthogonalize_difference(r).length() < 0.05) {
        c.op[k] = m;
        c.shift[k] = l;  // op_k(x) = op_m(x) + l
        break;
      }
    }
  }
  return c;
}

using ImageKey = std::tuple<int, int, int, int, int>;

int find_root(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

MoleculeSet assemble_molecules(const Crystal& crystal, const SymmetryTable& symmetry, const Connectivity& con) {
  const int n = static_cast<int>(crystal.atoms.size());
  MoleculeSet set;
  set.molecule_of.assign(n, -1);
  set.member_of.assign(n, -1);
  auto non_metal = [&](int i) { return con.used[i] && !gemmi::is_metal(crystal.atoms[i].element.elem); };

  // Pieces of the asymmetric unit: atoms joined by a bond to any image.
  std::vector<int> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  for (int i = 0; i < n; ++i) {
    if (!con.used[i]) continue;
    if (!non_metal(i)) {
      set.metals.push_back(i);
      continue;
    }
    for (const Neighbour& nb : con.neighbours[i])
      if (non_metal(nb.image.atom)) parent[find_root(parent, i)] = find_root(parent, nb.image.atom);
  }

  std::vector<CanonicalOps> canon(n);
  auto key_of = [&](const SiteImage& im) {
    CanonicalOps& c = canon[im.atom];
    if (c.op.empty()) c = canonical_ops(symmetry, im.atom);
    const LatticeShift& l = c.shift[im.op];
    return ImageKey{im.atom, c.op[im.op], im.shift[0] + l[0], im.shift[1] + l[1], im.shift[2] + l[2]};
  };

  // The atoms of each piece, lowest first: one pass, not one per piece.
  std::vector<std::vector<int>> piece(n);
  for (int i = 0; i < n; ++i)
    if (non_metal(i)) piece[find_root(parent, i)].push_back(i);
  for (int start = 0; start < n; ++start) {
    if (!non_metal(start) || find_root(parent, start) != start) continue;
    // The lowest atom of the piece starts it (roots are not always lowest).
    const int first = piece[start].front();

    Molecule mol;
    std::map<ImageKey, int> member;                          // image -> member
    std::map<std::tuple<int, int>, ImageKey> site_of_class;  // (atom, canonical op) -> first key
    bool extended = false;
    auto add = [&](const SiteImage& im) {
      ImageKey key = key_of(im);
      auto it = member.find(key);
      if (it != member.end()) return it->second;
      auto cls = std::make_tuple(std::get<0>(key), std::get<1>(key));
      auto [at, fresh] = site_of_class.emplace(cls, key);
      if (!fresh) extended = true;  // the same site one lattice translation away
      int index = static_cast<int>(mol.sites.size());
      member.emplace(key, index);
      mol.sites.push_back(im);
      mol.bonds.emplace_back();
      return index;
    };
    add(SiteImage{first, 0, {}});
    for (std::size_t s = 0; s < mol.sites.size() && !extended; ++s) {
      if (mol.sites.size() > kLargestMolecule) {
        extended = true;
        break;
      }
      const SiteImage here = mol.sites[s];
      for (const Neighbour& nb : con.neighbours[here.atom]) {
        if (!non_metal(nb.image.atom)) continue;
        int t = add(symmetry.compose(here, nb.image));
        if (extended) break;
        mol.bonds[s].push_back(MemberBond{t, nb.distance});
      }
    }

    if (extended) {
      // The network in the asymmetric unit's terms: each atom once, its
      // bonds to the members standing for their images.
      mol = Molecule{};
      mol.extended = true;
      std::map<int, int> index;
      for (int i : piece[start]) {
        index[i] = static_cast<int>(mol.sites.size());
        mol.sites.push_back(SiteImage{i, 0, {}});
      }
      mol.bonds.resize(mol.sites.size());
      for (const auto& [atom, m] : index)
        for (const Neighbour& nb : con.neighbours[atom])
          if (non_metal(nb.image.atom)) mol.bonds[m].push_back(MemberBond{index.at(nb.image.atom), nb.distance});
    }

    const int id = static_cast<int>(set.molecules.size());
    for (std::size_t m = 0; m < mol.sites.size(); ++m) {
      int atom = mol.sites[m].atom;
      if (set.member_of[atom] < 0) {
        set.member_of[atom] = static_cast<int>(m);
        set.molecule_of[atom] = id;
      }
    }
    set.molecules.push_back(std::move(mol));
  }
  return set;
}

}  // namespace kaprino
