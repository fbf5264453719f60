// The listing file KAPRINO.lst.
#include "classic/model/listing.hpp"

namespace kaprino {

bool Listing::open(const std::string& path) { return file_.open(path); }

bool Listing::close() { return file_.commit(); }

void Listing::line(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first != std::string_view::npos) {
    last_[0] = std::move(last_[1]);
    last_[1] = std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
  }
  if (file_.is_open()) {
    file_.write(text);
    file_.write("\n");
  } else {
    memory_.append(text);
    memory_.push_back('\n');
  }
}

}  // namespace kaprino
