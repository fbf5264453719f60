// Benchmark of kaprino place against the size of its input: time and peak
// memory of the whole command on structures at each bound and at real sizes.
//
//   size_bench KAPRINO [--work DIR] [--write-only] [--quick]
//
// Writes each input into DIR (default: a fresh folder under the system's
// temporary folder), runs `KAPRINO place FILE -o OUT --jobs 1` on it and
// prints per input the atom sites, the file size, the exit status, the wall
// time, the peak resident memory of the process and how it ended. The
// structures are P1 supercells of acid strontium oxalate (one water and one
// COOH group per formula unit: the groups as dense as in a real hydrate) cut
// to the atom count wanted, and the bad inputs the bounds are there for:
// crowded atoms, too many groups, files at and beyond the size bound.
// --write-only writes the inputs and stops (for a profiler); --quick leaves
// out the two largest accepted structures.
#include <sys/resource.h>  // for rusage
#include <sys/wait.h>      // for wait4
#include <unistd.h>        // for fork, execv, dup2

#include <fcntl.h>  // for open
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "formats/structure_reader.hpp"
#include "network/network_placement.hpp"  // for the bound on groups
#include "pipeline/prep.hpp"              // for the bounds on atoms

namespace {

namespace fs = std::filesystem;
using kaprino::Crystal;

// The unit cell's contents of a structure: every distinct image of every
// atom, in [0, 1).
struct CellAtom {
  std::string element;
  gemmi::Fractional frac;
};

std::vector<CellAtom> cell_contents(const Crystal& c) {
  std::vector<CellAtom> out;
  for (const kaprino::CrystalAtom& atom : c.atoms) {
    const std::size_t first = out.size();
    for (const gemmi::Op& op : c.operations) {
      const std::array<double, 3> y = op.apply_to_xyz({atom.frac.x, atom.frac.y, atom.frac.z});
      gemmi::Fractional f(y[0] - std::floor(y[0]), y[1] - std::floor(y[1]), y[2] - std::floor(y[2]));
      bool seen = false;
      for (std::size_t k = first; k < out.size() && !seen; ++k) {
        gemmi::Vec3 d = f - out[k].frac;
        gemmi::Fractional w(d.x - std::round(d.x), d.y - std::round(d.y), d.z - std::round(d.z));
        seen = c.cell.orthogonalize_difference(w).length() < 0.01;
      }
      if (!seen) out.push_back(CellAtom{atom.element.name(), f});
    }
  }
  return out;
}

void write_header(std::ofstream& out, const std::string& name, const gemmi::UnitCell& cell) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "data_%s\n_cell_length_a %.4f\n_cell_length_b %.4f\n_cell_length_c %.4f\n"
                "_cell_angle_alpha %.3f\n_cell_angle_beta %.3f\n_cell_angle_gamma %.3f\n"
                "_space_group_name_H-M_alt 'P 1'\nloop_\n_space_group_symop_operation_xyz\nx,y,z\n"
                "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n",
                name.c_str(), cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma);
  out << buf;
}

void write_atom(std::ofstream& out, const std::string& label, const std::string& element, const gemmi::Fractional& f) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s %s %.6f %.6f %.6f 0.0150\n", label.c_str(), element.c_str(), f.x, f.y, f.z);
  out << buf;
}

// The first `atoms` atoms of a supercell of the structure in P1, cells
// filled one after another along the shortest edge first; the supercell as
// near a cube as the cell allows. The first `bare_cells` cells are written
// without their hydrogen atoms: the others hold no group to place.
void write_supercell(const Crystal& base, const std::vector<CellAtom>& contents, long atoms, const std::string& path,
                     long bare_cells = 0) {
  const long cells = (atoms + static_cast<long>(contents.size()) - 1) / static_cast<long>(contents.size());
  int n[3] = {1, 1, 1};
  const double edge[3] = {base.cell.a, base.cell.b, base.cell.c};
  while (static_cast<long>(n[0]) * n[1] * n[2] < cells) {
    int shortest = 0;
    for (int k = 1; k < 3; ++k)
      if (edge[k] * n[k] < edge[shortest] * n[shortest]) shortest = k;
    ++n[shortest];
  }
  std::ofstream out(path);
  write_header(out, "supercell",
               gemmi::UnitCell(base.cell.a * n[0], base.cell.b * n[1], base.cell.c * n[2], base.cell.alpha,
                               base.cell.beta, base.cell.gamma));
  long written = 0, cell = 0;
  for (int i = 0; i < n[0] && written < atoms; ++i)
    for (int j = 0; j < n[1] && written < atoms; ++j)
      for (int k = 0; k < n[2] && written < atoms; ++k, ++cell)
        for (const CellAtom& a : contents) {
          if (written == atoms) break;
          if (cell < bare_cells && (a.element == "H" || a.element == "D")) continue;
          ++written;
          write_atom(out, a.element + std::to_string(written), a.element,
                     gemmi::Fractional((a.frac.x + i) / n[0], (a.frac.y + j) / n[1], (a.frac.z + k) / n[2]));
        }
}

// 1,000 carbon atoms on a cubic grid 0.07 to 0.1 A apart: the atoms of a
// file whose coordinates were scaled wrongly.
void write_packed(const std::string& path) {
  std::ofstream out(path);
  write_header(out, "packed", gemmi::UnitCell(12, 12, 12, 90, 90, 90));
  int label = 0;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      for (int k = 0; k < 10; ++k) {
        const double step = (0.07 + 0.003 * ((i + j + k) % 10)) / 12.0;
        write_atom(out, "C" + std::to_string(++label), "C",
                   gemmi::Fractional(0.3 + i * step, 0.3 + j * step, 0.3 + k * step));
      }
}

// One atom row of a hydrate written 2,000 times over.
void write_repeated_row(const Crystal& base, const std::string& path) {
  std::ofstream out(path);
  write_header(out, "repeated", base.cell);
  for (const kaprino::CrystalAtom& a : base.atoms) write_atom(out, a.label, a.element.name(), a.frac);
  for (int k = 0; k < 2000; ++k) write_atom(out, "O9", "O", gemmi::Fractional(0.25, 0.125, 0.375));
}

// A structure with its reflections in the file, padded to `bytes`: a valid
// CIF whose size is the data, not the atoms; the reflections as a loop or,
// as SHELX writes them into a CIF, as one text field.
void write_with_reflections(const Crystal& base, const std::vector<CellAtom>& contents, double bytes, bool as_text,
                            const std::string& path) {
  write_supercell(base, contents, static_cast<long>(contents.size()), path);
  std::ofstream out(path, std::ios::app);
  if (as_text)
    out << "_shelx_hkl_file\n;\n";
  else
    out << "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n_refln_F_squared_sigma\n";
  char buf[96];
  for (long r = 0; static_cast<double>(out.tellp()) < bytes - 100; ++r) {
    const int h = static_cast<int>(r % 61) - 30, k = static_cast<int>((r / 61) % 61) - 30,
              l = static_cast<int>(r / 3721 % 61) - 30;
    std::snprintf(buf, sizeof buf, "%4d %4d %4d %10.2f %8.2f\n", h, k, l, 1000.0 / (1 + r % 97), 1.0 + r % 13);
    out << buf;
  }
  if (as_text) out << ";\n";
}

// A structure followed by single data items up to `bytes`: the most items
// a file of that size holds, far more than a structure file has.
void write_with_items(const Crystal& base, const std::vector<CellAtom>& contents, double bytes,
                      const std::string& path) {
  write_supercell(base, contents, static_cast<long>(contents.size()), path);
  std::ofstream out(path, std::ios::app);
  for (long r = 0; static_cast<double>(out.tellp()) < bytes - 100; ++r) out << "_x" << r << " 1\n";
}

// A SHELX file of atom lines up to `bytes`: far more atoms and instructions
// than a structure file holds.
void write_res_atoms(double bytes, const std::string& path) {
  std::ofstream out(path);
  out << "TITL atoms\nCELL 0.71073 40 40 40 90 90 90\nZERR 1 0 0 0 0 0 0\nLATT 1\nSFAC C O\nUNIT 1 1\nFVAR 1\n";
  char buf[96];
  for (long r = 0; static_cast<double>(out.tellp()) < bytes - 100; ++r) {
    std::snprintf(buf, sizeof buf, "C%ld 1 %.5f %.5f %.5f 11 0.05\n", r + 1, (r % 97) / 97.0, (r % 89) / 89.0,
                  (r % 83) / 83.0);
    out << buf;
  }
  out << "HKLF 4\nEND\n";
}

struct Case {
  std::string name;
  std::string what;  // the size, for the table
  std::function<void(const std::string&)> write;
  std::string extension = ".cif";
};

struct Measured {
  int status = -1;
  double wall = 0.0;     // s
  double cpu = 0.0;      // s of processor time, user and system: what a busy machine does not inflate
  double peak_mb = 0.0;  // resident, MB
  std::string outcome;   // the first line the command printed about the structure
};

std::string first_line(const std::string& path, const std::string& prefix) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (prefix.empty() || line.compare(0, prefix.size(), prefix) == 0) return line;
  return "";
}

Measured run(const std::string& kaprino, const std::string& input, const std::string& out_dir) {
  const std::string out_file = out_dir + ".stdout", err_file = out_dir + ".stderr";
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int o = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    std::vector<std::string> args = {kaprino, "place", input, "-o", out_dir, "--jobs", "1"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  Measured m;
  m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  m.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  m.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  m.outcome = first_line(out_file, "[1/1]");
  const std::string err = first_line(err_file, "");
  if (m.outcome.empty()) m.outcome = err;
  const std::size_t colon = m.outcome.find(": ");
  if (m.outcome.compare(0, 5, "[1/1]") == 0 && colon != std::string::npos) m.outcome = m.outcome.substr(colon + 2);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  std::string kaprino, work;
  bool write_only = false, quick = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--work" && i + 1 < argc)
      work = argv[++i];
    else if (a == "--write-only")
      write_only = true;
    else if (a == "--quick")
      quick = true;
    else
      kaprino = a;
  }
  if (kaprino.empty() && !write_only) {
    std::fprintf(stderr, "usage: size_bench KAPRINO [--work DIR] [--write-only] [--quick]\n");
    return 1;
  }
  if (work.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "kaprino-size-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
      std::perror("size_bench: temporary folder");
      return 1;
    }
    work = tmpl;
  }
  fs::create_directories(work);
  const Crystal base = kaprino::read_structure(KAPRINO_SOURCE_DIR "/examples/structures/sroxalate-without-h.cif");
  const std::vector<CellAtom> contents = cell_contents(base);
  // The structure with its hydrogen (deuterium) atoms: 56 atoms a cell,
  // of which the 12 D complete 8 groups.
  const Crystal full =
      kaprino::read_structure(KAPRINO_SOURCE_DIR "/examples/structures/cod_1000002_sr_acid_oxalate.cif");
  const std::vector<CellAtom> full_contents = cell_contents(full);
  const long groups_per_cell = 8;
  const long bare_cells = kaprino::kMostNetworkGroups / groups_per_cell;
  const double file_bound = 64.0 * (1 << 20);

  std::vector<Case> cases;
  auto supercell = [&](long atoms, const std::string& what) {
    cases.push_back(Case{"supercell-" + std::to_string(atoms), what,
                         [&, atoms](const std::string& path) { write_supercell(base, contents, atoms, path); }});
  };
  supercell(44, "one cell");
  supercell(kaprino::kMostRunAtoms, "the classic run's bound");
  supercell(kaprino::kMostRunAtoms + 1, "network method alone");
  supercell(bare_cells * static_cast<long>(contents.size()), "the network method's bound");
  supercell((bare_cells + 1) * static_cast<long>(contents.size()), "beyond it");
  if (!quick)
    // Cells without H as many as the group bound allows: the molecules the
    // supercell's edges cut leave groups too.
    cases.push_back(Case{"mixed-" + std::to_string(kaprino::kMostAtoms), "atom-site bound, near the group bound",
                         [&](const std::string& path) {
                           for (long bare = bare_cells; bare >= 0; --bare) {
                             write_supercell(full, full_contents, kaprino::kMostAtoms, path, bare);
                             kaprino::PrepOptions options;
                             options.input = path;
                             try {
                               kaprino::prepare_structure(options);
                               return;
                             } catch (const kaprino::FileError&) {
                             }
                           }
                         }});
  supercell(kaprino::kMostAtoms + 1, "beyond the atom-site bound");
  supercell(20000, "");
  supercell(200000, "");
  cases.push_back(Case{"packed", "1,000 atoms 0.07-0.1 A apart", write_packed});
  cases.push_back(Case{"repeated", "2,000 copies of one atom row",
                       [&](const std::string& path) { write_repeated_row(base, path); }});
  cases.push_back(Case{"reflections", "at the file bound, a loop", [&](const std::string& path) {
                         write_with_reflections(base, contents, file_bound, false, path);
                       }});
  cases.push_back(Case{"hkl-text", "at the file bound, a text field", [&](const std::string& path) {
                         write_with_reflections(base, contents, file_bound, true, path);
                       }});
  cases.push_back(Case{"items", "at the file bound, single items",
                       [&](const std::string& path) { write_with_items(base, contents, file_bound, path); }});
  cases.push_back(Case{"atom-lines", "at the file bound, SHELX atoms",
                       [&](const std::string& path) { write_res_atoms(file_bound, path); }, ".res"});
  cases.push_back(Case{"beyond", "a byte beyond the file bound", [&](const std::string& path) {
                         std::ofstream(path) << "data_x\n";
                         fs::resize_file(path, static_cast<std::uintmax_t>(file_bound) + 1);
                       }});

  std::printf("kaprino place, one structure per run (--jobs 1); inputs in %s\n", work.c_str());
  std::printf("%-18s %-32s %8s %5s %8s %8s %9s  %s\n", "input", "", "file MB", "exit", "cpu s", "wall s", "peak MB",
              "outcome");
  for (const Case& c : cases) {
    const std::string path = work + "/" + c.name + c.extension;
    c.write(path);
    if (write_only) continue;
    const std::string out_dir = work + "/out-" + c.name;
    fs::remove_all(out_dir);
    const Measured m = run(kaprino, path, out_dir);
    std::printf("%-18s %-32s %8.2f %5d %8.2f %8.2f %9.1f  %.90s\n", c.name.c_str(), c.what.c_str(),
                static_cast<double>(fs::file_size(path)) / 1e6, m.status, m.cpu, m.wall, m.peak_mb, m.outcome.c_str());
    std::fflush(stdout);
  }
  return 0;
}
