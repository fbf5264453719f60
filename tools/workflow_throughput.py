#!/usr/bin/python3
"""The Snakemake workflow's overhead against kaprino place alone, on the same
structures and cores, in one run:

    tools/workflow_throughput.py [--build build] [--structures DIR] [--cores 2]
                                 [--chunks 25,100]

Prints the wall-clock and CPU time of `kaprino place DIR --jobs CORES` and of
the workflow (local profile) at each chunk size, their ratio, the workflow's
cost per chunk, and what that makes of a whole database."""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def timed(command, cwd):
    """Wall-clock and CPU seconds (user + system, children included) of a command."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    with open(os.path.join(cwd, "run.log"), "w") as log:
        status = subprocess.run(command, cwd=cwd, stdout=log, stderr=subprocess.STDOUT).returncode
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if status not in (0, 1):
        sys.exit(f"{' '.join(command)}: status {status}, see {cwd}/run.log")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--structures", default=os.path.join(REPO, "..", "shared", "realworld", "cifs"))
    parser.add_argument("--cores", type=int, default=2)
    parser.add_argument("--chunks", default="20,100", help="chunk sizes to time, comma-separated")
    args = parser.parse_args()
    kaprino = os.path.abspath(os.path.join(REPO, args.build, "kaprino") if not os.path.isabs(args.build)
                              else os.path.join(args.build, "kaprino"))
    structures = os.path.abspath(args.structures)
    n = sum(1 for f in os.listdir(structures) if os.path.splitext(f)[1].lower() in (".cif", ".res", ".ins"))
    tmp = tempfile.mkdtemp(prefix="kaprino-workflow-bench.")
    try:
        os.mkdir(os.path.join(tmp, "direct"))
        wall0, cpu0 = timed([kaprino, "place", structures, "--jobs", str(args.cores), "-o", "out"],
                            os.path.join(tmp, "direct"))
        print(f"{n} structures of {structures}, {args.cores} cores")
        print(f"{'run':<28}{'wall s':>9}{'CPU s':>9}{'wall ratio':>12}{'s per chunk':>13}")
        print(f"{'kaprino place --jobs ' + str(args.cores):<28}{wall0:9.1f}{cpu0:9.1f}{1:12.2f}")
        per_chunk = []
        for chunk in (int(c) for c in args.chunks.split(",")):
            cwd = os.path.join(tmp, f"chunk{chunk}")
            os.mkdir(cwd)
            wall, cpu = timed(["snakemake", "-s", os.path.join(REPO, "workflow", "Snakefile"), "--profile",
                               os.path.join(REPO, "workflow", "profiles", "local"), "--cores", str(args.cores),
                               "--config", f"input={structures}", "output=out", f"chunk={chunk}",
                               f"threads={args.cores}", f"kaprino={kaprino}"], cwd)
            chunks = len(os.listdir(os.path.join(cwd, "out", "chunks")))
            extra = (wall - wall0) / chunks
            per_chunk.append((chunks, wall - wall0, cpu - cpu0))
            print(f"{'workflow, chunk ' + str(chunk) + f' ({chunks} jobs)':<28}{wall:9.1f}{cpu:9.1f}"
                  f"{wall / wall0:12.2f}{extra:13.2f}")
        # The workflow's own cost: a fixed part (start, plan, merge) and a
        # part per chunk job, from the smallest and largest job counts. CPU
        # time is what a dedicated core pays; wall time here is also what a
        # busy machine adds.
        (k1, w1, c1), (k2, w2, c2) = per_chunk[0], per_chunk[-1]
        fits = {}
        for label, a, b in (("wall", w1, w2), ("CPU", c1, c2)):
            job = (b - a) / (k2 - k1) if k2 != k1 else b / k2
            fits[label] = job
            print(f"workflow, {label}: {a - job * k1:.1f} s once, {job:.2f} s per chunk job")
        for label, seconds in (("CPU", cpu0), ("wall x cores", wall0 * args.cores)):
            rate = n / seconds * 3600
            print(f"kaprino place, by {label}: {rate:,.0f} structures per core-hour "
                  f"({seconds / n:.4f} core-s each); 500,000 structures: {500000 / rate:,.1f} core-hours")
        each = cpu0 / n
        for chunk in (100, 500, 2000, 5000):
            place = chunk * each
            print(f"  a chunk of {chunk}: {place:.1f} core-s of placing, {fits['CPU']:.2f} core-s of "
                  f"workflow per job ({fits['CPU'] / (place + fits['CPU']) * 100:.0f}%)")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
