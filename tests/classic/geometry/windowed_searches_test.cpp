// The three neighbour searches, windowed, against the plain enumeration of
// every operation on random structures: the same acceptor images, clash
// flags and contact sets, and the same listing, message for message.
#include <gtest/gtest.h>

#include <algorithm>  // for std::min
#include <string>
#include <vector>

#include "classic/geometry/clash_search.hpp"
#include "classic/geometry/contacts.hpp"
#include "classic/geometry/neighbours.hpp"
#include "classic/geometry/operations.hpp"
#include "classic/geometry/symmetry.hpp"
#include "tests/classic/geometry/random_structures.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::make_random_structure;
using testing::make_structure;
using testing::SearchModeScope;
using testing::SeededRandom;

constexpr unsigned kStructures = 100;

bool same_images(const std::vector<Image>& a, const std::vector<Image>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k].label != b[k].label || a[k].text != b[k].text || a[k].xf != b[k].xf || a[k].dist != b[k].dist)
      return false;
  return true;
}

// The acceptor images around every atom of the table, and the listing.
struct AcceptorSearch {
  std::vector<std::vector<Image>> images;
  std::string listing;
};

AcceptorSearch acceptor_search(unsigned seed, SearchMode mode, bool species_list) {
  SearchModeScope scope(mode);
  Model m;
  const auto s = make_random_structure(m, seed);
  int ISPEC = 0;
  if (species_list) {
    // A species list without N: every image of an N atom examined writes
    // the two-line message (thousands of them: a block of 27 translations
    // at most is enough).
    ISPEC = 1;
    m.NCELL = std::min(m.NCELL, 1);
    m.NSPEC = 6;
    const char* list[] = {"O ", "c ", "H ", "cl", "S ", "F "};
    for (int k = 0; k < 6; ++k) m.SPECTAB[static_cast<std::size_t>(k) + 1] = list[k];
  }
  AcceptorSearch out;
  // A few centres suffice (with the messages, each writes thousands of lines).
  const int centres = species_list ? 1 : 3;
  for (int centre = 1; centre <= centres; ++centre) {
    out.images.emplace_back();
    search_acceptor_images(m, ISPEC, s.LATSYM, s.NATOM, centre, out.images.back());
  }
  out.listing = m.LSTFILE.text();
  return out;
}

TEST(WindowedSearches, AcceptorImagesAsThePlainEnumeration) {
  for (unsigned seed = 1; seed <= kStructures; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const bool species_list = seed % 10 == 0;
    const AcceptorSearch full = acceptor_search(seed, SearchMode::exhaustive, species_list);
    const AcceptorSearch fast = acceptor_search(seed, SearchMode::windowed, species_list);
    ASSERT_EQ(full.images.size(), fast.images.size());
    for (std::size_t c = 0; c < full.images.size(); ++c)
      EXPECT_TRUE(same_images(full.images[c], fast.images[c])) << "centre " << c + 1;
    EXPECT_EQ(full.listing, fast.listing);
  }
}

TEST(WindowedSearches, TheSpeciesMessageComesOncePerImageExamined) {
  // An N atom unknown to the species list, NCELL 1, one operator and
  // ICENTR -1: 2 x 27 x 2 images examined, each with its two lines; none of
  // them is near enough to be listed.
  Model m;
  const int natom =
      make_structure(m, {9, 9, 9, 90, 90, 90}, {{"O1", {0, 0, 0}}, {"N2", {0.5f, 0.5f, 0.5f}}}, {"-X,Y+1/2,-Z"}, -1, 1);
  m.NSPEC = 1;
  m.SPECTAB[1] = "O ";
  std::vector<Image> images;
  search_acceptor_images(m, 1, 'P', natom, 1, images);
  const auto lines = testing::lines_of(m.LSTFILE.text());
  ASSERT_EQ(lines.size(), 2u * 2u * 27u * 2u);
  EXPECT_EQ(lines[0], "Atom N2     is not among the given species");
  EXPECT_EQ(lines[1], "The first two characters are assumed");
}

TEST(WindowedSearches, ClashFlagsAsThePlainEnumeration) {
  int hits = 0, tests = 0;
  for (unsigned seed = 1; seed <= kStructures; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Model m;
    const auto s = make_random_structure(m, seed);
    SeededRandom rnd(seed + 31337);
    for (int trial = 0; trial < 10; ++trial) {
      // A trial hydrogen near some atom, an atom, and an acceptor position
      // that is sometimes one of the atom's images.
      const Vec3 near = m.XF[static_cast<std::size_t>(rnd.integer(1, s.NATOM))];
      const Vec3 H{near[0] + rnd.uniform(-0.3f, 0.3f), near[1] + rnd.uniform(-0.3f, 0.3f),
                   near[2] + rnd.uniform(-0.3f, 0.3f)};
      const Vec3 X = m.XF[static_cast<std::size_t>(rnd.integer(1, s.NATOM))];
      Vec3 A = testing::random_position(rnd);
      if (rnd.chance(0.5)) A = image_of(m.SYMROT[1], Vec3{1, 0, 0}, X);
      for (int shift = 0; shift <= m.NCENT; ++shift) {
        m.SHIFT = shift == 0 ? Vec3{} : m.CENT[static_cast<std::size_t>(shift)];
        int full = 0, fast = 0;
        {
          SearchModeScope scope(SearchMode::exhaustive);
          TRS1(m, H, X, A, full);
        }
        TRS1(m, H, X, A, fast);
        EXPECT_EQ(full, fast) << "trial " << trial << " shift " << shift;
        hits += full;
        ++tests;
        // A flag that enters set stays set.
        int set = 1;
        TRS1(m, H, X, A, set);
        EXPECT_EQ(set, 1);
      }
    }
  }
  // Both answers occur often.
  EXPECT_GT(hits, tests / 10);
  EXPECT_LT(hits, tests - tests / 10);
}

struct ContactSearch {
  std::vector<ContactSet> sets;
  std::string listing;
};

ContactSearch contact_search(unsigned seed, SearchMode mode) {
  SearchModeScope scope(mode);
  Model m;
  const auto s = make_random_structure(m, seed);
  ContactSearch out;
  for (int centre = 1; centre <= 3; ++centre) {  // every structure has four atoms or more
    out.sets.emplace_back();
    CONTACT(m, s.LATSYM, s.NATOM, {m.ATLAB[static_cast<std::size_t>(centre)]}, out.sets.back());
  }
  out.listing = m.LSTFILE.text();
  return out;
}

TEST(WindowedSearches, ContactSetsAsThePlainEnumeration) {
  for (unsigned seed = 1; seed <= kStructures; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const ContactSearch full = contact_search(seed, SearchMode::exhaustive);
    const ContactSearch fast = contact_search(seed, SearchMode::windowed);
    ASSERT_EQ(full.sets.size(), fast.sets.size());
    for (std::size_t c = 0; c < full.sets.size(); ++c) {
      EXPECT_EQ(full.sets[c].CONLAB, fast.sets[c].CONLAB) << "centre " << c + 1;
      EXPECT_EQ(full.sets[c].CONXF, fast.sets[c].CONXF) << "centre " << c + 1;
      EXPECT_EQ(full.sets[c].CONXO, fast.sets[c].CONXO) << "centre " << c + 1;
      EXPECT_EQ(full.sets[c].CONQ, fast.sets[c].CONQ) << "centre " << c + 1;
    }
    EXPECT_EQ(full.listing, fast.listing);
  }
}

TEST(WindowedSearches, CapacityMessagesAsThePlainEnumeration) {
  // Thirty atoms in a 2.2 angstrom cube with NCELL 3: far more than 500
  // images within 4 angstrom; every one beyond the 500th writes the message.
  const auto contacts = [](SearchMode mode, std::string& listing) {
    SearchModeScope scope(mode);
    Model m;
    std::vector<testing::AtomSpec> atoms;
    SeededRandom rnd(5);
    for (int k = 1; k <= 30; ++k)
      atoms.push_back({"O" + std::to_string(k), {rnd.uniform(0, 1), rnd.uniform(0, 1), rnd.uniform(0, 1)}});
    const int natom = make_structure(m, {2.2f, 2.2f, 2.2f, 90, 90, 90}, atoms, {}, 1, 3);
    ContactSet cs;
    CONTACT(m, 'P', natom, {"O1"}, cs);
    listing = m.LSTFILE.text();
    return cs;
  };
  std::string full_listing, fast_listing;
  const ContactSet full = contacts(SearchMode::exhaustive, full_listing);
  const ContactSet fast = contacts(SearchMode::windowed, fast_listing);
  EXPECT_EQ(full.CONLAB, fast.CONLAB);
  EXPECT_EQ(full.CONXF, fast.CONXF);
  EXPECT_NE(full_listing.find("There are too many atoms whose environment is requested"), std::string::npos);
  EXPECT_EQ(full_listing, fast_listing);
}

}  // namespace
}  // namespace kaprino
