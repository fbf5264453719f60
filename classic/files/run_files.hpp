// The files of a run: the structure and charges files, read, and the
// listing KAPRINO.lst, started with its header and a copy of the charges file.
#pragma once

#include <string>

#include "classic/files/record_file.hpp"
#include "classic/model/listing.hpp"
#include "classic/model/structure_model.hpp"

namespace kaprino {

// The texts of lumox.input and charges.input, for a run fed from memory.
struct RunInputTexts {
  std::string structure;
  std::string charges;
};

struct RunFiles {
  RecordFile STRFILE;  // lumox.input
  RecordFile CHGFILE;  // charges.input
};

// The path of a file of a run in `folder`; the bare name when the folder is
// the working directory ".".
std::string in_folder(const std::string& folder, const std::string& name);

// Opens the three files in `folder` and starts the listing. False when the
// listing cannot be created; `why` then says why.
bool INPOUT(Model& m, RunFiles& files, const std::string& folder, std::string& why);

// The two halves of INPOUT: the input files in `folder` opened, and the
// listing created in `folder` and started (the input files already open,
// from the folder or from memory).
void open_input_files(RunFiles& files, const std::string& folder);
bool open_listing(Model& m, RunFiles& files, const std::string& folder, std::string& why);

// The listing header " Atomic charges calculated by VORELTIX", a line of
// one blank, and the records of the charges file from the second on, each
// as 80 characters; then the charges file is rewound.
void start_listing(Listing& lst, RecordFile& charges);

}  // namespace kaprino
