"""Gasteiger charges by RDKit for the molecules of an SD file: a reference
for the chem tests (run by them; never by the program).

Usage: rdkit_gasteiger.py FILE.sdf ITERATIONS
Prints one line per molecule: its charges in atom order, or "failed".
Exit status 3 when RDKit is not installed, so that the tests can skip.
"""
import sys

try:
    from rdkit import Chem, RDLogger
    from rdkit.Chem import rdPartialCharges
except ImportError:
    sys.exit(3)


def main():
    RDLogger.DisableLog("rdApp.*")
    path, iterations = sys.argv[1], int(sys.argv[2])
    supplier = Chem.SDMolSupplier(path, sanitize=True, removeHs=False)
    for mol in supplier:
        if mol is None:
            print("failed")
            continue
        rdPartialCharges.ComputeGasteigerCharges(mol, iterations)
        print(" ".join("%.6f" % a.GetDoubleProp("_GasteigerCharge") for a in mol.GetAtoms()))


if __name__ == "__main__":
    main()
