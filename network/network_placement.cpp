// Network placement of hydroxyl and water hydrogens: every group's
// orientation scored by directional hydrogen bonds, all chosen together.
#include "network/network_placement.hpp"

#include <cmath>  // for acos, cos
#include <map>
#include <stdexcept>  // for invalid_argument
#include <string>
#include <utility>  // for move

#include "crystal/crystal_images.hpp"
#include "network/acceptors.hpp"
#include "network/bonding.hpp"
#include "network/candidates.hpp"
#include "network/context_rounds.hpp"
#include "network/group_energy.hpp"
#include "network/joint_choice.hpp"
#include "network/pair_terms.hpp"
#include "network/pruning.hpp"
#include "network/site_symmetry.hpp"

namespace kaprino {

namespace {

void check_groups(const Crystal& crystal, const std::vector<Group>& groups) {
  if (groups.size() > static_cast<std::size_t>(kMostNetworkGroups))
    throw std::invalid_argument("network placement: " + std::to_string(groups.size()) + " groups, at most " +
                                std::to_string(kMostNetworkGroups) + " are placed together");
  for (size_t i = 0; i < groups.size(); ++i) {
    const int o = groups[i].oxygen;
    if (o < 0 || o >= static_cast<int>(crystal.atoms.size()))
      throw std::invalid_argument("network placement: group " + std::to_string(i + 1) + " names atom " +
                                  std::to_string(o) + ", not an atom of the structure");
    if (crystal.atoms[o].element.elem != gemmi::El::O)
      throw std::invalid_argument("network placement: group atom " + crystal.atoms[o].label + " is not an oxygen atom");
    for (size_t j = 0; j < i; ++j)
      if (groups[j].oxygen == o)
        throw std::invalid_argument("network placement: group atom " + crystal.atoms[o].label + " is given twice");
  }
}

void check_parameters(const NetworkParameters& p) {
  const bool ok = p.scoring_oh > 0 && p.written_oh > 0 && p.hydroxyl_torsion_step > 0 && p.water_turn_step > 0 &&
                  p.axis_turn_step > 0 && p.sphere_points > 0 && p.kept_orientations > 0 && p.pair_reach > 0 &&
                  p.restarts > 0 && p.sweeps > 0 && p.context_rounds >= 0 && p.context_separation >= 0;
  if (!ok) throw std::invalid_argument("network placement: a length, step or count of the settings is not positive");
}

// Everything the joint choice and the result need of one group.
struct GroupWork {
  GroupSurroundings surroundings;
  SiteSymmetry site;
  std::vector<GroupImage> neighbours;  // images of groups near this one
  CandidateOrientations candidates;
  std::vector<Orientation> kept;
  std::vector<double> kept_energy;
  int scored = 0;
  ScoredOrientations scored_set;  // of the pruning
  int added = 0;                  // kept orientations the context rounds added
};

// The pair terms between every two groups near each other, over their kept
// orientations.
std::vector<PairTerm> all_pair_terms(const std::vector<GroupWork>& work, const NetworkParameters& params) {
  std::vector<PairTerm> out;
  const int n = static_cast<int>(work.size());
  for (int i = 0; i < n; ++i) {
    // The images of each later group near this one, in the order found.
    std::map<int, std::vector<gemmi::Transform>> maps;
    for (const GroupImage& im : work[i].neighbours)
      if (im.group > i) maps[im.group].push_back(im.map);
    for (const auto& [j, of_j] : maps)
      out.push_back(pair_term(i, work[i].surroundings.oxygen, work[i].kept, j, work[j].surroundings.oxygen,
                              work[j].kept, of_j, params));
  }
  return out;
}

// Where the choice puts the H of the other groups' images near group i
// (its own images are part of its group energy), those its H can reach.
std::vector<gemmi::Vec3> neighbour_hydrogens(int i, const std::vector<GroupWork>& work, const std::vector<int>& chosen,
                                             const NetworkParameters& params) {
  const gemmi::Vec3 centre(work[i].surroundings.oxygen);
  const double reach = params.hh_reach + params.scoring_oh;
  std::vector<gemmi::Vec3> out;
  for (const GroupImage& im : work[i].neighbours) {
    if (im.group == i) continue;
    const GroupWork& other = work[im.group];
    const Orientation& o = other.kept[chosen[im.group]];
    const gemmi::Vec3 oxygen = im.map.apply(other.surroundings.oxygen);
    for (int k = 0; k < o.hydrogens; ++k) {
      const gemmi::Vec3 h = oxygen + params.scoring_oh * im.map.mat.multiply(o.h[k]);
      if (h.dist_sq(centre) < reach * reach) out.push_back(h);
    }
  }
  return out;
}

// One context round: every group's best orientation given the choice (the
// same choice for all), kept unless within context_separation of one kept
// already. Returns how many were added.
int add_context_orientations(std::vector<GroupWork>& work, const std::vector<GroupEnergy>& energy,
                             const std::vector<int>& chosen, const NetworkParameters& params) {
  const int n = static_cast<int>(work.size());
  std::vector<ContextBest> found(n);
  for (int i = 0; i < n; ++i) {
    // Uncrowded, the best is the group's own best, kept first already.
    const std::vector<gemmi::Vec3> hydrogens = neighbour_hydrogens(i, work, chosen, params);
    if (!hydrogens.empty())
      found[i] = best_in_context(*work[i].candidates.orientations, energy[i], work[i].surroundings.oxygen, hydrogens,
                                 params, &work[i].scored_set);
  }
  // nearer than the separation: the cosine of their difference above this
  const double limit = std::cos(params.context_separation * std::acos(-1.0) / 180.0);
  int added = 0;
  for (int i = 0; i < n; ++i) {
    GroupWork& w = work[i];
    if (found[i].index < 0) continue;
    const Orientation& o = (*w.candidates.orientations)[found[i].index];
    bool apart = true;
    for (const Orientation& k : w.kept) apart = apart && orientation_cosine(o, k) <= limit;
    if (!apart) continue;
    w.kept.push_back(o);
    w.kept_energy.push_back(found[i].energy);
    ++w.added;
    ++added;
  }
  return added;
}

HydrogenBondPartner partner(const Acceptor& a, const gemmi::Position& oxygen, const gemmi::Position& h,
                            double strength) {
  HydrogenBondPartner p;
  p.image = a.image;  // the site image, without where it lies
  p.pos = a.image.pos;
  p.h_a = h.dist(a.image.pos);
  p.o_a = oxygen.dist(a.image.pos);
  p.angle = (oxygen - h).angle(a.image.pos - h) * 180.0 / std::acos(-1.0);
  p.strength = strength;
  return p;
}

}  // namespace

NetworkResult place_network(const Crystal& crystal, const std::vector<Group>& groups, const NetworkParameters& params) {
  check_parameters(params);
  check_groups(crystal, groups);
  const CrystalImages images(crystal);
  BondedNeighbours bonds(images);
  const int n = static_cast<int>(groups.size());

  std::vector<GroupWork> work(n);
  CandidateGrids grids(params);
  std::vector<GroupEnergy> energy;
  JointProblem problem;
  for (int i = 0; i < n; ++i) {
    GroupWork& w = work[i];
    const Group& g = groups[i];
    w.surroundings = group_surroundings(g, groups, bonds, images, params);
    w.site = find_site_symmetry(images, crystal.atoms[g.oxygen].frac);
    w.neighbours = group_images_near(i, groups, images, params);
    std::vector<gemmi::Transform> own;
    for (const GroupImage& im : w.neighbours)
      if (im.group == i) own.push_back(im.map);
    std::optional<gemmi::Vec3> bond;
    if (w.surroundings.carrier) bond = (w.surroundings.oxygen - *w.surroundings.carrier).normalized();
    w.candidates = grids.of(g.kind, bond, w.site);
    energy.emplace_back(w.surroundings, own, params);
    KeptOrientations kept =
        keep_distinct_best(w.candidates, energy.back(), params.kept_orientations, params.orientation_separation);
    for (int k : kept.index) w.kept.push_back((*w.candidates.orientations)[k]);
    w.kept_energy = kept.energy;
    w.scored = kept.scored;
    w.scored_set = std::move(kept.scored_set);
    problem.unary.push_back(w.kept_energy);
  }
  problem.pairs = all_pair_terms(work, params);
  JointChoice choice = choose_jointly(problem, params);
  // The old orientations stay where they were in the lists, so the last
  // choice is still open to the next search: the energy never rises.
  int rounds = 0;
  while (rounds < params.context_rounds && add_context_orientations(work, energy, choice.chosen, params) > 0) {
    ++rounds;
    for (int i = 0; i < n; ++i) problem.unary[i] = work[i].kept_energy;
    problem.pairs = all_pair_terms(work, params);
    choice = choose_jointly(problem, params, choice.chosen);
  }

  NetworkResult result;
  result.energy = choice.energy;
  result.context_rounds = rounds;
  result.components = choice.components;
  result.local_searches = choice.local_searches;
  for (int i = 0; i < n; ++i) {
    const GroupWork& w = work[i];
    const Orientation& o = w.kept[choice.chosen[i]];
    NetworkGroup placed;
    placed.group = groups[i];
    placed.site_operations = static_cast<int>(w.site.operations.size());
    placed.site_symmetric = w.candidates.site_symmetric;
    placed.energy = w.kept_energy[choice.chosen[i]];
    placed.candidates = static_cast<int>(w.candidates.orientations->size());
    placed.scored = w.scored;
    placed.kept = static_cast<int>(w.kept.size());
    placed.added = w.added;
    placed.chosen = choice.chosen[i];
    std::vector<int> image_of(o.hydrogens, -1);
    if (w.site.special() && w.candidates.site_symmetric) image_of = site_image_of(w.site, o.h.data(), o.hydrogens);
    const gemmi::Position& oxygen = w.surroundings.oxygen;
    for (int k = 0; k < o.hydrogens; ++k) {
      NetworkHydrogen h;
      h.pos = gemmi::Position(gemmi::Vec3(oxygen) + params.written_oh * o.h[k]);
      h.frac = crystal.cell.fractionalize(h.pos);
      h.image_of = image_of[k];
      h.written = image_of[k] < 0;
      const AcceptorChoice a = energy[i].best_acceptor(o.h[k]);
      if (a.acceptor >= 0) h.acceptor = partner(w.surroundings.acceptors[a.acceptor], oxygen, h.pos, a.strength);
      placed.hydrogens.push_back(h);
    }
    result.groups.push_back(placed);
  }
  return result;
}

}  // namespace kaprino
