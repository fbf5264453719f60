"""Writes the made-up structures of made/: small molecules in a P1 box (one
in P-1), geometry from RDKit's ETKDG and MMFF, then the X-O bond lengths
set to values typical of crystal structures. Every hydrogen is written; the
tests take out the ones the groups lack.

Run with Debian's python3 (RDKit, numpy): python3 make_fixtures.py
"""
import os

import numpy as np
from rdkit import Chem
from rdkit.Chem import AllChem, rdMolTransforms

BOX = 20.0
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "made")


def embed(smiles, lengths=(), seed=7):
    """Molecule with H; lengths: (atom i, atom j, length) set in turn (the
    side of j moves)."""
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    AllChem.EmbedMolecule(mol, randomSeed=seed)
    AllChem.MMFFOptimizeMolecule(mol)
    conf = mol.GetConformer()
    for i, j, d in lengths:
        rdMolTransforms.SetBondLength(conf, i, j, d)
    pos = conf.GetPositions()
    return [(a.GetSymbol(), pos[a.GetIdx()]) for a in mol.GetAtoms()]


def place(atoms, centre):
    pos = np.array([p for _, p in atoms])
    shift = np.array(centre) - pos.mean(axis=0)
    return [(s, p + shift) for s, p in atoms]


def write(name, parts, note, cell=(BOX, BOX, BOX), symops=("x,y,z",)):
    lines = ["# %s" % note, "# made by make_fixtures.py", "data_%s" % name]
    for key, v in zip(("a", "b", "c"), cell):
        lines.append("_cell_length_%s %.4f" % (key, v))
    for key in ("alpha", "beta", "gamma"):
        lines.append("_cell_angle_%s 90" % key)
    lines += ["loop_", "_space_group_symop_operation_xyz"] + ["'%s'" % s for s in symops]
    lines += ["loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
              "_atom_site_fract_y", "_atom_site_fract_z"]
    count = {}
    for atoms in parts:
        for symbol, p in atoms:
            count[symbol] = count.get(symbol, 0) + 1
            f = [p[k] / cell[k] for k in range(3)]
            lines.append("%s%d %s %.5f %.5f %.5f" % (symbol, count[symbol], symbol, f[0], f[1], f[2]))
    with open(os.path.join(HERE, name + ".cif"), "w") as out:
        out.write("\n".join(lines) + "\n")


def ion(symbol, centre):
    return [(symbol, np.array(centre, dtype=float))]


def main():
    os.makedirs(HERE, exist_ok=True)
    c = (10.0, 10.0, 10.0)
    write("phenol", [place(embed("Oc1ccccc1", [(1, 0, 1.37)]), c)], "phenol")
    write("ethanol", [place(embed("CCO", [(1, 2, 1.43)]), c)], "ethanol")
    write("acid_carboxylate",
          [place(embed("CC(=O)O", [(1, 2, 1.21), (1, 3, 1.31)]), (6, 10, 10)),
           place(embed("CC(=O)[O-]", [(1, 2, 1.25), (1, 3, 1.26)]), (14, 10, 10)), ion("Na", (10, 16, 16))],
          "acetic acid (O2 H) beside acetate (O3, O4) and Na+")
    write("boronic_acid", [place(embed("OB(O)c1ccccc1", [(1, 0, 1.36), (1, 2, 1.37)]), c)], "phenylboronic acid")
    write("phosphoric_acid", [place(embed("OP(=O)(O)O", [(1, 2, 1.49), (1, 0, 1.56), (1, 3, 1.56), (1, 4, 1.57)]), c)],
          "phosphoric acid")
    write("dihydrogen_phosphate",
          [place(embed("OP(=O)([O-])O", [(1, 2, 1.51), (1, 3, 1.51), (1, 0, 1.57), (1, 4, 1.57)]), c),
           ion("K", (16, 16, 16))], "potassium dihydrogen phosphate, P-OH 1.57, P-O 1.51")
    write("phosphate_balance",
          [place(embed("OP(=O)([O-])O", [(1, 2, 1.518), (1, 3, 1.520), (1, 0, 1.545), (1, 4, 1.545)]), c),
           ion("K", (16, 16, 16))], "dihydrogen phosphate whose P-O lengths (1.518-1.545) leave the charge balance to decide")
    write("sulfonic_acid", [place(embed("CS(=O)(=O)O", [(1, 2, 1.43), (1, 3, 1.43), (1, 4, 1.55)]), c)],
          "methanesulfonic acid")
    write("sulfonate", [place(embed("CS(=O)(=O)[O-]", [(1, 2, 1.45), (1, 3, 1.45), (1, 4, 1.46)]), c),
                        ion("Na", (16, 16, 16))], "sodium methanesulfonate")
    write("oxime", [place(embed("CC(C)=NO", [(3, 4, 1.40)]), c)], "acetone oxime")

    # Hydroquinone on an inversion centre at (1/2, 1/2, 1/2) of a P-1 cell:
    # the half with the first O is written, made exactly centrosymmetric.
    atoms = embed("Oc1ccc(O)cc1", [(1, 0, 1.37), (4, 5, 1.37)])
    pos = np.array([p for _, p in atoms])
    mid = (pos[1] + pos[4]) / 2.0
    pos -= mid
    mol = Chem.AddHs(Chem.MolFromSmiles("Oc1ccc(O)cc1"))
    half = [0, 1, 2, 3] + [h.GetIdx() for a in (0, 2, 3) for h in mol.GetAtomWithIdx(a).GetNeighbors()
                           if h.GetSymbol() == "H"]
    partner = {0: 5, 1: 4, 2: 6, 3: 7}  # atom -> its image through the centre
    cell = (8.0, 8.0, 8.0)
    out = []
    for i in half:
        p = pos[i]
        if i in partner:
            p = (pos[i] - pos[partner[i]]) / 2.0
        out.append((atoms[i][0], p + np.array(cell) / 2.0))
    write("hydroquinone", [out], "hydroquinone on an inversion centre (P-1)", cell=cell, symops=("x,y,z", "-x,-y,-z"))


if __name__ == "__main__":
    main()
