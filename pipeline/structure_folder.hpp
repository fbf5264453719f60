// The folder of one structure's outputs, written whole or not at all: the
// outputs go into a fresh hidden folder beside it, which then takes the
// place of the earlier folder in one step. Two runs into one output folder
// never see each other's half-written files; the structure folder holds
// the complete outputs of whichever run finished last.
#pragma once

#include <string>

namespace kaprino {

class StructureFolder {
 public:
  // The folder `name` in `out_dir` (which must exist), and its fresh work
  // folder; throws FileError when the work folder cannot be created.
  StructureFolder(const std::string& out_dir, const std::string& name);
  StructureFolder(const StructureFolder&) = delete;
  StructureFolder& operator=(const StructureFolder&) = delete;
  // Removes the work folder when neither commit() nor fail() was called.
  ~StructureFolder();

  // Where the outputs are written, and where they will be.
  const std::string& work() const { return work_; }
  const std::string& path() const { return path_; }

  // Puts the work folder in the place of the structure folder and removes
  // the earlier outputs; throws FileError naming the folder and the reason.
  void commit();
  // The structure failed: its work folder and any earlier outputs of it
  // are removed, so that nothing in the output folder says it was placed.
  void fail();

 private:
  std::string path_, work_;
  bool done_ = false;
};

}  // namespace kaprino
