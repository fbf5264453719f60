// The charges file charges.input.
#include "classic/files/charges_file.hpp"

#include <algorithm>

#include "classic/files/free_format.hpp"
#include "classic/model/run_stop.hpp"
#include "classic/model/text.hpp"

namespace kaprino {

namespace {

constexpr int kMostGroups = 50;

[[noreturn]] void no_correspondence(Listing& lst) {
  lst.line("There is no correspondence between the atom labels and the two input files");
  throw RunStop{};
}

// One record of a label and a real (every read starts on a new record).
ReadResult read_label_and_real(RecordFile& file, std::string& label, float& value) {
  ListRead read(file);
  if (auto e = read.text(label, 6)) return e;
  if (auto e = read.real(value)) return e;
  return read.finish();
}

}  // namespace

int atom_with_label(const Model& m, int NATOM, const std::string& label) {
  for (int i = 1; i <= NATOM; ++i) {
    if (m.ATLAB[static_cast<std::size_t>(i)] == label) return i;
  }
  return 0;
}

ReadResult read_charges_file(RecordFile& file, Model& m, RunValues& v) {
  Listing& lst = m.LSTFILE;
  long long records = 0;
  while (records <= kMostChargeRecords && file.next()) ++records;
  file.rewind();
  if (records > kMostChargeRecords)
    return file.whole_file_error("more than " + std::to_string(kMostChargeRecords) +
                                 " records: not a charges file (a control record, a record per group and per atom)");

  // Control record: NGRP, HBFAC, DOH, GRPTYP, HSFAC.
  int group_records = 0;
  {
    ListRead read(file);
    if (auto e = read.integer(group_records)) return e;
    if (auto e = read.real(v.HBFAC)) return e;
    if (auto e = read.real(v.DOH)) return e;
    if (auto e = read.integer(m.GRPTYP)) return e;
    if (auto e = read.integer(v.HSFAC)) return e;
    if (auto e = read.finish()) return e;
  }
  if (v.DOH < 0.5f || v.DOH > 1.5f) {
    lst.line("There is something wrong with the O-H bond distance");
    throw RunStop{};
  }
  // A negative number of groups reads no group record.
  v.NGRP = std::max(group_records, 0);
  if (v.NGRP > kMostGroups) {
    v.NGRP = kMostGroups;
    lst.line("The number of hydroxyl groups or water molecules");
    lst.line("is greater than 50");
    lst.line("Calculations will be carried on the first 50");
    lst.line("");
  }

  // Group records: the label of the oxygen exactly as written (no case
  // conversion) and the charge of each hydrogen added for it. The records
  // beyond the 50th are read and passed over, so that the charge records
  // start where they should.
  v.GRPLAB.clear();
  v.GRPAT.clear();
  v.GRPQH.clear();
  for (int j = 1; j <= group_records; ++j) {
    std::string label;
    float qh = 0.0f;
    if (auto e = read_label_and_real(file, label, qh)) return e;
    if (j <= v.NGRP) {
      v.GRPLAB.push_back(label);
      v.GRPQH.push_back(qh);
    }
  }

  // Charge records, up to the end of the file. A record that cannot be
  // read (a charge that is no number, a label without its charge) is an
  // input error, as in the records before. Only the first two characters
  // of a label are put in upper case before it is compared.
  long long charges = 0;
  for (;;) {
    std::string label;
    float q = 0.0f;
    if (auto e = read_label_and_real(file, label, q)) {
      // Nothing but blanks up to the end of the file: no further record.
      if (file.at_end() && label.empty()) break;
      return e;
    }
    ++charges;
    MINUMA(2, label);
    const int atom = atom_with_label(m, v.NATOM, label);
    if (atom == 0) no_correspondence(lst);
    m.QAT[static_cast<std::size_t>(atom)] = q;
  }
  if (charges != v.NATOM) {
    lst.line("The number of the atom charges is not equal to the number of the atoms");
    lst.line("Check your data");
    throw RunStop{};
  }

  for (int j = 1; j <= v.NGRP; ++j) {
    const int atom = atom_with_label(m, v.NATOM, v.GRPLAB[static_cast<std::size_t>(j - 1)]);
    if (atom == 0) no_correspondence(lst);
    v.GRPAT.push_back(atom);
  }
  return std::nullopt;
}

}  // namespace kaprino
