// The files of a run.
#include "classic/files/run_files.hpp"

#include "classic/files/charges_file.hpp"  // for kMostChargeRecords
#include "classic/model/text.hpp"

namespace kaprino {

std::string in_folder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + '/' + name;
}

bool INPOUT(Model& m, RunFiles& files, const std::string& folder, std::string& why) {
  open_input_files(files, folder);
  return open_listing(m, files, folder, why);
}

void open_input_files(RunFiles& files, const std::string& folder) {
  const std::string structure = in_folder(folder, "lumox.input");
  const std::string charges = in_folder(folder, "charges.input");
  files.STRFILE.open(structure, structure);
  files.CHGFILE.open(charges, charges);
}

bool open_listing(Model& m, RunFiles& files, const std::string& folder, std::string& why) {
  if (!m.LSTFILE.open(in_folder(folder, "KAPRINO.lst"))) {
    why = m.LSTFILE.error();
    return false;
  }
  start_listing(m.LSTFILE, files.CHGFILE);
  return true;
}

void start_listing(Listing& lst, RecordFile& charges) {
  lst.line(" Atomic charges calculated by VORELTIX");
  lst.line(" ");
  // The first record (the control record) is not copied; a file too long
  // to be a charges file is copied no further than its limit.
  for (long long n = 1; n <= kMostChargeRecords && charges.next(); ++n) {
    if (n >= 2) lst.line(fixed(charges.current(), 80));
  }
  charges.rewind();
}

}  // namespace kaprino
