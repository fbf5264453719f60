#!/usr/bin/python3
"""kaprino place on structures as they were deposited, as a new user runs it.

Every CIF of the corpus (data/realworld/cifs by default: COD entries and
minerals, none chosen for this program) is placed twice, one `kaprino place`
per structure:
  published  the file as deposited; most already hold every H, so any H
             placed there is suspect;
  stripped   the file without the H on O (every H within 1.15 A of an O,
             symmetry images included): the same O should be filled again.
Printed: structures placed / refused, by message; H placed on structures
that were already complete (their H count matches the formula); recall and
precision of the filled O; written files that do not read back in gemmi or
disagree with summary.json (and runs whose exit status hides a failure);
the angle at O between each placed and published O-H, by how the published
H was found (neutron, freely refined, restrained, riding); time per
structure.

    tools/realworld.py [--build BUILD] [--corpus DIR] [--work DIR] [--method network|classic]
                       [--json FILE] [--list]

Needs /usr/bin/python3 with python3-gemmi.
"""
import argparse
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import gemmi

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OH_LIMIT = 1.15        # an H this close to an O is its H
H_COMPLETE = 0.1       # H per formula unit a complete file may lack (rounding)


def num(raw):
    """A CIF number without its s.u., None for '?', '.' or anything unreadable."""
    if raw is None or gemmi.cif.is_null(raw):
        return None
    try:
        return float(re.sub(r'\([0-9]*\)?$', '', gemmi.cif.as_string(raw)))
    except ValueError:
        return None


def element(type_symbol, label):
    text = type_symbol if type_symbol and not gemmi.cif.is_null(type_symbol) else label
    text = gemmi.cif.as_string(text)
    m = re.match(r'([A-Za-z]{1,2})', text)
    if not m:
        return ''
    e = m.group(1).capitalize()
    if len(e) == 2 and gemmi.Element(e).atomic_number == 0:
        e = e[0]
    return 'H' if e == 'D' else e


def block_of(doc):
    for block in doc:
        if block.find_values('_atom_site_fract_x'):
            return block
    return None


def operations(block):
    """The symmetry operations of a block as gemmi.Op, [] when it gives none."""
    for tag in ('_space_group_symop_operation_xyz', '_symmetry_equiv_pos_as_xyz'):
        ops = []
        for raw in block.find_values(tag):
            try:
                ops.append(gemmi.Op(gemmi.cif.as_string(raw)))
            except (RuntimeError, ValueError):
                pass
        if ops:
            return ops
    for tag in ('_space_group_name_Hall', '_symmetry_space_group_name_Hall'):
        raw = block.find_value(tag)
        if raw and not gemmi.cif.is_null(raw):
            try:
                return list(gemmi.symops_from_hall(gemmi.cif.as_string(raw)))
            except (RuntimeError, ValueError):
                pass
    for tag in ('_space_group_name_H-M_alt', '_symmetry_space_group_name_H-M'):
        raw = block.find_value(tag)
        if raw and not gemmi.cif.is_null(raw):
            sg = gemmi.find_spacegroup_by_name(gemmi.cif.as_string(raw))
            if sg:
                return list(sg.operations())
    return []


class Site:
    def __init__(self, label, el, xyz, occ, quality):
        self.label, self.el, self.xyz, self.occ, self.quality = label, el, xyz, occ, quality


def h_quality(row_flags, neutron):
    """How a published H was found: neutron, refined, restrained or riding."""
    if neutron:
        return 'neutron'
    posn, calc = row_flags
    posn = (posn or '').upper()
    calc = (calc or '').lower()
    if 'R' in posn or calc in ('calc', 'c'):
        return 'riding'
    if 'D' in posn or 'G' in posn or calc == 'dfix':
        return 'restrained'
    if calc in ('d', 'difmap', 'refall', 'geom') or posn in ('.', ''):
        return 'refined' if calc != 'geom' else 'riding'
    return 'refined'


class Structure:
    """What the script needs of a CIF: cell, operations, atom sites."""

    def __init__(self, path):
        self.path = path
        self.error = None
        self.sites = []
        try:
            self.doc = gemmi.cif.read(path)
        except Exception as e:  # gemmi raises RuntimeError and ValueError alike
            self.error = 'gemmi cannot read it: %s' % str(e).splitlines()[0]
            return
        self.block = block_of(self.doc)
        if self.block is None:
            self.error = 'no atom sites'
            return
        b = self.block
        p = [num(b.find_value('_cell_' + k)) for k in ('length_a', 'length_b', 'length_c',
                                                       'angle_alpha', 'angle_beta', 'angle_gamma')]
        p = [v if v is not None else 90.0 for v in p]
        self.cell = gemmi.UnitCell(*p)
        self.ops = operations(b) or [gemmi.Op('x,y,z')]
        probe = ' '.join(gemmi.cif.as_string(b.find_value(t) or '') for t in
                         ('_diffrn_radiation_probe', '_diffrn_radiation_type')).lower()
        neutron = 'neutron' in probe
        t = b.find('_atom_site_', ['label', 'fract_x', 'fract_y', 'fract_z', '?type_symbol', '?occupancy',
                                   '?refinement_flags_posn', '?calc_flag', '?refinement_flags'])
        for r in t:
            label = gemmi.cif.as_string(r[0])
            xyz = [num(r[1]), num(r[2]), num(r[3])]
            if None in xyz:
                continue
            el = element(r[4] if r.has(4) else None, label)
            occ = num(r[5]) if r.has(5) else None
            posn = gemmi.cif.as_string(r[6]) if r.has(6) else (gemmi.cif.as_string(r[8]) if r.has(8) else '')
            calc = gemmi.cif.as_string(r[7]) if r.has(7) else ''
            site = Site(label, el, xyz, 1.0 if occ is None else occ,
                        h_quality((posn, calc), neutron) if el == 'H' else None)
            # A dummy site (calc flag dum: a centroid, or 1010246's two water H
            # at -1,-1,-1): no atom the file holds.
            site.dummy = calc.lower() == 'dum'
            self.sites.append(site)

    def images(self, xyz):
        return [op.apply_to_xyz(xyz) for op in self.ops]

    def vector(self, frm, to_images):
        """The shortest Cartesian vector from frm to any image in to_images."""
        best = None
        for img in to_images:
            d = [img[k] - frm[k] for k in range(3)]
            d = [v - round(v) for v in d]
            orth = self.cell.orthogonalize(gemmi.Fractional(*d))
            length = orth.length()
            if best is None or length < best[0]:
                best = (length, orth)
        return best

    def o_h_pairs(self):
        """(O site, H site, O-H vector) for every H within OH_LIMIT of an O."""
        pairs = []
        oxygens = [s for s in self.sites if s.el == 'O']
        for h in self.sites:
            if h.el != 'H' or h.dummy:
                continue
            imgs = self.images(h.xyz)
            for o in oxygens:
                d, v = self.vector(o.xyz, imgs)
                if d < OH_LIMIT:
                    pairs.append((o, h, v))
        return pairs

    def h_per_formula_unit(self):
        """(H in the sites, H in _chemical_formula_sum) per formula unit, or None."""
        formula = self.block.find_value('_chemical_formula_sum')
        z = num(self.block.find_value('_cell_formula_units_Z'))
        if not formula or gemmi.cif.is_null(formula) or not z:
            return None
        m = re.search(r'(?:^|\s)H\s*([0-9.]*)(?:\s|$)', gemmi.cif.as_string(formula))
        if not m:
            return None
        want = float(m.group(1)) if m.group(1) else 1.0
        have = 0.0
        order = len(self.ops)
        for s in self.sites:
            if s.el != 'H' or s.dummy:
                continue
            # images at the same place: the site's symmetry
            imgs = self.images(s.xyz)
            same = sum(1 for img in imgs if self.vector(s.xyz, [img])[0] < 0.1)
            have += s.occ * order / max(1, same)
        centring = 1  # operations already include centring in the lists COD writes
        return have / (z * centring), want


def strip(structure, out_path):
    """The structure's CIF without its H on O; returns {O label: [(H label, vector, quality)]}."""
    pairs = structure.o_h_pairs()
    removed = {h.label for _, h, _ in pairs}
    taken = {}
    for o, h, v in pairs:
        taken.setdefault(o.label, []).append((h.label, v, h.quality))
    doc = gemmi.cif.read(structure.path)
    block = block_of(doc)
    for prefix in ('_atom_site_', '_atom_site_aniso_'):
        table = block.find(prefix, ['label'])
        for i in reversed(range(len(table))):
            if gemmi.cif.as_string(table[i][0]) in removed:
                table.remove_row(i)
    doc.write_file(out_path)
    return taken


# ---------------------------------------------------------------------------
# running kaprino and checking what it wrote

class Run:
    def __init__(self, name, status, seconds, structure, stderr):
        self.name, self.status, self.seconds, self.structure, self.stderr = name, status, seconds, structure, stderr

    @property
    def placed(self):
        return self.structure is not None and self.structure['status'] == 'placed'

    @property
    def wrote(self):
        """Whether it wrote a structure file (an incomplete structure does)."""
        return self.structure is not None and self.structure['status'] in ('placed', 'incomplete')

    def message(self):
        if self.structure is None:
            return 'no summary.json (exit status %d): %s' % (self.status, (self.stderr.strip().splitlines() or [''])[-1])
        if self.structure['status'] == 'incomplete':
            return 'incomplete: ' + '; '.join(self.structure.get('unplaced', []))
        return self.structure['error'] or ''

    def written_h(self, method):
        """The new H summary.json says were written: label -> (O label, fractional)."""
        out = {}
        if not self.wrote:
            return out
        for h in self.structure['hydrogens']:
            pos = h.get(method)
            if h.get('written') and pos:
                out[h['label']] = (h['oxygen'], pos['fractional'])
        return out


def place(build, cif, out, method):
    shutil.rmtree(out, ignore_errors=True)
    cmd = [os.path.join(build, 'kaprino'), 'place', cif, '-o', out, '-j', '1', '--method', method]
    start = time.monotonic()
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True,
                       errors='replace')
    seconds = time.monotonic() - start
    structure = None
    summary = os.path.join(out, 'summary.json')
    if os.path.exists(summary):
        structure = json.load(open(summary))['structures'][0]
    return Run(os.path.splitext(os.path.basename(cif))[0], p.returncode, seconds, structure, p.stderr)


def readback_faults(run, input_sites, method):
    """Why the files a run wrote disagree with its summary.json (empty: they agree)."""
    faults = []
    if run.structure is None:
        return faults
    if not run.placed and run.status == 0:
        faults.append('exit status 0 for a structure that failed or is incomplete')
    if not run.wrote:
        return faults
    for h in run.structure['hydrogens']:
        if h.get('written') and not h.get(method):
            faults.append('%s marked written but not placed by the %s method' % (h['label'], method))
    want = run.written_h(method)
    for path in run.structure['outputs']:
        if not path.endswith('.cif'):
            continue
        try:
            doc = gemmi.cif.read(path)
        except Exception as e:
            faults.append('%s does not read back: %s' % (os.path.basename(path), str(e).splitlines()[0]))
            continue
        block = block_of(doc)
        written = {}
        for r in block.find('_atom_site_', ['label', 'fract_x', 'fract_y', 'fract_z']):
            written.setdefault(gemmi.cif.as_string(r[0]), []).append([num(r[1]), num(r[2]), num(r[3])])
        new = {k: v for k, v in written.items() if k not in input_sites}
        for label, (_, frac) in want.items():
            got = new.get(label)
            if not got:
                faults.append('%s of summary.json is not in %s' % (label, os.path.basename(path)))
            elif len(got) > 1 or any(g is None or abs(g - f) > 6e-5 for g, f in zip(got[0], frac)):
                faults.append('%s in %s is not where summary.json puts it' % (label, os.path.basename(path)))
        for label in new:
            if label not in want:
                faults.append('%s is in %s but not in summary.json' % (label, os.path.basename(path)))
    return faults


def angle(u, v):
    c = u.dot(v) / (u.length() * v.length())
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


def percentile(values, q):
    if not values:
        return float('nan')
    s = sorted(values)
    return s[min(len(s) - 1, int(q * (len(s) - 1) + 0.5))]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--build', default=os.path.join(ROOT, 'build'))
    ap.add_argument('--corpus', default=os.path.join(ROOT, 'data', 'realworld'),
                    help='folder with cifs/ (default: data/realworld)')
    ap.add_argument('--work', help='folder for the runs (default: a temporary one, removed)')
    ap.add_argument('--method', default='network', choices=('network', 'classic'))
    ap.add_argument('--json', help='also write every figure per structure to this file')
    ap.add_argument('--list', action='store_true', help='name every structure behind each figure')
    options = ap.parse_args()
    cifs_dir = os.path.join(options.corpus, 'cifs')
    if not os.path.isdir(cifs_dir):
        sys.exit('realworld: no corpus at %s (a folder cifs/ of CIF files); give one with --corpus' % cifs_dir)
    kaprino = os.path.join(options.build, 'kaprino')
    if not os.access(kaprino, os.X_OK):
        sys.exit('realworld: no kaprino program at %s; build it first (make program) or give --build' % kaprino)
    work = options.work or tempfile.mkdtemp(prefix='kaprino-realworld-')
    os.makedirs(work, exist_ok=True)
    files = sorted(f for f in os.listdir(cifs_dir) if f.lower().endswith('.cif'))

    refusals = {}           # (variant, message) -> [names]
    placed = {'published': 0, 'stripped': 0}
    complete_hit = []       # (name, H placed) on complete published structures
    complete = 0
    faults = []             # (variant, name, fault)
    tp = fp = fn = 0
    misses, extras, unjudged = [], [], []
    angles = {}             # quality -> [degrees]
    times = []
    stripped_total = 0
    per = {}
    for f in files:
        name = f[:-4]
        path = os.path.join(cifs_dir, f)
        s = Structure(path)
        record = per.setdefault(name, {})
        input_sites = {x.label for x in s.sites}
        if s.error is None:
            # every label of the atom loop, coordinates or not
            input_sites = {gemmi.cif.as_string(v) for v in s.block.find_values('_atom_site_label')}

        # As published.
        run = place(options.build, path, os.path.join(work, 'published', name), options.method)
        times.append(run.seconds)
        record['published'] = {'status': run.status, 'message': run.message(), 'seconds': run.seconds}
        if run.placed:
            placed['published'] += 1
        else:
            refusals.setdefault(('published', first_words(run.message())), []).append(name)
        for fault in readback_faults(run, input_sites, options.method):
            faults.append(('published', name, fault))
        if s.error is None:
            counts = s.h_per_formula_unit()
            if counts and counts[1] > 0 and counts[0] >= counts[1] - H_COMPLETE:
                complete += 1
                n = len(run.written_h(options.method))
                if n:
                    complete_hit.append((name, n))
                record['complete'] = True

        # Without the H on O.
        if s.error is not None:
            record['stripped'] = {'skipped': s.error}
            continue
        stripped_path = os.path.join(work, 'stripped-' + name + '.cif')
        taken = strip(s, stripped_path)
        if not taken:
            continue
        stripped_total += 1
        run = place(options.build, stripped_path, os.path.join(work, 'stripped', name), options.method)
        times.append(run.seconds)
        record['stripped'] = {'status': run.status, 'message': run.message(), 'seconds': run.seconds,
                              'oxygens': sorted(taken)}
        if run.placed:
            placed['stripped'] += 1
        else:
            refusals.setdefault(('stripped', first_words(run.message())), []).append(name)
        input_sites = {x.label for x in s.sites if x.label not in {h for v in taken.values() for h, _, _ in v}}
        for fault in readback_faults(run, input_sites, options.method):
            faults.append(('stripped', name, fault))
        new = run.written_h(options.method)
        filled = {}
        for label, (o, frac) in new.items():
            filled.setdefault(o, []).append(frac)
        for o in taken:
            if o in filled:
                tp += 1
            else:
                fn += 1
                misses.append('%s %s' % (name, o))
        for o in filled:
            if o not in taken:
                # Judged only where the file held every H: elsewhere an O
                # published without H may lack them.
                if record.get('complete'):
                    fp += 1
                    extras.append('%s %s' % (name, o))
                else:
                    unjudged.append('%s %s' % (name, o))
        # Angle at O: each published H against the nearest placed O-H.
        osites = {x.label: x for x in s.sites}
        for o, hs in taken.items():
            if o not in filled or o not in osites:
                continue
            placed_v = [s.vector(osites[o].xyz, s.images(frac))[1] for frac in filled[o]]
            for _, v, quality in hs:
                best = min(angle(v, p) for p in placed_v)
                angles.setdefault(quality, []).append(best)

    n = len(files)
    print('kaprino place --method %s on %d structures of %s, one run each' % (options.method, n, cifs_dir))
    print()
    print('As published: %d placed, %d not placed' % (placed['published'], n - placed['published']))
    print('Without their H on O (%d structures that had some): %d placed, %d not placed' % (
        stripped_total, placed['stripped'], stripped_total - placed['stripped']))
    print()
    print('Not placed, by message:')
    for (variant, message), names in sorted(refusals.items(), key=lambda kv: (kv[0][0], -len(kv[1]), kv[0][1])):
        shown = ' '.join(names[:4]) + (' ...' if len(names) > 4 and not options.list else ' '.join([''] + names[4:]))
        print('  %-9s %3d  %s  (%s)' % (variant, len(names), message, shown.strip()))
    print()
    print('H placed on structures already complete (H count of the formula): %d of %d structures' % (
        len(complete_hit), complete))
    for name, k in complete_hit:
        print('  %s: %d H' % (name, k))
    print()
    recall = tp / (tp + fn) if tp + fn else float('nan')
    precision = tp / (tp + fp) if tp + fp else float('nan')
    print('O that had H, filled again: recall %.1f %% (%d of %d); precision %.1f %% (%d of %d filled O had H, '
          'in structures whose file held every H)' % (100 * recall, tp, tp + fn, 100 * precision, tp, tp + fp))
    for title, items in (('missed', misses), ('filled although published without H', extras),
                         ('filled in structures whose file lacks H, not judged', unjudged)):
        if items:
            print('  %s (%d): %s' % (title, len(items), ', '.join(items if options.list else items[:12]) +
                                     ('' if options.list or len(items) <= 12 else ', ...')))
    print()
    print('Written files that do not read back or disagree with summary.json: %d' % len(faults))
    for variant, name, fault in faults if options.list else faults[:20]:
        print('  %s %s: %s' % (variant, name, fault))
    if not options.list and len(faults) > 20:
        print('  ... (--list names all)')
    print()
    print('Angle at O between the placed and the published O-H, by how the published H was found:')
    print('  %-11s %5s %7s %7s %9s' % ('H', 'n', 'median', 'mean', '<=15 deg'))
    for quality in ('neutron', 'refined', 'restrained', 'riding'):
        a = angles.get(quality, [])
        if a:
            print('  %-11s %5d %7.1f %7.1f %8.0f%%' % (quality, len(a), percentile(a, 0.5), sum(a) / len(a),
                                                      100.0 * sum(1 for x in a if x <= 15) / len(a)))
        else:
            print('  %-11s %5d' % (quality, 0))
    print()
    print('Time per structure (one kaprino place, start to end): median %.3f s, 90 %% %.3f s, max %.3f s, '
          'all %.1f s' % (percentile(times, 0.5), percentile(times, 0.9), max(times) if times else 0, sum(times)))
    if options.json:
        json.dump(per, open(options.json, 'w'), indent=1)
    if not options.work:
        shutil.rmtree(work, ignore_errors=True)


def first_words(message):
    """A refusal message without the file name and the labels and numbers that
    differ from structure to structure, to count alike messages together."""
    m = message
    m = re.sub(r'^\S+?\.(cif|res|ins)(, line \d+)?:\s*', '', m)
    m = re.sub(r'"[^"]*"', '"..."', m)
    m = re.sub(r"'[^']*'", "'...'", m)
    m = re.sub(r'\b\d+(\.\d+)?\b', 'N', m)
    return m[:110]


if __name__ == '__main__':
    main()
