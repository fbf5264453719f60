#!/usr/bin/python3
"""Accuracy of the placed hydroxyl and water H against experimental ones.

For every structure of the reference set (data/hbond-set: NAME.cif with
NAME.ref.json) and every bundled example (examples/NAME: reference.json, its
structure in examples/structures), runs each placement method, scores the
placed H with the reference set's score.py (angle at O between placed and
experimental O-H; only directions count) and prints one row per structure:
H within 15 degrees / all H and the mean angle per method, and for each method
after the first, better / same / worse than the first; then totals.

    tools/accuracy.py [--build BUILD] [--prototype [--prototype-dir DIR]] [--set DIR] [--examples DIR]
                      [--work DIR] [--json FILE] [--limit DEG] [--context-rounds N]

Methods (columns) are the entries of METHODS: a name and a function that
places the H of one case and returns the CIF it wrote:
  classic start the classic method's geometric starting position (the baseline)
  classic refinedthe classic method after its energy-profile refinement
  network       the network method
The two classic columns come from one `kaprino place --method classic` per case:
its -h.cif holds the refined H, its summary.json the starting positions. A
classic run that places no H of a group (a classic run that stops) leaves them
missing in both classic columns. --prototype adds the Python prototype of the
network method as the first column. --context-rounds N sets the network
method's context rounds (the prototype's too; 0: the joint choice alone).
Needs /usr/bin/python3 with python3-gemmi (and numpy for --prototype).
"""
import argparse
import copy
import importlib.util
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile

import gemmi

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Case:
    """One structure with experimental H: its CIF, the atoms to take out
    (the experimental H that are still in it), the groups and the reference."""

    def __init__(self, name, source, cif, ref, groups, removed):
        self.name = name
        self.source = source      # 'reference set' or 'examples'
        self.cif = cif
        self.ref = ref            # in score.py's form: groups with o_label, kind, o_frac, h
        self.groups = groups      # [(O label in the CIF, 'water' | 'hydroxyl')]
        self.removed = removed    # labels of atoms to leave out


def reference_set(folder):
    cases = []
    for f in sorted(os.listdir(folder)):
        if not f.endswith('.ref.json'):
            continue
        name = f[:-len('.ref.json')]
        ref = json.load(open(os.path.join(folder, f)))
        cases.append(Case(name, 'reference set', os.path.join(folder, name + '.cif'), ref,
                          [(g['o_label'], g['kind']) for g in ref['groups']], []))
    return cases


def examples(folder):
    cases = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name, 'reference.json')
        if not os.path.exists(path):
            continue
        ref = copy.deepcopy(json.load(open(path)))
        for g in ref['groups']:
            g['kind'] = ref['group_type']
        labels = ref['label_map']
        cases.append(Case(name, 'examples', os.path.join(folder, 'structures', ref['cif_file']), ref,
                          [(g['o_cif_label'], ref['group_type']) for g in ref['groups']],
                          [labels[h] for h in ref['removed_h']]))
    return cases


# ---------------------------------------------------------------------------
# methods: each places the H of a case and returns the path of the CIF written

def run_network(case, work, options):
    """kaprino's network placement (the network_place program of the build)."""
    out = os.path.join(work, case.name + '.network.cif')
    cmd = [os.path.join(options.build, 'bench', 'network_place'), case.cif, out,
           '--json', os.path.join(work, case.name + '.network.json')]
    for label, kind in case.groups:
        cmd += ['--group', '%s:%s' % (label, kind)]
    for label in case.removed:
        cmd += ['--remove', label]
    if options.context_rounds is not None:
        cmd += ['--context-rounds', str(options.context_rounds)]
    subprocess.run(cmd, check=True)
    return out


def prototype_input(case, work):
    """The case's CIF without the atoms to take out, with the list of
    symmetry operations written out (the prototype reads no other form)."""
    doc = gemmi.cif.read(case.cif)
    block = doc.sole_block()
    if not block.find_values('_space_group_symop_operation_xyz') and \
            not block.find_values('_symmetry_equiv_pos_as_xyz'):
        loop = block.init_loop('_space_group_symop_', ['operation_xyz'])
        for op in case.ref['symops']:
            loop.add_row([gemmi.cif.quote(op)])
    for prefix in ('_atom_site_', '_atom_site_aniso_'):
        table = block.find(prefix, ['label'])
        for i in reversed(range(len(table))):
            if gemmi.cif.as_string(table[i][0]) in case.removed:
                table.remove_row(i)
    path = os.path.join(work, case.name + '.input.cif')
    doc.write_file(path)
    return path


def run_prototype(case, work, options):
    """The Python prototype of the network method (network_prototype.py joint)."""
    ref = {'groups': [{'o_label': label, 'kind': kind} for label, kind in case.groups]}
    ref_path = os.path.join(work, case.name + '.groups.json')
    json.dump(ref, open(ref_path, 'w'))
    out = os.path.join(work, case.name + '.prototype.cif')
    cmd = [sys.executable, os.path.join(options.prototype_dir, 'network_prototype.py'), 'joint',
           prototype_input(case, work), ref_path, out]
    if options.context_rounds is not None:
        cmd.append('aug_rounds=%d' % options.context_rounds)
    subprocess.run(cmd, check=True)
    return out


# Things worth knowing that the table does not show (failed runs, labels
# that do not match), printed after it.
NOTES = []

# One classic run per case serves both classic columns: (work, case name) -> ClassicRun.
CLASSIC_RUNS = {}


class ClassicRun:
    """What `kaprino place --method classic` gave for a case: the input it read,
    the -h.cif with the refined H (None when the structure failed) and the
    summary's entry for the structure."""

    def __init__(self, input_cif, placed_cif, structure):
        self.input_cif = input_cif
        self.placed_cif = placed_cif
        self.structure = structure


def classic_run(case, work, options):
    key = (work, case.name)
    if key not in CLASSIC_RUNS:
        CLASSIC_RUNS[key] = place_with_classic(case, work, options)
    return CLASSIC_RUNS[key]


def place_with_classic(case, work, options):
    """kaprino place on the case's CIF without the atoms to take out, the
    case's group O chosen by hand, with the classic run's H written."""
    input_cif = prototype_input(case, work)
    out = os.path.abspath(os.path.join(work, case.name + '.classic'))
    shutil.rmtree(out, ignore_errors=True)
    cmd = [os.path.join(options.build, 'kaprino'), 'place', os.path.abspath(input_cif), '-o', out,
           '--method', 'classic', '-j', '1', '--groups', ','.join(label for label, _ in case.groups)]
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)
    summary_path = os.path.join(out, 'summary.json')
    if not os.path.exists(summary_path):
        NOTES.append('%s: kaprino place wrote no summary (exit status %d): %s' % (
            case.name, run.returncode, (run.stderr or run.stdout).strip().splitlines()[-1:]))
        return ClassicRun(input_cif, None, None)
    structure = json.load(open(summary_path))['structures'][0]
    if structure['status'] == 'failed':
        NOTES.append('%s: classic run failed: %s' % (case.name, structure['error']))
        return ClassicRun(input_cif, None, structure)
    for group in structure.get('unplaced', []):
        NOTES.append('%s: classic run left %s' % (case.name, group))
    for w in structure['warnings']:
        if w.startswith(('hydroxyl run:', 'water run:')):
            NOTES.append('%s: %s' % (case.name, w))
    wanted = sorted(label for label, _ in case.groups)
    got = sorted({h['oxygen'] for h in structure['hydrogens']})
    if got != wanted:
        NOTES.append('%s: classic run placed H on %s, the case has groups %s' % (case.name, got, wanted))
    placed_cif = next((p for p in structure['outputs'] if p.endswith('-h.cif')), None)
    if placed_cif:
        labels = set(gemmi.cif.as_string(v) for v in
                     gemmi.cif.read(placed_cif).sole_block().find_values('_atom_site_label'))
        for h in structure['hydrogens']:
            if h['classic'] is not None and h['label'] not in labels:
                NOTES.append('%s: %s of the summary is not in %s' % (case.name, h['label'], placed_cif))
    return ClassicRun(input_cif, placed_cif, structure)


def classic_start_position(h):
    """The fractional [x, y, z] of the classic run's start of a summary hydrogen, or None."""
    start = h.get('classic_start')
    if isinstance(start, dict):
        start = start.get('fractional')
    return start if start is not None and len(start) == 3 else None


def with_hydrogens(input_cif, hydrogens, path):
    """input_cif with the hydrogens [(label, [x, y, z], u_iso)] added to its
    atom-site loop, written to path."""
    doc = gemmi.cif.read(input_cif)
    block = doc.sole_block()
    loop = block.find_loop('_atom_site_label').get_loop()
    for label, xyz, u_iso in hydrogens:
        values = {'label': label, 'type_symbol': 'H', 'fract_x': '%.5f' % xyz[0], 'fract_y': '%.5f' % xyz[1],
                  'fract_z': '%.5f' % xyz[2], 'u_iso_or_equiv': '%.4f' % u_iso, 'adp_type': 'Uiso',
                  'occupancy': '1', 'calc_flag': 'calc'}
        row = []
        for tag in loop.tags:
            item = tag[len('_atom_site_'):].lower()
            row.append(gemmi.cif.quote(values[item]) if item in values else '.')
        loop.add_row(row)
    doc.write_file(path)
    return path


def run_classic_start(case, work, options):
    """The classic method's geometric start: the start positions of the summary
    added to the input CIF."""
    run = classic_run(case, work, options)
    hydrogens = []
    if run.structure is not None and run.placed_cif is not None:
        missing = []
        for h in run.structure['hydrogens']:
            if h['classic'] is None:
                continue
            start = classic_start_position(h)
            if start is None:
                missing.append(h['label'])
            else:
                hydrogens.append((h['label'], start, h['u_iso']))
        if missing:
            NOTES.append('%s: summary.json gives no classic_start for %d of the classic run\'s H (%s)' % (
                case.name, len(missing), ' '.join(missing)))
    return with_hydrogens(run.input_cif, hydrogens, os.path.join(work, case.name + '.classic-start.cif'))


def run_classic_refined(case, work, options):
    """The classic method after its refinement: the -h.cif kaprino wrote (the
    input alone, all H missing, when the structure failed)."""
    run = classic_run(case, work, options)
    return run.placed_cif or run.input_cif


METHODS = [
    ('classic start', run_classic_start),
    ('classic refined', run_classic_refined),
    ('network', run_network),
]


# ---------------------------------------------------------------------------

def load_score(folder):
    module_spec = importlib.util.spec_from_file_location('score', os.path.join(folder, 'score.py'))
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


def verdict(base, other):
    """other against base: more H within the limit is better; with as many,
    a mean angle lower by more than a degree."""
    if other['within'] != base['within']:
        return 'better' if other['within'] > base['within'] else 'worse'
    if abs(other['mean'] - base['mean']) > 1.0:
        return 'better' if other['mean'] < base['mean'] else 'worse'
    return 'same'


def summary(rows):
    n = sum(r['n'] for r in rows)
    placed = sum(r['n'] - r['missing'] for r in rows)
    within = sum(r['within'] for r in rows)
    mean = sum(r['mean'] * (r['n'] - r['missing']) for r in rows if r['n'] > r['missing']) / placed \
        if placed else float('nan')
    return {'within': within, 'n': n, 'mean': mean, 'missing': n - placed}


def cell(r):
    return '%7s %5.1f' % ('%d/%d' % (r['within'], r['n']), r['mean'])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--build', default=os.path.join(ROOT, 'build'))
    ap.add_argument('--set', default=os.path.join(ROOT, 'data', 'hbond-set'))
    ap.add_argument('--examples', default=os.path.join(ROOT, 'examples'))
    ap.add_argument('--work', help='folder for the placed structures (default: a temporary one)')
    ap.add_argument('--prototype', action='store_true', help='add the Python prototype as the first column')
    ap.add_argument('--prototype-dir', default=os.path.join(ROOT, '..', 'shared', 'hbond-set'),
                    help='folder of network_prototype.py (not part of the project)')
    ap.add_argument('--limit', type=float, default=15.0)
    ap.add_argument('--json', help='also write every score to this file')
    ap.add_argument('--context-rounds', type=int, help='context rounds of the network method (default: its own)')
    options = ap.parse_args()
    if not os.path.exists(os.path.join(options.set, 'score.py')):
        sys.exit('accuracy: no reference set at %s (NAME.cif, NAME.ref.json and score.py); give one with --set'
                 % options.set)
    if options.prototype and not os.path.exists(os.path.join(options.prototype_dir, 'network_prototype.py')):
        sys.exit('accuracy: --prototype needs network_prototype.py in %s, which the project does not hold; give '
                 'the folder that has it with --prototype-dir' % options.prototype_dir)
    for program in ('kaprino', os.path.join('bench', 'network_place')):
        if not os.access(os.path.join(options.build, program), os.X_OK):
            sys.exit('accuracy: no %s in %s; build it first or give --build' % (program, options.build))
    score = load_score(options.set)
    methods = ([('prototype', run_prototype)] if options.prototype else []) + METHODS
    work = options.work or tempfile.mkdtemp(prefix='kaprino-accuracy-')
    os.makedirs(work, exist_ok=True)
    cases = reference_set(options.set) + examples(options.examples)

    results = {}   # (case name, method) -> score.py result
    for case in cases:
        for name, run in methods:
            cif = run(case, work, options)
            results[case.name, name] = score.score(cif, case.ref, options.limit, out=io.StringIO())

    names = [m for m, _ in methods]
    base = names[0]
    compared = names[1:]
    head = '%-22s %3s ' % ('structure', 'H') + ' '.join('%13s' % n[:13] for n in names)
    head += ''.join('  %s' % (n + ' vs ' + base) for n in compared)
    print('H within %g degrees of the experimental H / all H, and mean angle (degrees)' % options.limit)
    if compared:
        print('last columns: each method after %s against it (better: more H within %g degrees, or as many and '
              'a mean lower by more than 1 degree)' % (base, options.limit))
    print()
    print(head)
    tally = {n: {'better': 0, 'same': 0, 'worse': 0} for n in compared}
    for source in ('reference set', 'examples'):
        group = [c for c in cases if c.source == source]
        if not group:
            continue
        print('-- %s' % source)
        for case in group:
            rs = [results[case.name, n] for n in names]
            line = '%-22s %3d ' % (case.name, rs[0]['n']) + ' '.join('%13s' % cell(r) for r in rs)
            for n in compared:
                v = verdict(results[case.name, base], results[case.name, n])
                tally[n][v] += 1
                line += '  %-*s' % (len(n + ' vs ' + base), v)
            print(line)
        sums = [summary([results[c.name, n] for c in group]) for n in names]
        print('%-22s %3d ' % ('  ' + source, sums[0]['n']) + ' '.join('%13s' % cell(s) for s in sums))
    sums = [summary([results[c.name, n] for c in cases]) for n in names]
    print('%-22s %3d ' % ('all', sums[0]['n']) + ' '.join('%13s' % cell(s) for s in sums))
    if any(s['missing'] for s in sums):
        print('H not placed: ' + ', '.join('%s %d' % (n, s['missing']) for n, s in zip(names, sums)))
    for n in compared:
        t = tally[n]
        print('%s against %s: better %d, same %d, worse %d' % (n, base, t['better'], t['same'], t['worse']))
    if NOTES:
        print()
        print('notes:')
        for note in NOTES:
            print('  ' + note)
    if options.json:
        json.dump({'%s|%s' % k: v for k, v in results.items()}, open(options.json, 'w'), indent=1)


if __name__ == '__main__':
    main()
