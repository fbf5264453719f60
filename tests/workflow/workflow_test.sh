#!/usr/bin/env bash
# The Snakemake workflow end to end, on the 17 structures of the hydrogen-bond
# set (their CIFs and .res files, so that names repeat across chunks):
#   0. merge.py on its own (tests/workflow/merge_test.py);
#   1. locally with 2 cores, from a list file that also names two structures
#      that fail: the table equals kaprino place's own run on the same list,
#      the structures' files equal a direct run's, index.html in Chromium;
#   2. interrupted while a chunk runs, then run again: only the chunks that
#      had not finished run;
#   3. on a one-node Slurm cluster started here (needs root), through the
#      slurm profile, from the folder: the table equals a direct run's.
#   tests/workflow/workflow_test.sh [BUILD]      (default build)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$repo/$build ;; esac
kaprino=$build/kaprino
set_dir=$(cd "$repo/data/hbond-set" && pwd)
merge=$repo/workflow/scripts/merge.py
snakefile=$repo/workflow/Snakefile
python=/usr/bin/python3

[ -x "$kaprino" ] || { echo "$kaprino: not built" >&2; exit 2; }
command -v snakemake >/dev/null || { echo "snakemake is not installed (tools/install-deps test)" >&2; exit 2; }

tmp=$(mktemp -d /tmp/kaprino-workflow-test.XXXXXX)
. "$repo/tests/workflow/slurm_cluster.sh"
blocked_pid=""
cleanup() {
  slurm_stop
  [ -n "$blocked_pid" ] && kill "$blocked_pid" 2>/dev/null
  if [ "${KEEP_WORKFLOW_TEST:-}" = 1 ]; then echo "kept $tmp"; else rm -rf "$tmp"; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $(date +%T) $*"; }

# kaprino place run directly in its own folder: out/ and the merged table.
direct_run() {
  local dir=$1
  shift
  mkdir -p "$dir"
  (cd "$dir" && "$kaprino" place --jobs 2 -o out "$@" >place.log 2>&1) || [ $? -eq 1 ] ||
    fail "kaprino place in $dir: $(tail -n 1 "$dir/place.log")"
  "$python" "$merge" --output "$dir/merged" "$dir/out/summary.json"
}

# The workflow's output against a direct run's: the same table, and every
# structure's files the same but for the CPU time the listings report.
same_as_direct() {
  local out=$1 direct=$2
  cmp "$direct/merged/hydrogens.csv" "$out/hydrogens.csv" ||
    { diff "$direct/merged/hydrogens.csv" "$out/hydrogens.csv" | head -n 20 >&2; fail "$out/hydrogens.csv differs from the direct run's table"; }
  "$python" - "$out" "$direct/out" <<'EOF' || fail "$out: the structures' files differ from the direct run's"
import os, re, sys
out, direct = sys.argv[1:]
def files(top, skip):
    return sorted(os.path.relpath(os.path.join(d, f), top) for d, _, fs in os.walk(top) for f in fs
                  if os.path.relpath(os.path.join(d, f), top).split(os.sep)[0] not in skip)
ours = files(out, {"chunks", "logs", ".snakemake", "hydrogens.csv", "summary.json", "index.html"})
theirs = files(direct, {"summary.json"})
if ours != theirs:
    sys.exit(f"files only in the workflow's: {sorted(set(ours) - set(theirs))[:5]}, "
             f"only in the direct run's: {sorted(set(theirs) - set(ours))[:5]}")
cpu = re.compile(rb"CPU time used = *[0-9.]+")
for f in ours:
    a, b = (cpu.sub(b"", open(os.path.join(t, f), "rb").read()) for t in (out, direct))
    if a != b:
        sys.exit(f"{f} differs")
EOF
}

mtimes() { stat -c '%n %Y.%y' "$1"/chunks/*.json 2>/dev/null | sort || true; }

# --- inputs: every structure of the set, by absolute path, and two that fail:
# one missing, one unreadable and named with the characters HTML escapes.
mkdir -p "$tmp/in"
printf 'data_broken\n_cell_length_a 5\n' >"$tmp/in/x<b>&amp;y.cif"
{
  echo "# the hydrogen-bond set, and two that fail"
  ls "$set_dir"/*.cif "$set_dir"/*.res | sort
  echo "not-there.cif"
  echo "x<b>&amp;y.cif"
} >"$tmp/in/structures.txt"
nstructures=$(grep -vc '^#' "$tmp/in/structures.txt")

step "merge.py on summaries of today's and later forms"
"$python" "$repo/tests/workflow/merge_test.py" || fail "merge_test.py"

step "direct runs of kaprino place"
direct_run "$tmp/direct-list" "$tmp/in/structures.txt"
direct_run "$tmp/direct-folder" "$set_dir"
grep -q ',failed,.*not-there.cif' "$tmp/direct-list/merged/hydrogens.csv" || fail "no row of the missing structure"

step "1. the workflow locally with 2 cores"
mkdir -p "$tmp/local"
(cd "$tmp/local" && snakemake -s "$snakefile" --profile "$repo/workflow/profiles/local" --cores 2 \
  --config input="$tmp/in/structures.txt" output=out chunk=6 threads=2 kaprino="$kaprino" >snakemake.log 2>&1) ||
  { tail -n 30 "$tmp/local/snakemake.log" >&2; fail "the local run failed"; }
same_as_direct "$tmp/local/out" "$tmp/direct-list"
[ "$(ls "$tmp/local/out/chunks" | wc -l)" -ge 6 ] || fail "fewer chunks than expected: $(ls "$tmp/local/out/chunks")"
"$python" - "$tmp/local/out/summary.json" "$tmp/direct-list/out/summary.json" <<'EOF' || fail "summary.json of the workflow"
import json, sys
ours, theirs = (json.load(open(p)) for p in sys.argv[1:])
assert ours["counts"] == dict(theirs["counts"]), (ours["counts"], theirs["counts"])
names = [s["name"] for s in ours["structures"]]
assert names == [s["name"] for s in theirs["structures"]], names
assert [s["hydrogens"] for s in ours["structures"]] == [s["hydrogens"] for s in theirs["structures"]]
EOF

step "   index.html in a headless browser"
chromium=$(command -v chromium || command -v chromium-browser || true)
[ -n "$chromium" ] || fail "chromium is not installed (tools/install-deps test)"
timeout 120 "$chromium" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$tmp/chromium" --dump-dom "file://$tmp/local/out/index.html" >"$tmp/index.dom" 2>"$tmp/chromium.log" ||
  { cat "$tmp/chromium.log" >&2; fail "chromium could not load index.html"; }
"$python" - "$tmp/index.dom" "$tmp/local/out" "$nstructures" <<'EOF' || fail "index.html as the browser shows it"
import html.parser, os, sys, urllib.parse
dom, out, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.links, self.tags, self.cells, self.cell = [], [], set(), None, None
    def handle_starttag(self, tag, attrs):
        self.tags.add(tag)
        if tag == "tr": self.cells = []
        if tag == "td": self.cell = ""
        if tag == "a": self.links.append(dict(attrs)["href"])
    def handle_endtag(self, tag):
        if tag == "td": self.cells.append(self.cell); self.cell = None
        if tag == "tr" and self.cells: self.rows.append(self.cells)
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
page = Page()
page.feed(open(dom, encoding="utf-8").read())
assert len(page.rows) == n, f"{len(page.rows)} rows for {n} structures"
assert "b" not in page.tags, "a structure's name became markup"
# The file name is markup; its output name is a safe form of it, and the
# message names the file as it is.
odd = [r for r in page.rows if "x<b>&amp;y.cif" in r[5]]
assert odd and odd[0][2] == "failed" and "<" not in odd[0][1], odd
assert any(r[2] == "failed" and "not-there.cif" in r[5] for r in page.rows)
reports = [l for l in page.links if l.endswith("report.html")]
assert len(reports) == sum(r[2] in ("placed", "incomplete") for r in page.rows), reports
for link in reports:
    assert os.path.isfile(os.path.join(out, urllib.parse.unquote(link))), link
EOF

step "2. interrupted while a chunk runs, then run again"
# A kaprino that hangs on its second call, as a job killed midway would.
mkdir -p "$tmp/resume"
cat >"$tmp/resume/kaprino" <<EOF
#!/usr/bin/env bash
n=\$(( \$(cat "$tmp/resume/calls" 2>/dev/null || echo 0) + 1 ))
echo \$n >"$tmp/resume/calls"
if [ \$n -eq 2 ]; then
  echo \$\$ >"$tmp/resume/blocked"
  exec sleep 300
fi
exec "$kaprino" "\$@"
EOF
chmod +x "$tmp/resume/kaprino"
resume=(snakemake -s "$snakefile" --profile "$repo/workflow/profiles/local" --cores 2
  --config input="$set_dir" output=out chunk=10 threads=2 kaprino="$tmp/resume/kaprino")
resume_run() { "${resume[@]}"; }
# A command started in the background of a script ignores SIGINT; the first
# run gets it back, to take Ctrl-C as it would in a terminal.
(cd "$tmp/resume" && exec "$python" -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execvp(sys.argv[1], sys.argv[1:])' "${resume[@]}" >first.log 2>&1) &
first=$!
for _ in $(seq 600); do [ -s "$tmp/resume/blocked" ] && break; sleep 0.2; done
[ -s "$tmp/resume/blocked" ] || { tail -n 20 "$tmp/resume/first.log" >&2; fail "the first run never reached its second chunk"; }
blocked_pid=$(cat "$tmp/resume/blocked")
# Ctrl-C, and the chunk's kaprino ends as a killed job's would.
kill -INT "$first"
sleep 1
kill "$blocked_pid" 2>/dev/null || true
blocked_pid=""
wait "$first" && fail "the interrupted run reported success"
before=$(mtimes "$tmp/resume/out")
finished=$(ls "$tmp/resume/out/chunks" 2>/dev/null | wc -l)
[ "$finished" -eq 1 ] || fail "$finished chunks finished before the interruption, expected 1"
(cd "$tmp/resume" && resume_run >second.log 2>&1) || { tail -n 30 "$tmp/resume/second.log" >&2; fail "the second run failed"; }
chunks=$(ls "$tmp/resume/out/chunks" | wc -l)
ran=$(grep -c '^rule place:' "$tmp/resume/second.log" || true)
[ "$ran" -eq $((chunks - finished)) ] || fail "the second run placed $ran chunks, $((chunks - finished)) were missing"
[ "$(cat "$tmp/resume/calls")" -eq $((chunks + 1)) ] || fail "kaprino ran $(cat "$tmp/resume/calls") times for $chunks chunks"
after=$(mtimes "$tmp/resume/out")
while read -r line; do
  grep -qxF "$line" <<<"$after" || fail "a finished chunk was placed again: $line"
done <<<"$before"
same_as_direct "$tmp/resume/out" "$tmp/direct-folder"
(cd "$tmp/resume" && resume_run >third.log 2>&1) || fail "the third run failed"
grep -q "Nothing to be done" "$tmp/resume/third.log" || fail "a finished workflow ran again: $(grep '^rule' "$tmp/resume/third.log")"

step "3. on a one-node Slurm cluster"
[ "$(id -u)" -eq 0 ] || fail "the Slurm part needs root (it starts slurmctld, slurmd and munged)"
slurm_start "$tmp/slurm" || fail "the Slurm cluster did not start"
# The status script on jobs whose end is known.
ok=$(sbatch --parsable --output=/dev/null --wrap true)
bad=$(sbatch --parsable --output=/dev/null --wrap "exit 3")
status=$repo/workflow/profiles/slurm/status.sh
for _ in $(seq 100); do
  [ "$("$status" "$ok")" != running ] && [ "$("$status" "$bad")" != running ] && break
  sleep 0.3
done
[ "$("$status" "$ok")" = success ] || fail "status of a job that ended well: $("$status" "$ok")"
[ "$("$status" "$bad")" = failed ] || fail "status of a job that failed: $("$status" "$bad")"
mkdir -p "$tmp/cluster"
(cd "$tmp/cluster" && snakemake -s "$snakefile" --profile "$repo/workflow/profiles/slurm" --jobs 4 \
  --default-resources "slurm_partition='kaprino'" "slurm_account=''" runtime=10 mem_mb=1000 \
  --config input="$set_dir" output=out chunk=8 threads=1 kaprino="$kaprino" >snakemake.log 2>&1) ||
  { tail -n 30 "$tmp/cluster/snakemake.log" >&2; tail -n 5 "$tmp/cluster/out/logs/"*.slurm >&2 2>/dev/null; fail "the Slurm run failed"; }
same_as_direct "$tmp/cluster/out" "$tmp/direct-folder"
submitted=$(grep -c "with external jobid" "$tmp/cluster/snakemake.log" || true)
chunks=$(ls "$tmp/cluster/out/chunks" | wc -l)
[ "$submitted" -eq "$chunks" ] || fail "$submitted jobs went to Slurm for $chunks chunks"
for c in "$tmp/cluster/out/logs/"place-*.log; do
  [ -f "$c.slurm" ] || fail "$c.slurm: no Slurm output, the chunk did not run as a batch job"
done
echo "== $(date +%T) workflow tests passed"
