// The compiled part of gemmi's header library: its number formatting
// (stb_sprintf) is built here once for the whole program.
#define GEMMI_WRITE_IMPLEMENTATION
#include <gemmi/sprintf.hpp>
