// The values the driver holds for a run besides the structure model: the
// switches of the structure file and the control values and groups of the
// charges file.
#pragma once

#include <string>
#include <vector>

#include "classic/model/types.hpp"

namespace kaprino {

struct RunValues {
  std::string folder = ".";  // where the input files are read and the outputs written
  float start_time = 0.0f;   // CPU seconds at the start of the run
  float RAD = RAD_VALUE;     // degrees per radian
  char LATSYM = 'P';         // lattice type symbol
  int NATOM = 0;             // atom rows in use
  int ISPEC = 0;             // species switch of the structure file

  // Control record of the charges file (GRPTYP lives in the model).
  int NGRP = 0;
  float HBFAC = 0.0f;
  float DOH = 0.0f;
  int HSFAC = 0;

  // The groups: entry i - 1 belongs to group i.
  std::vector<std::string> GRPLAB;  // label of the group's oxygen, as read
  std::vector<int> GRPAT;           // its atom number
  std::vector<float> GRPQH;         // charge of each hydrogen added for the group
};

}  // namespace kaprino
