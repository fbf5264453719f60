# One chunk of the workflow through kaprino place: each structure's files in
# OUT/NAME as a single run over every structure writes them, the chunk's
# summary in OUT/chunks/N.json for the merge.
import os
import subprocess

# Above this many bytes of file names the chunk goes to kaprino as a list
# file (of absolute paths) rather than on the command line.
ARGUMENT_BYTES = 1 << 20


def place_chunk(kaprino, files, options, threads, out, summary, log_path):
    """kaprino place on the files; its exit status 1 (some structures
    failed, each recorded in the summary) is a result, any other an error."""
    structures = ["--"] + list(files)
    if sum(len(os.fsencode(f)) + 1 for f in files) > ARGUMENT_BYTES:
        list_file = summary + ".structures.txt"
        with open(list_file, "w", encoding="utf-8", errors="surrogateescape") as f:
            f.writelines(os.path.abspath(p) + "\n" for p in files)
        structures = [list_file]
    command = [kaprino, "place"] + list(options) + ["--jobs", str(threads), "-o", out, "--summary", summary]
    with open(log_path, "w", encoding="utf-8", errors="surrogateescape") as log:
        log.write(" ".join(command) + f" ({len(files)} structures)\n")
        log.flush()
        status = subprocess.run(command + structures, stdout=log, stderr=subprocess.STDOUT).returncode
    if status not in (0, 1) or not os.path.isfile(summary):
        with open(log_path, encoding="utf-8", errors="replace") as log:
            tail = log.read().strip().splitlines()[-1:]
        ended = f"was killed by signal {-status}" if status < 0 else f"ended with status {status}"
        raise RuntimeError(f"{kaprino} place {ended}: "
                           f"{tail[0] if tail else 'no message'} (log {log_path})")


if "snakemake" in globals():
    sm = snakemake  # noqa: F821 (given by Snakemake's script directive)
    place_chunk(sm.params.kaprino, sm.params.files, sm.params.options, sm.threads, sm.params.out,
                sm.output[0], sm.log[0])
