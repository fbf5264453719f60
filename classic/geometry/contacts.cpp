// Contact set of a rotating group: every image of every atom within 4.0
// angstrom of the requested atoms, duplicates removed, with the Cartesian
// position and the charge of each contact.
#include "classic/geometry/contacts.hpp"

#include <cmath>  // for std::fabs, std::sqrt
#include <string_view>
#include <unordered_map>

#include "classic/geometry/cell.hpp"
#include "classic/geometry/operation_window.hpp"
#include "classic/geometry/search_mode.hpp"
#include "classic/geometry/symmetry.hpp"
#include "classic/model/text.hpp"

namespace kaprino {

namespace {

constexpr int kMaxContacts = 500;

bool within(const Vec3& a, const Vec3& b, float tolerance) {
  return std::fabs(a[0] - b[0]) <= tolerance && std::fabs(a[1] - b[1]) <= tolerance &&
         std::fabs(a[2] - b[2]) <= tolerance;
}

}  // namespace

void DSTCHB(Model& m, float radius, const std::string& LAB, const IMat3& M, const Vec3& V, ContactSet& cs) {
  const Vec3 Y = image_of(M, V, m.XQ);
  if (within(Y, m.XQ, 1e-4f)) return;  // the candidate atom itself

  const Vec3 D = cell_difference(m, m.XC, Y);
  float s = axis_sum_of_squares(D);
  if (s < 0.01f) return;  // the image sits on the central atom
  s = metric_square(m, D, s);
  const float d = s > 0.01f ? std::sqrt(s) : s;
  if (d > radius) return;

  // Several operators map an atom on a special position onto one image;
  // only the first is stored.
  const std::string label = fixed(LAB, 6);
  for (int c = 0; c < cs.NCON(); ++c) {
    const std::size_t k = static_cast<std::size_t>(c);
    if (within(Y, cs.CONXF[k], 1e-12f) && cs.CONLAB[k] == label) return;
  }

  if (cs.NCON() + 1 > kMaxContacts) {
    m.LSTFILE.line("There are too many atoms whose environment is requested");
    m.LSTFILE.line(" Please, reduce their number");
    m.LSTFILE.line("");
    return;
  }
  cs.CONLAB.push_back(label);
  cs.CONXF.push_back(Y);
}

namespace {

// DISCON through the operations of the window, for the current XQ.
void discon_within(Model& m, const std::string& LAB, float radius, const OperationWindow& window, ContactSet& cs) {
  window.for_each(m.XQ, [&](const IMat3& M, const Vec3& V) { DSTCHB(m, radius, LAB, M, V, cs); });
}

// The reach of the contact radius around XC in the current search mode
// (unbounded: every operation).
SearchReach contact_reach(const Model& m, float radius) {
  return search_mode() == SearchMode::windowed ? metric_reach(m, m.XC, radius) : SearchReach{};
}

}  // namespace

void DISCON(Model& m, const std::string& LAB, float radius, ContactSet& cs) {
  discon_within(m, LAB, radius, OperationWindow(m, contact_reach(m, radius)), cs);
}

void INTERC(Model& m, int NATOM, float radius, char LATSYM, const std::vector<std::string>& labels, ContactSet& cs) {
  EQPBRV(m, LATSYM);
  for (const std::string& requested : labels) {
    const std::string wanted = fixed(requested, 6);
    for (int i = 1; i <= NATOM; ++i) {
      if (m.ATLAB[static_cast<std::size_t>(i)] != wanted) continue;
      // The centre stays while the candidates change: one window for each
      // centring translation.
      m.XC = m.XF[static_cast<std::size_t>(i)];
      const SearchReach reach = contact_reach(m, radius);
      std::vector<OperationWindow> windows;
      for (int k = 0; k <= m.NCENT; ++k) {
        m.SHIFT = k == 0 ? Vec3{} : m.CENT[static_cast<std::size_t>(k)];
        windows.emplace_back(m, reach);
      }
      for (int j = 1; j <= NATOM; ++j) {
        const std::size_t row = static_cast<std::size_t>(j);
        m.XC = m.XF[static_cast<std::size_t>(i)];
        m.XQ = m.XF[row];
        for (int k = 0; k <= m.NCENT; ++k) {
          m.SHIFT = k == 0 ? Vec3{} : m.CENT[static_cast<std::size_t>(k)];
          discon_within(m, m.ATLAB[row], radius, windows[static_cast<std::size_t>(k)], cs);
        }
      }
    }
  }
}

void ELIMRA(ContactSet& cs) {
  const int n = cs.NCON();
  const std::string blank(6, ' ');
  for (int i = 0; i < n - 1; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const std::size_t a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
      if (within(cs.CONXF[a], cs.CONXF[b], 1e-4f) && cs.CONLAB[a] == cs.CONLAB[b]) {
        cs.CONLAB[b] = blank;
        cs.CONXF[b] = Vec3{};
      }
    }
  }
  // Compaction keeps the order of the contacts that remain.
  std::size_t kept = 0;
  for (std::size_t c = 0; c < cs.CONLAB.size(); ++c) {
    if (cs.CONLAB[c] == blank) continue;
    cs.CONLAB[kept] = cs.CONLAB[c];
    cs.CONXF[kept] = cs.CONXF[c];
    ++kept;
  }
  cs.CONLAB.resize(kept);
  cs.CONXF.resize(kept);
}

void CONTACT(Model& m, char LATSYM, int NATOM, const std::vector<std::string>& labels, ContactSet& cs) {
  cs.clear();
  const float radius = 4.0f;
  INTERC(m, NATOM, radius, LATSYM, labels, cs);
  ELIMRA(cs);

  // Contacts left without an atom of their label keep a zero position and
  // charge; with labels copied from the atom table this does not happen.
  const std::size_t n = static_cast<std::size_t>(cs.NCON());
  cs.CONXO.assign(n, Vec3{});
  cs.CONQ.assign(n, 0.0f);
  // The first atom of each label, looked up once rather than per contact.
  std::unordered_map<std::string_view, int> first_atom;
  for (int i = 1; i <= NATOM; ++i) first_atom.emplace(m.ATLAB[static_cast<std::size_t>(i)], i);
  for (std::size_t c = 0; c < n; ++c) {
    const auto found = first_atom.find(cs.CONLAB[c]);
    const int atom = found == first_atom.end() ? 0 : found->second;
    if (atom == 0) {
      m.LSTFILE.line("There is some error in the atom labels");
      return;
    }
    cs.CONXO[c] = to_cartesian(m, cs.CONXF[c]);
    cs.CONQ[c] = m.QAT[static_cast<std::size_t>(atom)];
  }
}

}  // namespace kaprino
