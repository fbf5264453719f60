"""kaprino.place against `kaprino place`: on the bundled examples and the
hydrogen-bond reference set (CIF and SHELX), each structure's entry of
summary.json and the merged file the command writes, whole."""

import json
import os
import unittest

import gemmi

import kaprino
from support import EXAMPLES, HBOND_SET, SROXALATE, TemporaryFolder, run_kaprino, structure_files


def without_outputs(entry):
    """A structure's entry of the command's summary.json as the module gives
    it: nothing written, and no note on how a batch named its folder."""
    entry = dict(entry)
    entry["outputs"] = []
    entry["warnings"] = [w for w in entry["warnings"] if not w.startswith("outputs named ")]
    return entry


class AgainstCommand(unittest.TestCase):
    def check_folder(self, folder, method="network"):
        files = structure_files(folder)
        self.assertTrue(files, folder)
        with TemporaryFolder() as out:
            status, _, err = run_kaprino("place", *files, "-o", out, "-j", "2", "--method", method)
            with open(os.path.join(out, "summary.json")) as f:
                summary = json.load(f)
            self.assertEqual(len(summary["structures"]), len(files))
            for entry in summary["structures"]:
                with self.subTest(structure=entry["source"], method=method):
                    if entry["status"] == "failed":
                        with self.assertRaises(kaprino.Error) as caught:
                            kaprino.place(entry["source"], method, name=entry["name"])
                        self.assertEqual(str(caught.exception), entry["error"])
                        continue
                    s = kaprino.place(entry["source"], method, name=entry["name"])
                    self.assertEqual(s.to_dict(), without_outputs(entry))
                    merged = entry["outputs"][0]
                    with open(merged, newline="") as f:
                        written = f.read()
                    self.assertEqual(s.to_res() if merged.endswith(".res") else s.to_cif(), written)
                    # The objects hold what the summary holds.
                    self.assertEqual(len(s.hydrogens), len(entry["hydrogens"]))
                    for h, e in zip(s.hydrogens, entry["hydrogens"]):
                        self.assertEqual((h.label, h.oxygen, h.kind, h.written), (e["label"], e["oxygen"], e["kind"], e["written"]))
                        for name in ("network", "classic"):
                            p, q = getattr(h, name), e[name]
                            self.assertEqual(p is None, q is None)
                            if p is not None:
                                self.assertEqual(list(p.fractional), q["fractional"])
                                self.assertEqual(p.hbond is None, q["hbond"] is None)
                                if p.hbond is not None:
                                    self.assertEqual((p.hbond.acceptor, p.hbond.symmetry), (q["hbond"]["acceptor"], q["hbond"]["symmetry"]))
                                    self.assertAlmostEqual(p.hbond.h_a, q["hbond"]["h_a"], places=12)
                        if h.classic is not None:
                            self.assertAlmostEqual(sum(h.classic_turns), e["classic_turn"], places=9)

    def test_bundled_examples(self):
        self.check_folder(EXAMPLES)

    def test_hbond_set(self):
        self.check_folder(HBOND_SET)

    def test_hbond_set_classic_method(self):
        self.check_folder(HBOND_SET, "classic")


class Sources(unittest.TestCase):
    """A structure as a path, as text and as a gemmi block gives the same hydrogens."""

    def hydrogens(self, s):
        return [without_outputs(s.to_dict())["hydrogens"]]

    def test_text_and_gemmi_block(self):
        by_path = kaprino.place(SROXALATE)
        with open(SROXALATE) as f:
            text = f.read()
        by_text = kaprino.place(text)
        self.assertEqual(by_text.source, "<text>")
        self.assertEqual(by_text.name, "structure")
        self.assertEqual(self.hydrogens(by_text), self.hydrogens(by_path))
        self.assertEqual(by_text.to_cif(), by_path.to_cif())
        block = gemmi.cif.read_string(text).sole_block()
        by_block = kaprino.place(block)
        self.assertEqual(by_block.name, block.name)
        self.assertEqual(self.hydrogens(by_block), self.hydrogens(by_path))
        # bytes, and a SHELX text that says what it is only by its format.
        res = os.path.join(HBOND_SET, "licroxalate.res")
        with open(res, "rb") as f:
            data = f.read()
        self.assertEqual(self.hydrogens(kaprino.place(data, format="res")), self.hydrogens(kaprino.place(res)))

    def test_merged_file_of_the_other_format_is_refused(self):
        s = kaprino.place(SROXALATE)
        with self.assertRaises(ValueError):
            s.to_res()

    def test_prep_gives_the_groups_and_charges(self):
        p = kaprino.prep(SROXALATE)
        self.assertEqual([(g.oxygen, g.kind) for g in p.groups], [("O1", "hydroxyl"), ("Ow3", "water")])
        self.assertTrue(all(g.evidence for g in p.groups))
        self.assertEqual(p.groups[0].carrier, "C3")
        self.assertEqual(p.charges["Sr"], 2.0)  # a metal ion at its formal charge
        with TemporaryFolder() as out:
            _, printed, _ = run_kaprino("prep", SROXALATE, "-o", out)
        self.assertEqual(printed.split("Written:")[0], p.report())

    def test_options_by_the_command_line_names(self):
        with TemporaryFolder() as out:
            _, _, _ = run_kaprino("place", SROXALATE, "-o", out, "--water", "--doh", "0.9", "--metal-charge", "Sr=2",
                                  "--hbfac", "6", "--charge-scale", "1.2")
            with open(os.path.join(out, "summary.json")) as f:
                entry = json.load(f)["structures"][0]
        s = kaprino.place(SROXALATE, water=True, doh=0.9, metal_charge={"Sr": 2}, hbfac=6, charge_scale=1.2)
        self.assertEqual(s.to_dict(), without_outputs(entry))
        self.assertEqual([g.kind for g in s.groups], ["water"])
        t = kaprino.place(SROXALATE, water=True, doh=0.9, metal_charge="Sr=2", hbfac=6, charge_scale=1.2)
        self.assertEqual(t.to_dict(), s.to_dict())


if __name__ == "__main__":
    unittest.main()
