// The files of a run.
#include "driver/run_files.hpp"

#include <cerrno>
#include <cstring>  // for strerror

#include "model/text.hpp"

namespace kaprino {

bool INPOUT(Model& m, RunFiles& files, std::string& why) {
  files.STRFILE.open("lumox.input", "lumox.input");
  errno = 0;
  if (!m.LSTFILE.open("KAPRINO.lst")) {
    why = errno != 0 ? std::strerror(errno) : "it cannot be opened for writing";
    return false;
  }
  files.CHGFILE.open("charges.input", "charges.input");
  start_listing(m.LSTFILE, files.CHGFILE);
  return true;
}

void start_listing(Listing& lst, RecordFile& charges) {
  lst.line(" Atomic charges calculated by VORELTIX");
  lst.line(" ");
  // The first record (the control record) is not copied.
  for (long long n = 1; charges.next(); ++n) {
    if (n >= 2) lst.line(fixed(charges.current(), 80));
  }
  charges.rewind();
}

}  // namespace kaprino
