#!/usr/bin/python3
"""Network placement in kaprino against its Python prototype, H by H.

Runs the prototype (network_prototype.py joint, with its own settings:
context rounds on) and kaprino's network placement (the network_place
program of a build) on every structure of the reference set, with the same
group list (that of NAME.ref.json), and prints per H the angle at O between
the two placed O-H directions, then the score of each against the
experimental H (score.py: within 15 degrees, mean), the context rounds each
side ran and the orientations each kept for the joint choice (eight per
group, and the ones the rounds added).

    tools/compare_network_prototype.py [--build BUILD] [--set DIR] [--work DIR]
                                       [--context-rounds N] [NAME ...]

--context-rounds N sets the rounds of both sides (the prototype's
aug_rounds); 0 compares the joint choice without them.

Needs /usr/bin/python3 with python3-gemmi and numpy (the prototype's own).
Exit status 1 when an H differs by more than --limit degrees (default 2).
"""
import argparse
import importlib.util
import io
import itertools
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def load_module(path, name):
    module_spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


def group_directions(score, geo, cif_path, ref):
    """Per reference group: the placed O-H vectors (every image within 1.2 A)."""
    _, atoms = score.read_output(cif_path)
    hyd = [xyz for lab, el, xyz in atoms if el == 'H']
    out = {}
    for g in ref['groups']:
        vs = []
        for xyz in hyd:
            for d, v in geo.near_images(g['o_frac'], xyz, 1.2):
                if d > 0.3 and not any(sum((a - b) ** 2 for a, b in zip(v, w)) < 0.02 ** 2 for w in vs):
                    vs.append(v)
        out[g['o_label']] = vs
    return out


def pair_angles(score, a, b):
    """Angles between matched vectors of a and b, the matching of least total angle."""
    if len(a) != len(b):
        return None
    best = None
    for perm in itertools.permutations(range(len(b))):
        angles = [score.angle(a[i], b[p]) for i, p in enumerate(perm)]
        if best is None or sum(angles) < sum(best):
            best = angles
    return best


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('names', nargs='*')
    ap.add_argument('--build', default=os.path.join(ROOT, 'build'))
    ap.add_argument('--set', default=os.path.join(ROOT, '..', 'shared', 'hbond-set'))
    ap.add_argument('--work', help='folder for the placed structures (default: a temporary one)')
    ap.add_argument('--limit', type=float, default=2.0)
    ap.add_argument('--context-rounds', type=int, help='context rounds of both sides (default: their own)')
    a = ap.parse_args()
    driver = os.path.join(a.build, 'bench', 'network_place')
    if not os.path.exists(driver):
        sys.exit('no %s: build the network_place target first' % driver)
    prototype = os.path.join(a.set, 'network_prototype.py')
    if not os.path.exists(prototype):
        sys.exit('compare_network_prototype: no prototype at %s: it is not part of the project; give the folder '
                 'that holds network_prototype.py with the reference set (--set)' % prototype)
    score = load_module(os.path.join(a.set, 'score.py'), 'score')
    prototype = load_module(os.path.join(a.set, 'network_prototype.py'), 'network_prototype')
    names = a.names or sorted(f[:-len('.ref.json')] for f in os.listdir(a.set) if f.endswith('.ref.json'))
    work = a.work or tempfile.mkdtemp(prefix='network-compare-')
    os.makedirs(work, exist_ok=True)
    searches = {}   # name -> (prototype rounds, kept; kaprino rounds, kept)
    worst, over, totals = 0.0, 0, {'proto': [0, 0, 0.0], 'kaprino': [0, 0, 0.0]}
    print('%-22s %-8s %-8s %8s' % ('structure', 'O', 'kind', 'angle'))
    for name in names:
        cif = os.path.join(a.set, name + '.cif')
        ref_path = os.path.join(a.set, name + '.ref.json')
        ref = json.load(open(ref_path))
        proto_out = os.path.join(work, name + '.prototype.cif')
        ours_out = os.path.join(work, name + '.kaprino.cif')
        # the prototype in this process, to count its searches and kept orientations
        params = dict(prototype.PARAMS)
        cmd = [driver, cif, ours_out, '--json', os.path.join(work, name + '.kaprino.json')]
        if a.context_rounds is not None:
            params['aug_rounds'] = a.context_rounds
            cmd += ['--context-rounds', str(a.context_rounds)]
        prototype.STATS['solves'] = 0
        _, proto_groups, _ = prototype.run('joint', cif, ref, proto_out, params)
        searches[name] = (prototype.STATS['solves'] - 1, sum(len(g.cE) for g in proto_groups))
        for g in ref['groups']:
            cmd += ['--group', '%s:%s' % (g['o_label'], g['kind'])]
        subprocess.run(cmd, check=True)
        account = json.load(open(os.path.join(work, name + '.kaprino.json')))
        searches[name] += (account.get('context_rounds', 0), sum(g['kept'] for g in account['groups']))
        geo = score.Geometry(ref['cell'], ref['symops'])
        proto = group_directions(score, geo, proto_out, ref)
        ours = group_directions(score, geo, ours_out, ref)
        for g in ref['groups']:
            o = g['o_label']
            angles = pair_angles(score, proto[o], ours[o])
            if angles is None:
                print('%-22s %-8s %-8s  H count differs: prototype %d, kaprino %d' % (
                    name, o, g['kind'], len(proto[o]), len(ours[o])))
                over += 1
                continue
            for x in angles:
                worst = max(worst, x)
                over += x > a.limit
                print('%-22s %-8s %-8s %8.2f%s' % (name, o, g['kind'], x, '  <-- over %g' % a.limit if x > a.limit else ''))
        for key, path in (('proto', proto_out), ('kaprino', ours_out)):
            r = score.score(path, ref, out=io.StringIO())
            t = totals[key]
            t[0] += r['within']
            t[1] += r['n']
            t[2] += r['mean'] * (r['n'] - r['missing'])
            totals[key + name] = r
    print()
    print('%-22s %16s %16s   %s' % ('structure', 'prototype', 'kaprino', 'rounds, kept: prototype kaprino'))
    for name in names:
        p, k = totals['proto' + name], totals['kaprino' + name]
        print('%-22s %9s %5.1f  %9s %5.1f   %d, %3d   %d, %3d' % (
            name, '%d/%d' % (p['within'], p['n']), p['mean'], '%d/%d' % (k['within'], k['n']), k['mean'],
            *searches[name]))
    p, k = totals['proto'], totals['kaprino']
    print('%-22s %9s %5.1f  %9s %5.1f' % ('all', '%d/%d' % (p[0], p[1]), p[2] / p[1], '%d/%d' % (k[0], k[1]),
                                         k[2] / k[1]))
    print('\nlargest angle between prototype and kaprino H: %.2f deg; H over %g deg: %d' % (worst, a.limit, over))
    return 1 if over else 0


if __name__ == '__main__':
    sys.exit(main())
