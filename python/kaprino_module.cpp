// The Python module kaprino._kaprino: the hydrogens of a structure placed
// from a script, through the same stages as `kaprino place`, with the result
// handed back as Python objects instead of an output folder.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>  // for the conversions of strings, vectors, maps, optionals

#include <array>
#include <cmath>       // for isfinite
#include <filesystem>  // for exists, path::stem
#include <map>
#include <optional>
#include <stdexcept>  // for invalid_argument
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "crystal/file_error.hpp"
#include "kaprino/version.hpp"
#include "pipeline/output_names.hpp"  // for safe_output_name
#include "pipeline/place.hpp"
#include "pipeline/prep.hpp"
#include "report/report_html.hpp"
#include "report/summary_json.hpp"
#include "report/summary_table.hpp"

namespace py = pybind11;

namespace kaprino {
namespace {

// --- the objects a script sees ------------------------------------------------

using Triple = std::array<double, 3>;

struct HBondView {
  std::string acceptor, symmetry;
  double d_h = 0, h_a = 0, d_a = 0, d_h_a = 0;
};

struct PositionView {
  Triple fractional{}, cartesian{};
  std::optional<HBondView> hbond;
};

struct ProfileView {
  std::string axis;
  std::vector<double> angle, energy;
  std::optional<std::pair<double, double>> minimum;
};

struct HydrogenView {
  std::string label, oxygen, kind;
  bool written = true;
  std::optional<std::string> reason;
  double u_iso = 0;
  std::optional<PositionView> network, classic;
  std::optional<double> methods_angle;
  std::optional<Triple> classic_start;
  double classic_start_angle = 0, classic_turn = 0;
  std::vector<double> classic_turns;
  std::vector<ProfileView> profiles;
  std::vector<std::string> warnings;
};

struct GroupView {
  std::string oxygen, kind, evidence;
  std::optional<std::string> carrier;
  double h_charge = 0;
};

// What prep found: a script's `kaprino.prep(...)`, and `Structure.prep`.
struct PrepView {
  PrepResult prep;
};

// The placed structure: a script's `kaprino.place(...)`.
struct StructureView {
  Placement placement;
};

Triple triple(const gemmi::Fractional& f) { return {f.x, f.y, f.z}; }

PositionView position_view(const MethodPosition& p, const gemmi::UnitCell& cell) {
  PositionView v;
  v.fractional = triple(p.frac);
  const gemmi::Position c = cell.orthogonalize(p.frac);
  v.cartesian = {c.x, c.y, c.z};
  if (p.hbond.found)
    v.hbond = HBondView{p.hbond.acceptor, p.hbond.symmetry, p.hbond.dh, p.hbond.ha, p.hbond.da, p.hbond.dha};
  return v;
}

HydrogenView hydrogen_view(const PlacedHydrogen& h, const gemmi::UnitCell& cell) {
  HydrogenView v;
  v.label = h.label;
  v.oxygen = h.oxygen;
  v.kind = h.kind;
  v.written = h.written;
  if (!h.reason.empty()) v.reason = h.reason;
  v.u_iso = h.u_iso;
  if (h.network.placed) v.network = position_view(h.network, cell);
  if (h.classic.placed) {
    v.classic = position_view(h.classic, cell);
    v.classic_start = triple(h.classic_start);
  }
  if (h.network.placed && h.classic.placed) v.methods_angle = h.methods_angle;
  v.classic_start_angle = h.classic_start_angle;
  v.classic_turn = h.classic_turn;
  v.classic_turns = h.classic_turns;
  for (const ProfileCurve& p : h.profiles) {
    ProfileView pv{p.axis, p.angle, p.energy, std::nullopt};
    if (p.has_minimum) pv.minimum = std::make_pair(p.xm, p.ym);
    v.profiles.push_back(std::move(pv));
  }
  v.warnings = h.warnings;
  return v;
}

std::vector<GroupView> group_views(const PrepResult& prep) {
  std::vector<GroupView> groups;
  const auto& atoms = prep.crystal.atoms;
  for (const PreparedGroup& g : prep.groups) {
    GroupView v;
    v.oxygen = atoms[static_cast<std::size_t>(g.group.oxygen)].label;
    v.kind = g.group.kind == GroupKind::water ? "water" : "hydroxyl";
    v.evidence = g.group.evidence;
    if (g.carrier >= 0) v.carrier = atoms[static_cast<std::size_t>(g.carrier)].label;
    v.h_charge = g.h_charge;
    groups.push_back(std::move(v));
  }
  return groups;
}

// The charge of every atom taken into the runs, by label.
std::map<std::string, double> atom_charges(const PrepResult& prep) {
  std::map<std::string, double> charges;
  for (std::size_t i = 0; i < prep.crystal.atoms.size() && i < prep.charge.size(); ++i)
    if (prep.kept[i]) charges[prep.crystal.atoms[i].label] = prep.charge[i];
  return charges;
}

py::object json_object(const nlohmann::json& j) { return py::module_::import("json").attr("loads")(j.dump()); }

// --- the arguments ----------------------------------------------------------

// A source and the name that stands for it: a path, the text of a file, or a
// gemmi document or block.
struct Source {
  StructureSource structure;
  std::string name;   // the structure's name (NAME-h.cif)
  std::string block;  // the data block a gemmi block names
};

StructureFormat format_named(const std::optional<std::string>& format) {
  if (!format) return StructureFormat::unknown;
  std::string f = *format;
  for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (f == "cif" || f == "mcif") return StructureFormat::cif;
  if (f == "res" || f == "ins" || f == "shelx") return StructureFormat::shelx;
  throw py::value_error("format " + kaprino::quoted(*format) + ": give \"cif\" or \"res\"");
}

// Reads the source while the interpreter is held: its text is the only thing
// taken from Python objects.
Source read_source(const py::object& source, const std::optional<std::string>& format,
                   const std::optional<std::string>& name, const std::string& block) {
  Source s;
  const StructureFormat f = format_named(format);
  const py::object os_path = py::module_::import("os").attr("PathLike");
  if (py::hasattr(source, "as_string") && !py::isinstance<py::str>(source)) {
    // A gemmi.cif.Block or Document: its text as gemmi writes it, read by our
    // own reader as any CIF.
    const std::string text = source.attr("as_string")().cast<std::string>();
    std::string block_name = py::hasattr(source, "name") ? source.attr("name").cast<std::string>() : "";
    s.block = block_name;
    const std::string shown = block_name.empty() ? "<gemmi document>" : "<gemmi block " + block_name + ">";
    s.structure = structure_source(text, shown, StructureFormat::cif);
    s.name = safe_output_name(name ? *name : block_name.empty() ? std::string("structure") : block_name);
    return s;
  }
  std::string text;
  bool is_text = false;
  if (py::isinstance<py::bytes>(source)) {
    text = source.cast<std::string>();
    is_text = true;
  } else if (py::isinstance(source, os_path)) {
    text = py::str(py::module_::import("os").attr("fspath")(source)).cast<std::string>();
  } else if (py::isinstance<py::str>(source)) {
    text = source.cast<std::string>();
    // A file's text has lines; a path has none.
    is_text = text.find('\n') != std::string::npos || text.find('\r') != std::string::npos;
  } else {
    throw py::type_error("source: give a path, the text of a CIF or SHELX file, or a gemmi.cif.Block");
  }
  if (is_text) {
    s.structure = structure_source(std::move(text), "<text>", f);
    s.name = safe_output_name(name ? *name : "structure");
  } else {
    s.structure = read_structure_source(text, block);
    if (f != StructureFormat::unknown) s.structure.format = f;
    s.name = safe_output_name(name ? *name : std::filesystem::path(text).stem().string());
  }
  return s;
}

// The options of `kaprino prep` and `kaprino place`, by the command line's
// names.
PrepOptions prep_options(const std::string& block, const py::object& groups, bool hydroxyl, bool water,
                         const py::object& metal_charge, const std::optional<std::string>& charges, double hbfac,
                         double charge_scale, std::optional<double> doh) {
  PrepOptions o;
  o.block = block;
  if (py::isinstance<py::str>(groups)) {
    // "O1,O3W" as on the command line.
    std::string all = groups.cast<std::string>();
    for (std::size_t at = 0; at <= all.size();) {
      const std::size_t comma = std::min(all.find(',', at), all.size());
      if (comma > at) o.groups.push_back(all.substr(at, comma - at));
      at = comma + 1;
    }
  } else if (!groups.is_none()) {
    o.groups = groups.cast<std::vector<std::string>>();
  }
  o.hydroxyl_only = hydroxyl;
  o.water_only = water;
  if (py::isinstance<py::dict>(metal_charge)) {
    for (const auto& item : metal_charge.cast<py::dict>())
      o.metal_charges[py::str(item.first).cast<std::string>()] = item.second.cast<double>();
  } else if (!metal_charge.is_none()) {
    std::vector<std::string> items;
    const auto split = [&](const std::string& text) {
      for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        items.push_back(text.substr(at, comma - at));
        at = comma + 1;
      }
    };
    if (py::isinstance<py::str>(metal_charge))
      split(metal_charge.cast<std::string>());
    else
      for (const std::string& item : metal_charge.cast<std::vector<std::string>>()) split(item);
    try {
      add_metal_charges(items, o.metal_charges);
    } catch (const std::invalid_argument& e) {
      throw py::value_error(std::string("metal_charge: ") + e.what());
    }
  }
  if (charges) o.charges_file = *charges;
  o.hbfac = hbfac;
  o.charge_scale = charge_scale;
  o.doh = doh;
  return o;
}

Method method_named(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "network") return Method::network;
  if (name == "classic" || name == "seed") return Method::classic;
  throw py::value_error("method " + kaprino::quoted(name) + ": give \"network\" or \"classic\"");
}

// --- the calls --------------------------------------------------------------

StructureView place(const py::object& source, const std::string& method, const std::optional<std::string>& format,
                    const std::optional<std::string>& name, const std::string& block, const py::object& groups,
                    bool hydroxyl, bool water, const py::object& metal_charge,
                    const std::optional<std::string>& charges, double hbfac, double charge_scale,
                    std::optional<double> doh) {
  const Method m = method_named(method);
  PrepOptions options = prep_options(block, groups, hydroxyl, water, metal_charge, charges, hbfac, charge_scale, doh);
  StructureView view;
  Source s = read_source(source, format, name, block);
  if (options.block.empty()) options.block = s.block;
  {
    // Placing is the structure's own work: other Python threads go on.
    py::gil_scoped_release free;
    view.placement = place_in_memory(s.structure, s.name, m, options);
  }
  return view;
}

PrepView prep(const py::object& source, const std::optional<std::string>& format, const std::string& block,
              const py::object& groups, bool hydroxyl, bool water, const py::object& metal_charge,
              const std::optional<std::string>& charges, double hbfac, double charge_scale, std::optional<double> doh) {
  PrepOptions options = prep_options(block, groups, hydroxyl, water, metal_charge, charges, hbfac, charge_scale, doh);
  Source s = read_source(source, format, std::nullopt, block);
  if (options.block.empty()) options.block = s.block;
  options.input = s.structure.name;
  PrepView view;
  {
    py::gil_scoped_release free;
    view.prep = prepare_structure(options, s.structure);
  }
  require_groups(view.prep);
  return view;
}

const StructureResult& result_of(const StructureView& s) { return s.placement.result; }

std::string merged_as(const StructureView& s, StructureFormat format) {
  if (s.placement.format != format)
    throw py::value_error(format == StructureFormat::cif
                              ? "the structure was read from a SHELX file: its merged file is a .res (to_res)"
                              : "the structure was read from a CIF: its merged file is a CIF (to_cif)");
  return s.placement.merged_text;
}

// --- the exceptions -----------------------------------------------------------

// The exception classes, alive as long as the interpreter (not released at
// exit, when Python may already be gone).
py::handle error_class, missing_file_class, no_groups_class;

void raise_file_error(const FileError& e, py::handle cls) {
  py::object exc = cls(e.describe());
  exc.attr("file") = e.file;
  exc.attr("line") = e.line;
  exc.attr("reason") = std::string(e.what());
  PyErr_SetObject(cls.ptr(), exc.ptr());
}

// A file the user named that is not there (the structure, the charges file).
bool names_missing_file(const FileError& e) {
  std::error_code ec;
  return e.line == 0 && !e.file.empty() && e.file.front() != '<' && !std::filesystem::exists(e.file, ec) && !ec;
}

}  // namespace
}  // namespace kaprino

PYBIND11_MODULE(_kaprino, m) {
  using namespace kaprino;
  m.doc() = "kaprino: the hydrogen atoms of hydroxyl groups and water molecules placed in crystal structures.";
  m.attr("__version__") = kVersion;

  // Exceptions: every input error of the command is a kaprino.Error (a
  // ValueError) carrying the line the command prints.
  error_class = py::handle(PyErr_NewExceptionWithDoc(
      "kaprino.Error",
      "The input cannot be used: str(error) is the one line `kaprino place` prints (file, line, value);\n"
      "error.file, error.line (0 when not on one line) and error.reason hold its parts.",
      PyExc_ValueError, nullptr));
  const py::tuple missing_bases = py::make_tuple(error_class, py::handle(PyExc_FileNotFoundError));
  missing_file_class = py::handle(PyErr_NewExceptionWithDoc(
      "kaprino.MissingFileError", "A file named (the structure, the charges file) does not exist.", missing_bases.ptr(),
      nullptr));
  no_groups_class = py::handle(PyErr_NewExceptionWithDoc(
      "kaprino.NoGroupsError", "No hydroxyl group or water molecule of the structure lacks its hydrogen atoms.",
      error_class.ptr(), nullptr));
  if (!error_class || !missing_file_class || !no_groups_class) throw py::error_already_set();
  m.attr("Error") = error_class;
  m.attr("MissingFileError") = missing_file_class;
  m.attr("NoGroupsError") = no_groups_class;
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const NothingToPlace& e) {
      raise_file_error(e, no_groups_class);
    } catch (const FileError& e) {
      raise_file_error(e, names_missing_file(e) ? missing_file_class : error_class);
    }
  });

  py::class_<HBondView>(
      m, "HBond", "A hydrogen bond D-H...A: the acceptor with its symmetry code, distances in A, angle in degrees.")
      .def_readonly("acceptor", &HBondView::acceptor, "label of the acceptor in the structure's file")
      .def_readonly("symmetry", &HBondView::symmetry, "\".\" for the atom itself, else \"n_klm\"")
      .def_readonly("d_h", &HBondView::d_h)
      .def_readonly("h_a", &HBondView::h_a)
      .def_readonly("d_a", &HBondView::d_a)
      .def_readonly("d_h_a", &HBondView::d_h_a)
      .def("__repr__", [](const HBondView& b) {
        return "<HBond ..." + b.acceptor + (b.symmetry == "." ? "" : " " + b.symmetry) + " H...A " +
               std::to_string(b.h_a) + ">";
      });

  py::class_<PositionView>(m, "Position", "A hydrogen as one method placed it.")
      .def_readonly("fractional", &PositionView::fractional, "fractional coordinates (x, y, z)")
      .def_readonly("cartesian", &PositionView::cartesian, "Cartesian coordinates in A (gemmi's orthogonalisation)")
      .def_readonly("hbond", &PositionView::hbond, "its best hydrogen bond, or None");

  py::class_<ProfileView>(m, "Profile", "An energy profile of the classic refinement: the turn about a bond.")
      .def_readonly("axis", &ProfileView::axis, "the bond turned about, \"C3-O1\"")
      .def_readonly("angle", &ProfileView::angle, "degrees, -180 to 180")
      .def_readonly("energy", &ProfileView::energy, "kJ/mol above the lowest point")
      .def_readonly("minimum", &ProfileView::minimum, "(angle, energy) of the fitted parabola's vertex, or None");

  py::class_<HydrogenView>(m, "Hydrogen", "A new hydrogen atom, by both methods.")
      .def_readonly("label", &HydrogenView::label)
      .def_readonly("oxygen", &HydrogenView::oxygen, "label of its oxygen")
      .def_readonly("kind", &HydrogenView::kind, "\"hydroxyl\" or \"water\"")
      .def_readonly("written", &HydrogenView::written, "whether the merged file holds it")
      .def_readonly("reason", &HydrogenView::reason, "why it is not written, or None")
      .def_readonly("u_iso", &HydrogenView::u_iso)
      .def_readonly("network", &HydrogenView::network, "Position by the network method, or None")
      .def_readonly("classic", &HydrogenView::classic, "Position by the classic method, or None")
      .def_readonly("methods_angle", &HydrogenView::methods_angle,
                    "angle at O between the two methods' O-H (degrees), or None")
      .def_readonly("classic_start", &HydrogenView::classic_start,
                    "fractional position the classic refinement started from, or None")
      .def_readonly("classic_start_angle", &HydrogenView::classic_start_angle)
      .def_readonly("classic_turn", &HydrogenView::classic_turn, "total turn of the classic refinement, degrees")
      .def_readonly("classic_turns", &HydrogenView::classic_turns, "every turn it applied, in order")
      .def_readonly("profiles", &HydrogenView::profiles, "the refinement's energy profiles, one per pass")
      .def_readonly("warnings", &HydrogenView::warnings)
      .def("__repr__", [](const HydrogenView& h) { return "<Hydrogen " + h.label + " on " + h.oxygen + ">"; });

  py::class_<GroupView>(m, "Group", "A hydroxyl group or water molecule that lacked its hydrogens.")
      .def_readonly("oxygen", &GroupView::oxygen, "label of the oxygen")
      .def_readonly("kind", &GroupView::kind, "\"hydroxyl\" or \"water\"")
      .def_readonly("carrier", &GroupView::carrier, "a hydroxyl's bonded heavy atom, or None")
      .def_readonly("evidence", &GroupView::evidence, "why the oxygen lacks its hydrogens, in words")
      .def_readonly("h_charge", &GroupView::h_charge, "charge of each added hydrogen, scaled")
      .def("__repr__", [](const GroupView& g) { return "<Group " + g.oxygen + " " + g.kind + ">"; });

  py::class_<PrepView>(m, "Prep", "What `kaprino prep` finds in a structure: groups, charges, settings.")
      .def_property_readonly("name", [](const PrepView& p) { return p.prep.crystal.name; })
      .def_property_readonly("groups", [](const PrepView& p) { return group_views(p.prep); })
      .def_property_readonly(
          "charges", [](const PrepView& p) { return atom_charges(p.prep); },
          "charge of every atom taken into the runs, by label (scaled)")
      .def_property_readonly(
          "cell_charge", [](const PrepView& p) { return p.prep.cell_charge; },
          "formal charge of the unit cell with the groups' hydrogen atoms")
      .def_property_readonly("charge_model", [](const PrepView& p) { return p.prep.charge_model; })
      .def_property_readonly("doh", [](const PrepView& p) { return p.prep.doh; })
      .def_property_readonly("hbfac", [](const PrepView& p) { return p.prep.hbfac; })
      .def_property_readonly("charge_scale", [](const PrepView& p) { return p.prep.charge_scale; })
      .def_property_readonly(
          "possible", [](const PrepView& p) { return p.prep.possible; },
          "oxygen atoms that may lack H, left out, with the reason")
      .def_property_readonly("warnings", [](const PrepView& p) { return p.prep.warnings; })
      .def_property_readonly(
          "classic_refusal",
          [](const PrepView& p) -> std::optional<std::string> {
            if (!p.prep.classic_refusal) return std::nullopt;
            return p.prep.classic_refusal->describe();
          },
          "why the classic run cannot take the structure, or None")
      .def(
          "report", [](const PrepView& p) { return prep_report(p.prep); }, "What `kaprino prep` prints.");

  py::class_<StructureView>(m, "Structure", "The hydrogens placed in one structure, by both methods.")
      .def_property_readonly("name", [](const StructureView& s) { return result_of(s).name; })
      .def_property_readonly("source", [](const StructureView& s) { return result_of(s).source; })
      .def_property_readonly(
          "method", [](const StructureView& s) { return std::string(method_name(result_of(s).method)); },
          "the method whose hydrogens are written")
      .def_property_readonly("groups", [](const StructureView& s) { return group_views(s.placement.prep); })
      .def_property_readonly("hydrogens",
                             [](const StructureView& s) {
                               std::vector<HydrogenView> hs;
                               for (const PlacedHydrogen& h : result_of(s).hydrogens)
                                 hs.push_back(hydrogen_view(h, s.placement.prep.crystal.cell));
                               return hs;
                             })
      .def_property_readonly("warnings", [](const StructureView& s) { return result_of(s).warnings; })
      .def_property_readonly(
          "unplaced", [](const StructureView& s) { return result_of(s).unplaced; },
          "groups the chosen method left without hydrogens, \"O3 (water): why\"")
      .def_property_readonly(
          "classic_not_run",
          [](const StructureView& s) -> std::optional<std::string> {
            if (result_of(s).classic_not_run.empty()) return std::nullopt;
            return result_of(s).classic_not_run;
          },
          "why the classic method was not run, or None")
      .def_property_readonly(
          "complete", [](const StructureView& s) { return result_of(s).complete(); },
          "every group placed by the chosen method")
      .def_property_readonly("prep", [](const StructureView& s) { return PrepView{s.placement.prep}; })
      .def(
          "to_cif", [](const StructureView& s) { return merged_as(s, StructureFormat::cif); },
          "The merged CIF `kaprino place` writes (NAME-h.cif): the input CIF with the new hydrogens.")
      .def(
          "to_res", [](const StructureView& s) { return merged_as(s, StructureFormat::shelx); },
          "The merged .res `kaprino place` writes (NAME-h.res): the input SHELX file with the new hydrogens.")
      .def(
          "report_html", [](const StructureView& s) { return report_html(result_of(s)); },
          "The report `kaprino place` writes (report.html).")
      .def(
          "to_dict", [](const StructureView& s) { return json_object(summary_json({result_of(s)})["structures"][0]); },
          "The structure's entry of summary.json (\"outputs\" is empty: nothing was written).")
      .def(
          "table", [](const StructureView& s) { return summary_table(result_of(s)); },
          "The table of the new hydrogens `kaprino place` prints for one structure.")
      .def("__repr__", [](const StructureView& s) {
        return "<Structure " + result_of(s).name + ": " + std::to_string(result_of(s).groups_placed()) + " of " +
               std::to_string(result_of(s).groups) + " groups placed>";
      });

  m.def("place", &place, py::arg("source"), py::arg("method") = "network", py::kw_only(),
        py::arg("format") = py::none(), py::arg("name") = py::none(), py::arg("block") = "",
        py::arg("groups") = py::none(), py::arg("hydroxyl") = false, py::arg("water") = false,
        py::arg("metal_charge") = py::none(), py::arg("charges") = py::none(), py::arg("hbfac") = 8.0,
        py::arg("charge_scale") = 1.5, py::arg("doh") = py::none(),
        R"(Places the hydrogens of the hydroxyl groups and water molecules of a structure.

source: a path to a CIF or SHELX .res/.ins, the text of one (a str with
    lines, or bytes), or a gemmi.cif.Block (or Document).
method: "network" (default) or "classic", whose hydrogens are written; both
    methods run and the result holds both.
format: "cif" or "res" for a text that does not tell by itself.
name: the structure's name (NAME-h.cif); default the file's stem, the
    block's name, or "structure".
The options are the command line's (kaprino place --help):
block (--block), groups (--groups, "O1,O3W" or a list), hydroxyl
(--hydroxyl), water (--water), metal_charge (--metal-charge: {"Na": 1} or
"Na=1,K=1"), charges (--charges FILE), hbfac (--hbfac), charge_scale
(--charge-scale), doh (--doh; default 0.84 A for X-ray, 0.97 A for neutron
data).

Returns a Structure. Nothing is written: the classic runs go into a
temporary folder removed afterwards. Raises kaprino.Error (a ValueError)
with the line `kaprino place` prints for input it cannot use, as
kaprino.MissingFileError for a file that is not there and
kaprino.NoGroupsError when no group lacks its hydrogens. Other Python
threads run while it places.)");

  m.def("prep", &prep, py::arg("source"), py::kw_only(), py::arg("format") = py::none(), py::arg("block") = "",
        py::arg("groups") = py::none(), py::arg("hydroxyl") = false, py::arg("water") = false,
        py::arg("metal_charge") = py::none(), py::arg("charges") = py::none(), py::arg("hbfac") = 8.0,
        py::arg("charge_scale") = 1.5, py::arg("doh") = py::none(),
        R"(The groups and charges `kaprino prep` finds in a structure, without placing.

source, format and the options as for kaprino.place. Returns a Prep.
Raises as kaprino.place does; a structure the classic run cannot take is
no error here (Prep.classic_refusal says why).)");

  m.def(
      "summary",
      [](const std::vector<StructureView>& structures) {
        std::vector<StructureResult> results;
        for (const StructureView& s : structures) results.push_back(result_of(s));
        return json_object(summary_json(results));
      },
      py::arg("structures"), "The summary.json document of several structures, as a dict.");
  m.def(
      "summary_table", [](const StructureView& s) { return summary_table(result_of(s)); }, py::arg("structure"),
      "The table of the new hydrogens `kaprino place` prints for one structure (Structure.table()).");
}
