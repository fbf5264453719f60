// Whether the classic run takes the input files prep wrote.
#include "pipeline/run_acceptance.hpp"

#include <vector>

#include "driver/run.hpp"
#include "model/run_stop.hpp"

namespace kaprino {

namespace {

std::string joined(const std::vector<std::string>& records) {
  std::string text;
  for (const std::string& r : records) text += r + "\n";
  return text;
}

}  // namespace

std::optional<std::string> classic_run_refusal(const RunInputs& in) {
  Model m;
  RunValues v;
  RunFiles files;
  INIT(m);
  files.STRFILE.open_text(joined(structure_file_records(in)), "lumox.input");
  files.CHGFILE.open_text(joined(charges_file_records(in)), "charges.input");
  try {
    if (auto e = read_input(m, v, files)) return describe(*e);
  } catch (const RunStop&) {
  } catch (const DegenerateGeometry&) {
  }
  return std::nullopt;
}

}  // namespace kaprino
