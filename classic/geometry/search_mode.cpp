// How the image searches run: one setting for the whole process.
#include "classic/geometry/search_mode.hpp"

#include <atomic>  // several runs may go on at once in one process

namespace kaprino {

namespace {
std::atomic<SearchMode> g_mode{SearchMode::windowed};
}  // namespace

SearchMode search_mode() { return g_mode.load(std::memory_order_relaxed); }

void set_search_mode(SearchMode mode) { g_mode.store(mode, std::memory_order_relaxed); }

}  // namespace kaprino
