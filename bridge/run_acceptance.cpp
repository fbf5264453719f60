// Whether the classic run takes the input files prep wrote.
#include "bridge/run_acceptance.hpp"

#include "classic/driver/run.hpp"
#include "classic/model/run_stop.hpp"

namespace kaprino {

std::optional<std::string> classic_run_refusal(const RunInputs& in) {
  Model m;
  RunValues v;
  RunFiles files;
  INIT(m);
  const RunInputTexts texts = run_input_texts(in);
  files.STRFILE.open_text(texts.structure, "lumox.input");
  files.CHGFILE.open_text(texts.charges, "charges.input");
  try {
    if (auto e = read_input(m, v, files)) return describe(*e);
  } catch (const RunStop&) {
  } catch (const DegenerateGeometry&) {
  }
  return std::nullopt;
}

}  // namespace kaprino
