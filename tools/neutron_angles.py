#!/usr/bin/env python3
"""Angle at O between the placed and the neutron O-H directions.

For each bundled example, reads the starting coordinates from KAPRINO.lst
and the refined ones from hatoms.out in a run directory (by default the
checked outputs of the end-to-end tests) and compares them with the
experimental hydrogen positions in examples/<example>/reference.json,
pairing placed and experimental hydrogens so that the summed angle is least.

    tools/neutron_angles.py [directory holding one folder per example]
"""
import itertools
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = ["sroxalate-hydroxyl", "sroxalate-water", "thermonatrite-water", "lawsonite-water"]


def cartesian(ortm, f):
    return [sum(ortm[i][j] * f[j] for j in range(3)) for i in range(3)]


def angle(o, a, b):
    u = [a[i] - o[i] for i in range(3)]
    v = [b[i] - o[i] for i in range(3)]
    c = sum(u[i] * v[i] for i in range(3)) / math.sqrt(sum(x * x for x in u) * sum(x * x for x in v))
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


def coordinates(run):
    listing = open(os.path.join(run, "KAPRINO.lst")).read().splitlines()
    i = listing.index("Coordinates from geometric environments") + 1
    start = []
    while listing[i].strip():
        start.append([float(x) for x in listing[i][9:].split()])
        i += 1
    final = [[float(x) for x in line[8:].split()[:3]] for line in open(os.path.join(run, "hatoms.out"))]
    return start, final


def main():
    runs = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tests", "end_to_end", "expected")
    print("%-22s %-16s %-16s" % ("example", "start (deg)", "refined (deg)"))
    for example in EXAMPLES:
        ref = json.load(open(os.path.join(ROOT, "examples", example, "reference.json")))
        group = ref["groups"][0]
        o = group["o_cart"]
        neutron = [h["cart"] for h in group["h"]]
        start, final = coordinates(os.path.join(runs, example))

        def best(placed):
            xo = [cartesian(ref["ortm"], f) for f in placed]
            pairings = itertools.permutations(range(len(neutron)), len(xo))
            return min((tuple(angle(o, xo[k], neutron[p[k]]) for k in range(len(xo))) for p in pairings), key=sum)

        fmt = lambda a: " ".join("%5.1f" % x for x in a)
        print("%-22s %-16s %-16s" % (example, fmt(best(start)), fmt(best(final))))


if __name__ == "__main__":
    main()
