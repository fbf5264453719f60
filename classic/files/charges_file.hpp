// The charges file charges.input: control values, the groups whose
// hydrogen atoms are placed, and the atomic charges matched by label.
#pragma once

#include "classic/files/input_error.hpp"
#include "classic/files/record_file.hpp"
#include "classic/model/run_values.hpp"
#include "classic/model/structure_model.hpp"

namespace kaprino {

// The most records a charges file may have: a control record, 50 groups and
// 500 atoms need a few hundred; the listing starts with a copy of every one.
inline constexpr long long kMostChargeRecords = 100000;

// Reads the whole charges file into the run values (NGRP, HBFAC, DOH,
// HSFAC, the group list), GRPTYP and QAT, with its checks: DOH from 0.5 to
// 1.5, at most 50 groups, every label matched to an atom, one charge per
// atom. A check that fails writes its message and throws RunStop. A file of
// more than kMostChargeRecords records is an input error.
ReadResult read_charges_file(RecordFile& file, Model& m, RunValues& v);

// Atom number of the first of atoms 1..NATOM whose label equals `label`
// in all six characters; 0 when none does.
int atom_with_label(const Model& m, int NATOM, const std::string& label);

}  // namespace kaprino
