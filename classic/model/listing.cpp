// The listing file KAPRINO.lst.
#include "classic/model/listing.hpp"

namespace kaprino {

bool Listing::open(const std::string& path) {
  file_.close();
  file_.open(path, std::ios::out | std::ios::trunc);
  return file_.is_open();
}

void Listing::close() {
  if (file_.is_open()) file_.close();
}

void Listing::line(std::string_view text) {
  if (file_.is_open()) {
    file_.write(text.data(), static_cast<std::streamsize>(text.size()));
    file_.put('\n');
  } else {
    memory_.append(text);
    memory_.push_back('\n');
  }
}

}  // namespace kaprino
