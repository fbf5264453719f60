// Symmetry operators: decoding of the operator texts of the structure file,
// the operator tables with the centring translations, and canonical texts.
#include "classic/geometry/symmetry.hpp"

#include <algorithm>  // for std::max
#include <cmath>      // for std::fabs, std::trunc

#include "classic/model/text.hpp"

namespace kaprino {

namespace {

// Character i (from 1) of a text of n positions; a position past the end
// reads as a blank, so that the double-blank test at the last position sees
// the end of the text.
char at(const std::string& text, int i) {
  return i >= 1 && i <= static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i - 1)] : ' ';
}

bool double_blank(const std::string& text, int i) { return at(text, i) == ' ' && at(text, i + 1) == ' '; }

}  // namespace

void DECEQP(const std::string& TEXT, IMat3& M, Vec3& T) {
  constexpr int kLength = 20;
  const std::string text = fixed(TEXT, kLength);
  M = IMat3{};
  T = Vec3{};

  // The commas that separate the three expressions; only the first two
  // count, and the search ends where two blanks end the text.
  int c1 = 0, c2 = 0, commas = 0;
  for (int i = 1; i <= kLength; ++i) {
    if (double_blank(text, i)) break;
    if (at(text, i) == ',') {
      ++commas;
      if (commas == 1) c1 = i;
      if (commas == 2) c2 = i;
    }
  }

  // A missing comma leaves its position at 0: without commas, rows 1 and 2
  // get empty ranges and the whole text is read as row 3.
  const int first[3] = {1, c1 + 1, c2 + 1};
  const int last[3] = {c1 - 1, c2 - 1, kLength};
  for (int r = 0; r < 3; ++r) {
    int sign = 1;
    bool fraction = false;
    for (int i = first[r]; i <= last[r]; ++i) {
      if (double_blank(text, i)) return;  // rows not yet read stay empty
      const char ch = at(text, i);
      switch (ch) {
        case '-': sign = -1; break;
        case '/': fraction = true; break;
        case 'X':
        case 'Y':
        case 'Z':
          M[static_cast<std::size_t>(r)][static_cast<std::size_t>(ch - 'X')] = sign;
          sign = 1;
          break;
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6': {
          const float d = static_cast<float>(ch - '0');
          float& t = T[static_cast<std::size_t>(r)];
          if (fraction) {
            t = t / d;
            fraction = false;
          } else {
            t = d * static_cast<float>(sign);
            sign = 1;
          }
          break;
        }
        default:
          // "+" leaves a pending minus in force; blanks, commas and every
          // character without a meaning here are passed over.
          break;
      }
    }
  }
}

void EQPBRV(Model& m, char LAT) {
  // Every operator slot is cleared, however many texts the file gave.
  const int slots = std::max(m.NSYM, Model::kOperators);
  m.ensure_operators(slots);
  std::fill(m.SYMROT.begin(), m.SYMROT.end(), IMat3{});
  std::fill(m.SYMTRN.begin(), m.SYMTRN.end(), Vec3{});

  for (int r = 0; r < 3; ++r) m.SYMROT[1][static_cast<std::size_t>(r)][static_cast<std::size_t>(r)] = 1;
  for (int n = 2; n <= m.NSYM; ++n) {
    const std::size_t j = static_cast<std::size_t>(n - 1);
    const std::string text = j < m.SYMTXT.size() ? m.SYMTXT[j] : std::string(20, ' ');
    DECEQP(text, m.SYMROT[static_cast<std::size_t>(n)], m.SYMTRN[static_cast<std::size_t>(n)]);
  }

  m.CENT = {};
  m.NCENT = 0;
  constexpr float h = 0.5f;
  constexpr float third = 1.0f / 3.0f;  // 0.33333334
  constexpr float two_thirds = 2.0f * third;
  switch (LAT) {
    case 'P': break;
    case 'A':
      m.NCENT = 1;
      m.CENT[1] = {0.0f, h, h};
      break;
    case 'B':
      m.NCENT = 1;
      m.CENT[1] = {h, 0.0f, h};
      break;
    case 'C':
      m.NCENT = 1;
      m.CENT[1] = {h, h, 0.0f};
      break;
    case 'I':
      m.NCENT = 1;
      m.CENT[1] = {h, h, h};
      break;
    case 'R':
      m.NCENT = 2;
      m.CENT[1] = {third, two_thirds, two_thirds};
      m.CENT[2] = {two_thirds, third, third};
      break;
    default:  // F, the only other symbol the structure reader lets through
      m.NCENT = 3;
      m.CENT[1] = {0.0f, h, h};
      m.CENT[2] = {h, 0.0f, h};
      m.CENT[3] = {h, h, 0.0f};
      break;
  }
}

std::string EQPDEC(const IMat3& M, const Vec3& T) {
  constexpr int kLength = 38;
  std::string text(kLength, ' ');
  auto put = [&text](int pos, char ch) { text[static_cast<std::size_t>(pos - 1)] = ch; };
  auto get = [&text](int pos) { return text[static_cast<std::size_t>(pos - 1)]; };
  put(13, ',');
  put(26, ',');

  static const char kAxis[3] = {'X', 'Y', 'Z'};
  for (int r = 0; r < 3; ++r) {
    const int off = 13 * r;
    for (int c = 1; c <= 3; ++c) {
      const int e = M[static_cast<std::size_t>(r)][static_cast<std::size_t>(c - 1)];
      if (e < 0) put(off + 2 * c - 1, '-');
      if (e > 0) put(off + 2 * c - 1, '+');
      if (e == 1 || e == -1) put(off + 2 * c, kAxis[c - 1]);
    }

    const float t = T[static_cast<std::size_t>(r)];
    if (std::fabs(t) >= 1e-4f) {
      const float it = std::trunc(t);  // the integer part, towards zero
      const float fr = t - it;
      const char sign = t < 0.0f ? '-' : '+';
      const float a = std::fabs(fr);
      if (a >= 1e-4f) {
        // The fraction is named by the range its size falls in, not by
        // its exact value: 0.99999994 reads as five sixths.
        char num = '1', den = ' ';
        if (a < 0.2f) {
          den = '6';
        } else if (a > 0.2f && a < 0.3f) {
          den = '4';
        } else if (a > 0.3f && a < 0.4f) {
          den = '3';
        } else if (a > 0.4f && a < 0.6f) {
          den = '2';
        } else if (a == 0.2f || a == 0.3f || a == 0.4f || a == 0.6f) {
          den = ' ';
        } else if (a <= 0.7f) {
          num = '2';
          den = '3';
        } else if (a <= 0.8f) {
          num = '3';
          den = '4';
        } else {
          num = '5';
          den = '6';
        }
        put(off + 7, sign);
        put(off + 8, num);
        put(off + 9, '/');
        put(off + 10, den);
        put(off + 11, sign);
      }
      const float whole = std::fabs(it);
      if (whole >= 1.0f && whole <= 3.0f) {
        put(off + 11, sign);
        put(off + 12, static_cast<char>('0' + static_cast<int>(whole)));
      }
    }
    // A sign put down for an integer part that did not come is taken back.
    if (get(off + 12) == ' ') put(off + 11, ' ');
  }

  // Four passes, each moving the rest of the text one place left over
  // every blank it meets; the scan goes on after the character that moved
  // in, so long runs of blanks need several passes.
  for (int pass = 0; pass < 4; ++pass) {
    for (int i = 1; i <= kLength - 1; ++i) {
      if (get(i) != ' ') continue;
      for (int k = i; k <= kLength - 1; ++k) put(k, get(k + 1));
      put(kLength, ' ');
    }
  }
  return text;
}

std::string listing_operator_text(const std::string& text) {
  std::string out = fixed(text, 38);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (c == '+' && (i == 0 || out[i - 1] == ',')) out[i] = ' ';
    if (c == 'X' || c == 'Y' || c == 'Z') out[i] = static_cast<char>(c - 'X' + 'x');
  }
  return out;
}

}  // namespace kaprino
