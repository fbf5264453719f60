// The listing file KAPRINO.lst.
#include "classic/model/listing.hpp"

namespace kaprino {

bool Listing::open(const std::string& path) { return file_.open(path); }

bool Listing::close() { return file_.commit(); }

void Listing::line(std::string_view text) {
  if (file_.is_open()) {
    file_.write(text);
    file_.write("\n");
  } else {
    memory_.append(text);
    memory_.push_back('\n');
  }
}

}  // namespace kaprino
