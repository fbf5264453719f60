// How many operations of the space group leave a site in place, and how many
// equivalent sites it has in the cell: what a CIF lists as the site symmetry
// order and the multiplicity, and what SHELX folds into an occupancy.
#pragma once

#include <gemmi/unitcell.hpp>  // for Fractional

#include <vector>

#include "crystal/crystal.hpp"
#include "crystal/site_image.hpp"

namespace kaprino {

// The operations of the crystal (centring translations included) that map
// the site onto itself or onto a lattice translation of it, within
// `tolerance` A, each with the lattice translation that brings the image
// back onto the site (atom -1); the identity is among them. The one
// site-symmetry search: the multiplicity, the symmetry table and the
// network's special positions all take it.
std::vector<SiteImage> site_operations(const Crystal& crystal, const gemmi::Fractional& site, double tolerance = 0.05);

// The number of site operations; 1 on a general position.
int site_symmetry_order(const Crystal& crystal, const gemmi::Fractional& site, double tolerance = 0.05);

// The number of equivalent sites in the cell: operations / site symmetry order.
int site_multiplicity(const Crystal& crystal, const gemmi::Fractional& site, double tolerance = 0.05);

}  // namespace kaprino
