// The classic run alone, as the unoptimised build for the comparison of the
// printed digits: kaprino_O0 [FOLDER].
#include "classic/driver/run.hpp"

int main(int argc, char** argv) { return kaprino::run_kaprino(argc > 1 ? argv[1] : "."); }
