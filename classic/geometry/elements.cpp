// Element data: the 103 species symbols in order of atomic number with
// their covalent radii.
#include "classic/geometry/elements.hpp"

namespace kaprino {
namespace {

struct Element {
  const char* symbol;  // 2 characters, a one-letter symbol with a trailing blank
  int radius;          // covalent radius, hundredths of an angstrom
};

// Entry k is element k. Element 103 goes by its older symbol LW.
constexpr Element kElements[103] = {
    {"H ", 37},  {"HE", 93},  {"LI", 134}, {"BE", 90},  {"B ", 82},  {"C ", 77},  {"N ", 75},  {"O ", 73},  {"F ", 72},
    {"NE", 131}, {"NA", 154}, {"MG", 130}, {"AL", 118}, {"SI", 111}, {"P ", 106}, {"S ", 102}, {"CL", 99},  {"AR", 174},
    {"K ", 196}, {"CA", 174}, {"SC", 144}, {"TI", 136}, {"V ", 117}, {"CR", 128}, {"MN", 122}, {"FE", 130}, {"CO", 126},
    {"NI", 140}, {"CU", 138}, {"ZN", 131}, {"GA", 126}, {"GE", 122}, {"AS", 119}, {"SE", 116}, {"BR", 114}, {"KR", 189},
    {"RB", 211}, {"SR", 192}, {"Y ", 162}, {"ZR", 148}, {"NB", 139}, {"MO", 133}, {"TC", 135}, {"RU", 140}, {"RH", 145},
    {"PD", 148}, {"AG", 153}, {"CD", 148}, {"IN", 144}, {"SN", 141}, {"SB", 138}, {"TE", 135}, {"I ", 133}, {"XE", 209},
    {"CS", 225}, {"BA", 198}, {"LA", 169}, {"CE", 165}, {"PR", 165}, {"ND", 164}, {"PM", 165}, {"SM", 166}, {"EU", 185},
    {"GD", 161}, {"TB", 159}, {"DY", 159}, {"HO", 158}, {"ER", 157}, {"TM", 156}, {"YB", 170}, {"LU", 156}, {"HF", 157},
    {"TA", 143}, {"W ", 137}, {"RE", 128}, {"OS", 126}, {"IR", 132}, {"PT", 150}, {"AU", 150}, {"HG", 149}, {"TL", 148},
    {"PB", 147}, {"BI", 146}, {"PO", 168}, {"AT", 150}, {"RN", 214}, {"FR", 230}, {"RA", 204}, {"AC", 188}, {"TH", 165},
    {"PA", 150}, {"U ", 142}, {"NP", 165}, {"PU", 166}, {"AM", 185}, {"CM", 161}, {"BK", 160}, {"CF", 160}, {"ES", 160},
    {"FM", 160}, {"MD", 160}, {"NO", 160}, {"LW", 160},
};

}  // namespace

int covalent_radius(std::string_view species) {
  for (const Element& e : kElements)
    if (species == e.symbol) return e.radius;
  return -1;
}

}  // namespace kaprino
