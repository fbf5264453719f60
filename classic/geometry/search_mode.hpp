// How the image searches run: through the lattice translations that can
// bring an image near the search centre, or through every operation.
#pragma once

namespace kaprino {

// windowed: only the translations within reach of the centre are visited,
// and the energy of a rotation scan sums only the pairs that can come
// within its cut-off. exhaustive: every operation is examined and every
// pair measured, the plain enumeration that the windowed searches must
// reproduce list by list; the benchmark and the tests select it to compare.
enum class SearchMode { windowed, exhaustive };

// The mode of the whole process; windowed unless set otherwise.
SearchMode search_mode();
void set_search_mode(SearchMode mode);

}  // namespace kaprino
