#!/usr/bin/env python3
"""Gathers the summary.json files of kaprino place runs (the workflow's
chunks, or a single run) into OUT/hydrogens.csv, OUT/summary.json and
OUT/index.html.

    merge.py --output OUT SUMMARY.json...

hydrogens.csv has one row per hydrogen and method that placed it, and one
row per structure that failed; its columns are COLUMNS below (their meaning
is in the README)."""
import argparse
import csv
import html
import io
import json
import os
import sys
import urllib.parse

CSV_VERSION = 1
COLUMNS = ["structure", "source", "status", "kind", "oxygen", "hydrogen", "method", "written",
           "acceptor", "symmetry", "d_h", "h_a", "d_a", "d_h_a", "methods_angle", "warnings", "message"]


def method_entries(hydrogen, written_method):
    """(method, position) of every method that placed this hydrogen, the
    written one first. A method's entry is an object with the hydrogen's
    position and its hydrogen bond ("hbond"), whatever the method is called;
    a method that did not place it has null."""
    found = {}
    nested = hydrogen.get("methods")
    if isinstance(nested, dict):
        found.update((k, v) for k, v in nested.items() if isinstance(v, dict))
    for k, v in hydrogen.items():
        if isinstance(v, dict) and "hbond" in v:
            found.setdefault(k, v)
    return sorted(found.items(), key=lambda kv: (kv[0] != written_method, kv[0]))


def number(value, digits):
    return "" if not isinstance(value, (int, float)) or isinstance(value, bool) else f"{value:.{digits}f}"


def text_list(values):
    if values is None:
        return ""
    if isinstance(values, list):
        return "; ".join(str(v) for v in values)
    return str(values)


def not_written_reason(hydrogen):
    for k, v in hydrogen.items():
        if "reason" in k and isinstance(v, str):
            return v
    return ""


def rows(structure):
    """The table's rows of one structure of a summary."""
    base = {"structure": structure.get("name", ""), "source": structure.get("source", ""),
            "status": structure.get("status", "")}
    hydrogens = structure.get("hydrogens") or []
    error = structure.get("error")
    if error or structure.get("status") == "failed":
        yield dict(base, message=error or "")
        return
    written_method = structure.get("method")
    for h in hydrogens:
        written = h.get("written", True) is not False
        for method, position in method_entries(h, written_method):
            hb = position.get("hbond") or {}
            yield dict(base, kind=h.get("kind", ""), oxygen=h.get("oxygen", ""), hydrogen=h.get("label", ""),
                       method=method, written="yes" if written and method == written_method else "no",
                       acceptor=hb.get("acceptor", ""), symmetry=hb.get("symmetry", ""),
                       d_h=number(hb.get("d_h"), 3), h_a=number(hb.get("h_a"), 3), d_a=number(hb.get("d_a"), 3),
                       d_h_a=number(hb.get("d_h_a"), 1), methods_angle=number(h.get("methods_angle"), 1),
                       warnings=text_list(h.get("warnings")),
                       message="" if written else not_written_reason(h))


def csv_text(structures):
    out = io.StringIO()
    w = csv.DictWriter(out, fieldnames=COLUMNS, restval="", lineterminator="\n")
    w.writeheader()
    for s in structures:
        w.writerows(rows(s))
    return out.getvalue()


def merged_summary(summaries):
    """One summary of every structure, in the form of kaprino place's own."""
    merged = {}
    for s in summaries:
        for k, v in s.items():
            if k not in ("structures", "counts"):
                merged.setdefault(k, v)
    structures = [st for s in summaries for st in s.get("structures", [])]
    # As kaprino place counts: an incomplete structure (a group its method left
    # without hydrogens) is counted as incomplete and as failed.
    counts = {"structures": len(structures), "placed": 0, "incomplete": 0, "failed": 0}
    for st in structures:
        status = str(st.get("status", "unknown"))
        counts[status] = counts.get(status, 0) + 1
        if status == "incomplete":
            counts["failed"] += 1
    merged["structures"] = structures
    merged["counts"] = counts
    merged["hydrogens_csv_version"] = CSV_VERSION
    return merged


def report_link(structure, out):
    for p in structure.get("outputs") or []:
        if isinstance(p, str) and os.path.basename(p) == "report.html":
            return os.path.relpath(p, out)
    return None


def index_html(summary, out):
    e = html.escape
    counts = summary["counts"]
    lines = ["<!DOCTYPE html>", '<html lang="en"><head><meta charset="utf-8">',
             "<title>kaprino: placed hydrogens</title>",
             "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
             "td,th{border:1px solid #bbb;padding:.2em .6em;text-align:left}"
             ".failed{background:#fde2e2}</style></head><body>",
             "<h1>Placed hydrogens</h1>",
             f"<p>{counts['structures']} structures: {counts['placed']} placed, {counts['failed']} failed. "
             'Every hydrogen: <a href="hydrogens.csv">hydrogens.csv</a>, '
             '<a href="summary.json">summary.json</a>.</p>',
             "<table><thead><tr><th>#</th><th>structure</th><th>status</th><th>groups</th>"
             "<th>hydrogens</th><th>message</th></tr></thead><tbody>"]
    for i, s in enumerate(summary["structures"], 1):
        name = e(str(s.get("name", "")))
        link = report_link(s, out)
        cell = f'<a href="{e(urllib.parse.quote(link))}">{name}</a>' if link else name
        status = str(s.get("status", ""))
        message = s.get("error") or text_list(s.get("warnings"))
        lines.append(f'<tr class="{e(status)}"><td>{i}</td><td>{cell}</td><td>{e(status)}</td>'
                     f'<td>{e(str(s.get("groups", "")))}</td><td>{len(s.get("hydrogens") or [])}</td>'
                     f"<td>{e(str(message or ''))}</td></tr>")
    lines += ["</tbody></table>", "</body></html>"]
    return "\n".join(lines) + "\n"


def write_atomically(path, text):
    tmp = path + ".part"
    with open(tmp, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", required=True, help="folder of the merged files")
    parser.add_argument("summaries", nargs="+", help="summary.json files of kaprino place")
    args = parser.parse_args(argv)
    summaries = []
    for path in args.summaries:
        try:
            with open(path, encoding="utf-8") as f:
                summaries.append(json.load(f))
        except (OSError, ValueError) as err:
            print(f"{path}: the summary cannot be read: {err}", file=sys.stderr)
            return 2
    summary = merged_summary(summaries)
    os.makedirs(args.output, exist_ok=True)
    write_atomically(os.path.join(args.output, "hydrogens.csv"), csv_text(summary["structures"]))
    write_atomically(os.path.join(args.output, "index.html"), index_html(summary, args.output))
    write_atomically(os.path.join(args.output, "summary.json"),
                     json.dumps(summary, indent=2, ensure_ascii=False) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
