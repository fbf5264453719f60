// kaprino: places the hydrogen atoms of hydroxyl groups and water molecules
// in a crystal structure. No arguments: it works in the current directory.
#include "driver/run.hpp"

int main() { return kaprino::run_kaprino(); }
