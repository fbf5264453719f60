#!/usr/bin/python3
"""Which oxygen atoms kaprino fills on published structures, against the
hydrogen atoms their authors gave.

Runs `kaprino place` (network method) on a folder of CIF files twice:
as published, and with every hydrogen within 1.15 A of an oxygen
(symmetry images included) taken out. Prints

  - hydrogen placed on an oxygen that already carries one in the published
    file (any occupancy, any disorder group, symmetry images included);
  - recall and precision of the oxygen atoms filled in the stripped files,
    against the oxygen atoms whose hydrogen was taken out. An oxygen filled
    in both runs (the published file lacks its hydrogen too) is not counted
    against precision.

Usage: tools/realworld_groups.py [--build build] [--cifs DIR] [--keep DIR]
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

import gemmi

OH_REACH = 1.15  # A: a hydrogen this close to an oxygen is its hydrogen
WATER_LABEL = re.compile(r"^(O\d*W|OW|Wat|WAT|Ow)", re.IGNORECASE)


def is_oxygen(site):
    if site.element.name == "O":
        return True
    return site.element.name in ("X", "W") and bool(WATER_LABEL.match(site.label)) and not site.type_symbol.upper().startswith("W ")


def is_hydrogen(site):
    return site.element.name in ("H", "D")


def oxygen_hydrogens(block):
    """Labels of oxygen atoms with a hydrogen within OH_REACH, and the
    labels of those hydrogen atoms."""
    small = gemmi.make_small_structure_from_block(block)
    oxygens = [s for s in small.sites if is_oxygen(s)]
    hydrogens = [s for s in small.sites if is_hydrogen(s)]
    cell = small.cell
    filled, taken = set(), set()
    for h in hydrogens:
        hpos = cell.orthogonalize(h.fract)
        for o in oxygens:
            opos = cell.orthogonalize(o.fract)
            if cell.find_nearest_image(opos, hpos, gemmi.Asu.Any).dist() <= OH_REACH:
                filled.add(o.label)
                taken.add(h.label)
    return filled, taken, len(hydrogens)


def strip(path, out_path):
    doc = gemmi.cif.read(path)
    block = doc.sole_block() if len(doc) == 1 else next(b for b in doc if b.find_value("_cell_length_a"))
    filled, taken, _ = oxygen_hydrogens(block)
    for prefix, key in (("_atom_site_", "label"), ("_atom_site_aniso_", "label")):
        table = block.find(prefix, [key])
        if not table:
            continue
        for i in reversed(range(len(table))):
            if table[i][0] in taken:
                table.remove_row(i)
    doc.write_file(out_path)
    return filled


def place(build, inputs, out):
    subprocess.run([os.path.join(build, "kaprino"), "place", inputs, "-o", out, "-j", "1"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(os.path.join(out, "summary.json")) as f:
        summary = json.load(f)
    by_name = {}
    for s in summary["structures"]:
        name = os.path.splitext(os.path.basename(s["source"]))[0]
        by_name[name] = s
    return by_name


def filled_oxygens(structure):
    if structure is None or structure["status"] != "placed":
        return set()
    return {h["oxygen"] for h in structure["hydrogens"]}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--cifs", default=os.path.join(os.path.dirname(__file__), "..", "..", "shared", "realworld", "cifs"))
    ap.add_argument("--keep", help="folder to keep the runs in")
    ap.add_argument("--list", action="store_true", help="list every miss and every false fill")
    args = ap.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="realworld-groups-")
    stripped_dir = os.path.join(work, "stripped")
    os.makedirs(stripped_dir, exist_ok=True)
    names = sorted(f[:-4] for f in os.listdir(args.cifs) if f.endswith(".cif"))

    published_oh, reference, unreadable = {}, {}, []
    for name in names:
        path = os.path.join(args.cifs, name + ".cif")
        try:
            doc = gemmi.cif.read(path)
            block = doc.sole_block() if len(doc) == 1 else next(b for b in doc if b.find_value("_cell_length_a"))
            published_oh[name] = oxygen_hydrogens(block)[0]
            reference[name] = strip(path, os.path.join(stripped_dir, name + ".cif"))
        except Exception as e:  # a file gemmi cannot take is left out of the figures
            unreadable.append(f"{name}: {e}")

    published = place(args.build, args.cifs, os.path.join(work, "published-out"))
    stripped = place(args.build, stripped_dir, os.path.join(work, "stripped-out"))

    twice, twice_structures = [], set()
    for name, has_h in published_oh.items():
        for o in filled_oxygens(published.get(name)) & has_h:
            twice.append(f"{name}:{o}")
            twice_structures.add(name)

    hits = misses = false = 0
    missed, wrong = [], []
    for name, ref in reference.items():
        got = filled_oxygens(stripped.get(name))
        lacking = filled_oxygens(published.get(name)) - published_oh.get(name, set())
        hits += len(got & ref)
        misses += len(ref - got)
        missed += [f"{name}:{o}" for o in sorted(ref - got)]
        bad = got - ref - lacking
        false += len(bad)
        wrong += [f"{name}:{o}" for o in sorted(bad)]

    placed = sum(1 for s in published.values() if s["status"] == "placed")
    placed_stripped = sum(1 for s in stripped.values() if s["status"] == "placed")
    print(f"structures: {len(names)} ({len(unreadable)} not readable by gemmi, left out)")
    print(f"placed as published: {placed}; stripped: {placed_stripped}")
    print(f"H placed on an O that has one: {len(twice)} O in {len(twice_structures)} structures")
    print(f"stripped O: {hits + misses}; filled again: {hits}; recall {100.0 * hits / max(1, hits + misses):.1f} %")
    print(f"O filled that had no H: {false}; precision {100.0 * hits / max(1, hits + false):.1f} %")
    if args.list:
        for t in twice:
            print("  twice:", t)
        for m in missed:
            print("  missed:", m)
        for w in wrong:
            print("  false:", w)
        for u in unreadable:
            print("  unreadable:", u)
    print(f"runs kept in {work}")


if __name__ == "__main__":
    sys.exit(main())
