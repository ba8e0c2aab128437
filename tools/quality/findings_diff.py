#!/usr/bin/env python3
"""Helpers of findings-diff.sh.

  findings_diff.py options OLD_BUILD NEW_BUILD            the "every check on" option list (JSON) on stdout
  findings_diff.py run OUTDIR TEXTS BUILD REGISTRY SETTING OUT...
                                                     every finding of every file of TEXTS, sorted, into OUT
  findings_diff.py compare OUTDIR TEXTS SETTING...        OUTDIR/<setting>.diff from .old/.new; counts on stdout

A setting is "presetN" (--preset N), "only-ID-VALUE[-ID-VALUE...]" (those options alone), "all"
(OUTDIR/all-options.json) or "all-ID-VALUE" (the same with option ID at VALUE).

A finding is the tab-separated line
  file  line  column  rule  text  candidates
with line and column counted from 1 in characters (code points) of the file, the flagged text cut from the
file itself (line ends inside it written as ⏎) and the candidates joined with " | " in the host's order.
Two findings are the same when all six fields are equal; the files are sorted, so neither the host's order
nor the order of the pieces changes them.
"""
import collections
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

PIECE_BYTES = int(os.environ.get("FINDINGS_PIECE_BYTES", "50000"))
WORKERS = 3  # other builds run on this machine


# ---------------------------------------------------------------------------------------------- options
def presets(build, registry):
    env = dict(os.environ, FERROLINT_REGISTRY_DIR=registry)
    out = []
    for n in range(7):
        r = subprocess.run([f"{build}/bin/ferrolint-client", "--host", f"{build}/bin/vantrel", "--function",
                            "getPresetByID", "--preset", str(n)], capture_output=True, text=True, env=env)
        if r.returncode != 0:
            sys.exit(f"{build}: getPresetByID {n} failed: {r.stderr.strip()}")
        out.append(json.loads(r.stdout))
    return out


def all_on(preset_lists):
    """The union of the options of all presets, each at its 'on' or strongest useful value.

    boolean: 1. The enums that grade strength (同音語誤り, 送り仮名, 数字の表記, 法人等略語): the strongest value a
    preset uses. 漢字基準: 常用漢字 (1) - the school-grade levels would flag most kanji. The enums that choose a
    style or notation rather than a strength (文体の統一, 和暦の初年, 単位, 句読点, カタカナ, 数字, 記号, アルファベット):
    the value most presets use among those that switch it on, else the first choice that is on (1), except 記号
    (全角, the usual choice in Japanese prose). number (a limit): the value most presets use among those that
    switch its parent check on (ties: the larger, less noisy value).
    """
    opts = collections.OrderedDict()
    for p in preset_lists:
        for s in p["sections"]:
            for o in s["options"]:
                opts.setdefault(o["id"], []).append(o)
    strength = {"同音語誤り", "送り仮名", "数字の表記", "法人等略語"}
    style_default = {"記号": 2}
    # parent values per preset, to read a number's value only where its check is on
    per_preset = []
    for p in preset_lists:
        per_preset.append({o["id"]: o["value"] for s in p["sections"] for o in s["options"]})
    result = []
    for oid, variants in opts.items():
        o = variants[0]
        name, kind = o["name"], o["type"]
        values = [v["value"] for v in variants]
        if kind == "boolean":
            value = 1
        elif kind == "number":
            parent = o.get("parentId", -1)
            on = [pp[oid] for pp in per_preset if oid in pp and (parent < 0 or pp.get(parent, 0))]
            pool = on or values
            c = collections.Counter(pool)
            value = max(c, key=lambda v: (c[v], v))
        elif name in strength:
            value = max(values)
        elif name == "漢字基準":
            value = 1
        else:
            nonzero = [v for v in values if v]
            if nonzero:
                c = collections.Counter(nonzero)
                value = max(c, key=lambda v: (c[v], -v))
            else:
                value = style_default.get(name, 1)
        result.append({"id": oid, "value": value, "name": name})
    return result


# ---------------------------------------------------------------------------------------------- running
def utf16_to_cp(line, pos):
    """The code point index of UTF-16 unit pos in line."""
    units = 0
    for i, ch in enumerate(line):
        if units >= pos:
            return i
        units += 2 if ord(ch) > 0xFFFF else 1
    return len(line)


def pieces(lines):
    """Runs of whole lines under PIECE_BYTES: (first line index, text)."""
    start, size, out = 0, 0, []
    for i, l in enumerate(lines):
        n = len(l.encode("utf-8")) + 1
        if size and size + n > PIECE_BYTES:
            out.append((start, "\n".join(lines[start:i]) + "\n"))
            start, size = i, 0
        size += n
    if start < len(lines):
        out.append((start, "\n".join(lines[start:]) + "\n"))
    return out


def check_piece(job):
    build, registry, setting_args, rel, first, text = job
    env = dict(os.environ, FERROLINT_REGISTRY_DIR=registry)
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
        f.write(text)
        path = f.name
    try:
        r = subprocess.run([f"{build}/bin/ferrolint-client", "--host", f"{build}/bin/vantrel", "--text", path]
                           + setting_args, capture_output=True, text=True, env=env)
    finally:
        os.unlink(path)
    try:
        answer = json.loads(r.stdout)
    except ValueError:
        raise RuntimeError(f"{build}: {rel} (line {first + 1}): no answer: {r.stderr.strip()[:300]}")
    if answer.get("statusCode") != 200:
        raise RuntimeError(f"{build}: {rel} (line {first + 1}): {answer.get('statusType')} {answer.get('reason')}")
    lines = text.split("\n")
    out = []
    for f in answer.get("findings", []):
        sl, sp, el, ep = f["startLine"], f["startPos"], f["endLine"], f["endPos"]
        if el < 0:
            el, ep = sl, sp
        scol = utf16_to_cp(lines[sl], sp) if sl < len(lines) else sp
        ecol = utf16_to_cp(lines[el], ep + 1) if el < len(lines) else ep + 1  # endPos is inclusive
        if sl == el:
            flagged = lines[sl][scol:ecol] if sl < len(lines) else ""
        else:
            flagged = "⏎".join([lines[sl][scol:]] + lines[sl + 1:el] + [lines[el][:ecol]])
        cands = " | ".join(c.replace("\t", " ").replace("\n", "⏎") for c in f.get("candidates", []))
        out.append((rel, first + sl + 1, scol + 1, f["reason"], flagged.replace("\t", " "), cands))
    return out


def setting_args(setting, outdir):
    if setting.startswith("preset"):
        return ["--preset", setting[len("preset"):]]
    if setting == "all" or setting.startswith("all-"):
        # all-ID-VALUE: every check on, option ID at VALUE
        with open(os.path.join(outdir, "all-options.json")) as f:
            opts = json.load(f)
        over = {}
        if setting != "all":
            _, i, v = setting.split("-")
            over[int(i)] = int(v)
        return ["--options", json.dumps([{"id": o["id"], "value": over.get(o["id"], o["value"])} for o in opts])]
    if setting.startswith("only-"):
        # only-ID-VALUE[-ID-VALUE...]: just these options (only-33-1-34-1: the colloquial rule with brackets)
        parts = setting.split("-")[1:]
        if len(parts) % 2 or not parts:
            raise SystemExit(f"unknown setting {setting}")
        return ["--options", json.dumps([{"id": int(parts[k]), "value": int(parts[k + 1])}
                                         for k in range(0, len(parts), 2)])]
    raise SystemExit(f"unknown setting {setting}")


def files_of(texts):
    out = []
    for root, _, names in os.walk(texts):
        for n in names:
            p = os.path.join(root, n)
            out.append(os.path.relpath(p, texts))
    return sorted(out)


def run(jobs_spec, texts, outdir):
    """jobs_spec: [(build, registry, setting, outfile)]; all pieces of all of them share one pool."""
    jobs, owner = [], []
    for k, (build, registry, setting, _) in enumerate(jobs_spec):
        args = setting_args(setting, outdir)
        for rel in files_of(texts):
            with open(os.path.join(texts, rel), encoding="utf-8") as f:
                lines = f.read().split("\n")
            if lines and lines[-1] == "":
                lines.pop()
            for first, text in pieces(lines):
                jobs.append((build, registry, args, rel, first, text))
                owner.append(k)
    results = [[] for _ in jobs_spec]
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        for k, found in zip(owner, pool.map(check_piece, jobs)):
            results[k].extend(found)
    for k, (_, _, _, outfile) in enumerate(jobs_spec):
        with open(outfile, "w", encoding="utf-8") as f:
            for row in set_sorted(results[k]):
                f.write("\t".join(str(x) for x in row) + "\n")
    return [len(r) for r in results]


def set_sorted(rows):
    return sorted(rows, key=lambda r: (r[0], r[1], r[2], r[3], r[4], r[5]))


# ---------------------------------------------------------------------------------------------- comparing
def load(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for l in f:
            p = l.rstrip("\n").split("\t")
            rows.append((p[0], int(p[1]), int(p[2]), p[3], p[4], p[5]))
    return rows


def compare(outdir, texts, setting):
    old, new = load(os.path.join(outdir, setting + ".old")), load(os.path.join(outdir, setting + ".new"))
    co, cn = collections.Counter(old), collections.Counter(new)
    removed = sorted((co - cn).elements())
    added = sorted((cn - co).elements())
    # A removed and an added finding of the same rule on the same line whose spans overlap (or that start at the
    # same column) are one finding that changed: its text or its candidates.
    changed, left = [], []
    pool = collections.defaultdict(list)
    for a in added:
        pool[(a[0], a[1], a[3])].append(a)
    for r in removed:
        cands = pool.get((r[0], r[1], r[3]), [])
        best = None
        for a in cands:
            overlap = not (a[2] + max(len(a[4]), 1) <= r[2] or r[2] + max(len(r[4]), 1) <= a[2])
            if a[2] == r[2] or overlap:
                best = a
                break
        if best:
            cands.remove(best)
            changed.append((r, best))
        else:
            left.append(r)
    added_left = sorted(a for v in pool.values() for a in v)
    removed = left
    cache = {}

    def sentence(rel, line):
        if rel not in cache:
            with open(os.path.join(texts, rel), encoding="utf-8") as f:
                cache[rel] = f.read().split("\n")
        ls = cache[rel]
        return ls[line - 1] if 0 < line <= len(ls) else ""

    def show(f):
        return f"«{f[4]}» → {f[5] if f[5] else '(no candidate)'}"

    events = [((r[0], r[1], r[2], r[3], 1), "changed", r, a) for r, a in changed]
    events += [((r[0], r[1], r[2], r[3], 0), "removed", r, None) for r in removed]
    events += [((a[0], a[1], a[2], a[3], 2), "added", a, None) for a in added_left]
    events.sort(key=lambda e: e[0])
    with open(os.path.join(outdir, setting + ".diff"), "w", encoding="utf-8") as out:
        out.write(f"# {setting}: findings old {len(old)}, new {len(new)}; added {len(added_left)}, removed "
                  f"{len(removed)}, changed {len(changed)}\n")
        by_rule = collections.defaultdict(lambda: [0, 0, 0])
        for a in added_left:
            by_rule[a[3]][0] += 1
        for r in removed:
            by_rule[r[3]][1] += 1
        for r, _ in changed:
            by_rule[r[3]][2] += 1
        for rule in sorted(by_rule, key=lambda k: (-sum(by_rule[k]), k)):
            a, r, c = by_rule[rule]
            out.write(f"#   {rule}: added {a}, removed {r}, changed {c}\n")
        last = None
        for _, kind, f, g in events:
            if (f[0], f[1]) != last:
                out.write(f"\n{f[0]}:{f[1]}: {sentence(f[0], f[1])}\n")
                last = (f[0], f[1])
            if kind == "changed":
                out.write(f"  changed  {f[3]}, column {f[2]}\n    old: {show(f)}\n")
                out.write(f"    new: {show(g)}" + (f" (column {g[2]})" if g[2] != f[2] else "") + "\n")
            elif kind == "removed":
                out.write(f"  removed  {f[3]}, column {f[2]}: {show(f)}\n")
            else:
                out.write(f"  added    {f[3]}, column {f[2]}: {show(f)}\n")
    return len(old), len(new), len(added_left), len(removed), len(changed)


def main():
    cmd = sys.argv[1] if len(sys.argv) > 1 else ""
    if cmd in ("-h", "--help"):
        print(__doc__)
        return
    if cmd == "options":
        old, old_reg, new, new_reg = sys.argv[2:6]
        lists = presets(new, new_reg) + presets(old, old_reg)
        print(json.dumps(all_on(lists), ensure_ascii=False, indent=0))
    elif cmd == "run":
        # run OUTDIR TEXTS BUILD REGISTRY SETTING OUTFILE [BUILD REGISTRY SETTING OUTFILE]...
        outdir, texts = sys.argv[2], sys.argv[3]
        rest = sys.argv[4:]
        spec = [tuple(rest[i:i + 4]) for i in range(0, len(rest), 4)]
        try:
            run(spec, texts, outdir)
        except RuntimeError as e:
            sys.exit(str(e))
    elif cmd == "compare":
        outdir, texts = sys.argv[2], sys.argv[3]
        print(f"{'setting':<10}{'old':>8}{'new':>8}{'added':>8}{'removed':>9}{'changed':>9}")
        for s in sys.argv[4:]:
            o, n, a, r, c = compare(outdir, texts, s)
            print(f"{s:<10}{o:>8}{n:>8}{a:>8}{r:>9}{c:>9}")
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()
