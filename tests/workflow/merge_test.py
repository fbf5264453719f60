#!/usr/bin/python3
"""workflow/scripts/merge.py on summaries shaped as kaprino place writes them
today and as it may write them later (other method names, a version, a
hydrogen not written with its reason): the same columns, a row per method
that placed a hydrogen, a row per failed structure, counts over chunks."""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True  # no __pycache__ beside the workflow's scripts
sys.path.insert(0, os.path.join(REPO, "workflow", "scripts"))
import merge  # noqa: E402

HBOND = {"acceptor": "O2", "symmetry": "2_565", "d_h": 0.84, "h_a": 1.8512, "d_a": 2.6789, "d_h_a": 168.04}


def hydrogen(methods, **extra):
    h = {"label": "H1", "oxygen": "O1", "kind": "hydroxyl", "written": True, "u_iso": 0.05,
         "methods_angle": 3.21, "warnings": [], **extra}
    h.update(methods)
    return h


def structure(name, hydrogens, method="network", error=None):
    return {"name": name, "source": f"in/{name}.cif", "status": "failed" if error else "placed",
            "error": error, "method": method, "groups": 1, "warnings": [],
            "outputs": [] if error else [f"out/{name}/{name}-h.cif", f"out/{name}/report.html"],
            "hydrogens": hydrogens}


def table(structures):
    return list(csv.DictReader(io.StringIO(merge.csv_text(structures))))


class MergeTest(unittest.TestCase):
    def test_rows_per_method_whatever_the_methods_are_called(self):
        position = {"fractional": [0.1, 0.2, 0.3], "hbond": HBOND}
        cases = [
            # today's keys
            ({"network": position, "seed": dict(position, hbond=None), "seed_turn": 1.5,
              "seed_start": [0.1, 0.2, 0.3], "seed_start_angle": 2.0}, "network", [("network", "yes"), ("seed", "no")]),
            # renamed method, its start as an object, the other method written
            ({"network": position, "classic": position, "classic_turn": 1.5,
              "classic_start": {"fractional": [0.1, 0.2, 0.3]}}, "classic", [("classic", "yes"), ("network", "no")]),
            # a method that did not place the hydrogen
            ({"network": position, "classic": None}, "network", [("network", "yes")]),
        ]
        for methods, written, expected in cases:
            with self.subTest(methods=sorted(methods)):
                rows = table([structure("s", [hydrogen(methods)], method=written)])
                self.assertEqual([(r["method"], r["written"]) for r in rows], expected)
                self.assertEqual(list(rows[0]), merge.COLUMNS)
                self.assertEqual((rows[0]["acceptor"], rows[0]["symmetry"], rows[0]["h_a"], rows[0]["d_a"],
                                  rows[0]["d_h_a"], rows[0]["methods_angle"]),
                                 ("O2", "2_565", "1.851", "2.679", "168.0", "3.2"))

    def test_hydrogen_not_written_and_failed_structure(self):
        position = {"fractional": [0.1, 0.2, 0.3], "hbond": None}
        h = hydrogen({"network": position}, written=False, not_written_reason="too close to H3",
                     warnings=["short H...H", "no acceptor"])
        rows = table([structure("a", [h]), structure("b", [], error="in/b.cif: line 3: no cell")])
        self.assertEqual([(r["structure"], r["status"], r["written"], r["acceptor"], r["warnings"], r["message"])
                          for r in rows],
                         [("a", "placed", "no", "", "short H...H; no acceptor", "too close to H3"),
                          ("b", "failed", "", "", "", "in/b.cif: line 3: no cell")])

    def test_chunks_merge_in_order_with_counts_and_top_level_keys(self):
        with tempfile.TemporaryDirectory() as tmp:
            chunks = []
            for i, names in enumerate((["a", "b"], ["c"])):
                path = os.path.join(tmp, f"{i}.json")
                structures = [structure(n, [], error="bad" if n == "b" else None) for n in names]
                with open(path, "w") as f:
                    json.dump({"program": "kaprino", "version": "9.9", "structures": structures}, f)
                chunks.append(path)
            out = os.path.join(tmp, "out")
            subprocess.run([sys.executable, os.path.join(REPO, "workflow", "scripts", "merge.py"),
                            "--output", "out"] + chunks, check=True, cwd=tmp)
            with open(os.path.join(out, "summary.json")) as f:
                merged = json.load(f)
            self.assertEqual([s["name"] for s in merged["structures"]], ["a", "b", "c"])
            self.assertEqual(merged["counts"], {"structures": 3, "placed": 2, "incomplete": 0, "failed": 1})
            self.assertEqual(merged["version"], "9.9")
            with open(os.path.join(out, "index.html")) as f:
                page = f.read()
            self.assertIn('href="a/report.html"', page)
            self.assertNotIn('href="b/report.html"', page)

    def test_unreadable_summary_is_one_line_and_status_2(self):
        with tempfile.TemporaryDirectory() as tmp:
            bad = os.path.join(tmp, "bad.json")
            with open(bad, "w") as f:
                f.write('{"structures": [')
            r = subprocess.run([sys.executable, os.path.join(REPO, "workflow", "scripts", "merge.py"),
                                "--output", tmp, bad], capture_output=True, text=True)
            self.assertEqual(r.returncode, 2)
            self.assertEqual(len(r.stderr.strip().splitlines()), 1)
            self.assertTrue(r.stderr.startswith(bad + ": "), r.stderr)
            self.assertFalse(os.path.exists(os.path.join(tmp, "hydrogens.csv")))


if __name__ == "__main__":
    unittest.main()
