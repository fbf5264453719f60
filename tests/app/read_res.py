"""Reads SHELX files with cctbx's iotbx.shelx, a second reader beside the
program's own, and prints per file: the path, "ok" or "refused: why", the
atoms, the hydrogen atoms, the AFIX constraints and the distance restraints
it took (DFIX and DANG), and the atom pairs the file's DFIX and DANG lines
name, counted from the text."""
import sys

import iotbx.shelx


def named_pairs(path):
    pairs = 0
    with open(path) as f:
        text = f.read().replace("=\n", " ")
    for line in text.splitlines():
        words = line.split("!")[0].split()
        if words and words[0].upper().split("_")[0] in ("DFIX", "DANG"):
            atoms = [w for w in words[1:] if not w.replace(".", "", 1).replace("-", "", 1).isdigit()]
            pairs += len(atoms) // 2
    return pairs


for path in sys.argv[1:]:
    try:
        builder = iotbx.shelx.parse_smtbx_refinement_model(filename=path)
    except Exception as e:  # the reader's own errors, whatever their class
        print(path, "refused:", type(e).__name__, str(e).replace("\n", " "))
        continue
    scatterers = builder.structure.scatterers()
    hydrogens = sum(1 for s in scatterers if s.scattering_type == "H")
    bonds = builder.restraints_manager.bond_proxies
    print(path, "ok", scatterers.size(), hydrogens, len(builder.constraints),
          bonds.size() if bonds is not None else 0, named_pairs(path))
