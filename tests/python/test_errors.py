"""Every class of bad input the README's table lists for `kaprino prep` and
`kaprino place` raises kaprino.Error carrying the line the command prints;
the fixtures are those of the command's own bad-input test."""

import os
import unittest

import kaprino
from support import TemporaryFolder, run_kaprino, source


def read(relative):
    with open(source(relative)) as f:
        return f.read()


def with_(text, old, new):
    assert old in text, old
    return text.replace(old, new, 1)


TRONA = read("tests/formats/data/trona.cif")
LAWSONITE = read("tests/formats/data/amcsd_0007253_lawsonite.cif")
MANY_OPERATORS = with_(
    TRONA,
    "\nloop_\n_atom_site_label",
    "\n" + "".join(f"{k} 'x,y,z'\n" for k in range(9, 2011)) + "loop_\n_atom_site_label",
)
# Trona's 8 atoms and 9,993 more: one atom site beyond the bound.
MANY_SITES = TRONA + "".join(f"C{k} C 0.5 0.5 0.5 0.0300 Uiso 1\n" for k in range(1, 9994))
# 1,100 atom sites in F d -3 m: up to 211,200 atoms in the unit cell.
CUBIC = (
    "data_x\n_cell_length_a 30\n_cell_length_b 30\n_cell_length_c 30\n_cell_angle_alpha 90\n"
    "_cell_angle_beta 90\n_cell_angle_gamma 90\n_space_group_name_H-M_alt 'F d -3 m'\nloop_\n_atom_site_label\n"
    "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
    + "".join(f"C{k} C 0.1 0.11 0.13\n" for k in range(1, 1101))
)
# 216 water oxygens 3 A apart: more groups than are placed together.
WATER_LATTICE = (
    "data_x\n_cell_length_a 18\n_cell_length_b 18\n_cell_length_c 18\n_cell_angle_alpha 90\n"
    "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_space_group_symop_operation_xyz\nx,y,z\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
    + "".join(f"O{k + 1} O {k % 6 / 6:f} {k // 6 % 6 / 6:f} {k // 36 / 6:f}\n" for k in range(216))
)
# One atom row written 70 times over, and 1,000 atoms on a grid 0.03 to
# 0.08 A apart (coordinates scaled wrongly).
PILE = TRONA + "O9     O    0.25000   0.12500   0.37500 0.0300 Uiso 1\n" * 70
PACKED = "".join(TRONA.splitlines(keepends=True)[:41]) + "".join(
    "C%d C %.5f %.5f %.5f 0.0300 Uiso 1\n" % (k + 1, 0.3 + 0.004 * (k // 100), 0.3 + 0.008 * (k // 10 % 10),
                                             0.3 + 0.008 * (k % 10))
    for k in range(1000)
)

# class, file name, its text (None: no file), the exception class
CASES = [
    ("missing file", "nothere.cif", None, kaprino.MissingFileError),
    ("empty file", "empty.cif", "", kaprino.Error),
    ("truncated record", "t.cif", with_(TRONA, "0.0300 Uiso 1\nH3", "\nH3"), kaprino.Error),
    ("non-numeric value", "t.cif", with_(TRONA, "20.3600", "abc"), kaprino.Error),
    ("huge counts", "t.cif", MANY_OPERATORS, kaprino.Error),
    ("huge counts", "t.cif", MANY_SITES, kaprino.Error),
    ("huge counts", "t.cif", CUBIC, kaprino.Error),
    ("huge counts", "t.cif", WATER_LATTICE, kaprino.Error),
    ("invalid cell", "t.cif", with_(TRONA, "106.480", "190"), kaprino.Error),
    ("unknown element", "t.cif", with_(TRONA, "Na1    Na ", "Q1     Xx "), kaprino.Error),
    ("unreadable symmetry", "t.cif", with_(TRONA, "'-x,y,-z+1/2'", "'-x,y'"), kaprino.Error),
    ("degenerate geometry", "t.cif", PILE, kaprino.Error),
    ("degenerate geometry", "t.cif", PACKED, kaprino.Error),
    ("degenerate geometry", "t.cif",
     with_(TRONA, "O4     O    0.21207   0.66563   0.35376", "O4     O    0.15103   0.39845   0.10200"),
     kaprino.NoGroupsError),
    ("no groups", "l.cif", LAWSONITE, kaprino.NoGroupsError),
]


class BadInput(unittest.TestCase):
    def test_prep_and_place_raise_the_command_line(self):
        for what, name, text, error in CASES:
            with self.subTest(what, text=(text or "")[-80:]), TemporaryFolder() as dir:
                path = os.path.join(dir, name)
                if text is not None:
                    with open(path, "w") as f:
                        f.write(text)
                status, _, err = run_kaprino("prep", name, "-o", "out", cwd=dir)
                self.assertEqual(status, 2)
                line = err.rstrip("\n")
                self.assertNotIn("\n", line)
                # The message names the file as the script named it.
                cwd = os.getcwd()
                os.chdir(dir)
                try:
                    for call in (kaprino.prep, kaprino.place):
                        with self.assertRaises(error) as caught:
                            call(name)
                        self.assertIsInstance(caught.exception, ValueError)
                        self.assertEqual(str(caught.exception), line)
                        self.assertEqual(caught.exception.file, name)
                finally:
                    os.chdir(cwd)
                # kaprino place reports the same on its status line.
                status, out, _ = run_kaprino("place", name, "-o", "out", cwd=dir)
                self.assertEqual(status, 1)
                self.assertIn(": " + line + "\n", out)

    def test_line_and_reason(self):
        with TemporaryFolder() as dir:
            path = os.path.join(dir, "t.cif")
            with open(path, "w") as f:
                f.write(with_(TRONA, "20.3600", "abc"))
            with self.assertRaises(kaprino.Error) as caught:
                kaprino.place(path)
        e = caught.exception
        self.assertEqual((e.file, e.line, e.reason), (path, 10, '_cell_length_a "abc" is not a number'))

    def test_text_sources_and_options(self):
        with self.assertRaises(kaprino.Error) as caught:
            kaprino.place(with_(TRONA, "20.3600", "abc"))
        self.assertEqual(str(caught.exception), '<text>, line 10: _cell_length_a "abc" is not a number')
        self.assertNotIsInstance(caught.exception, FileNotFoundError)
        with self.assertRaises(kaprino.Error) as caught:
            kaprino.place("  \n\n")
        self.assertEqual(str(caught.exception), "<text>: the file is empty")
        with self.assertRaises(ValueError):
            kaprino.place(TRONA, method="best")
        with self.assertRaises(ValueError) as caught:
            kaprino.place(TRONA, metal_charge="Na")
        self.assertEqual(str(caught.exception), 'metal_charge: "Na": give the element and its charge, e.g. Na=1')
        with self.assertRaises(TypeError):
            kaprino.place(42)


if __name__ == "__main__":
    unittest.main()
