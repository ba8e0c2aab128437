#!/usr/bin/env python3
"""Recall and false alarms of the rule-dictionary rules over natural sentences, through the
host: python3 tools/quality/rule_dictionary_quality.py BUILD_DIR REGISTRY_DIR (the engine registered there)."""
import collections, json, os, subprocess, sys, tempfile

if len(sys.argv) > 1 and sys.argv[1] in ('-h', '--help'):
    print(__doc__.strip())
    sys.exit(0)
if len(sys.argv) != 3 or sys.argv[1].startswith('-'):
    print('rule_dictionary_quality.py: usage: rule_dictionary_quality.py BUILD_DIR REGISTRY_DIR (see --help)', file=sys.stderr)
    sys.exit(2)
build, registry = sys.argv[1], sys.argv[2]
if not os.access(os.path.join(build, 'bin', 'ferrolint-client'), os.X_OK):
    sys.exit(f'rule_dictionary_quality.py: {build}/bin/ferrolint-client is missing: build first (./ferrolint test)')
here = os.path.dirname(os.path.abspath(__file__))
rows = []
with open(os.path.join(here, 'rule-dictionary-sentences.tsv'), encoding='utf-8') as f:
    header = True
    for line in f:
        if line.startswith('#') or not line.strip():
            continue
        if header:
            header = False
            continue
        options, sentence, expected = line.rstrip('\n').split('\t')
        rows.append((options, sentence, int(expected)))
groups = collections.OrderedDict()
for r in rows:
    groups.setdefault(r[0], []).append(r)
env = dict(os.environ, FERROLINT_REGISTRY_DIR=registry)
found_ok = expected_total = false_alarms = 0
for options, group in groups.items():
    with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False, encoding='utf-8') as t:
        t.write(''.join(s + '\n' for _, s, _ in group))
    out = subprocess.run([os.path.join(build, 'bin/ferrolint-client'), '--host', os.path.join(build, 'bin/vantrel'),
                          '--text', t.name, '--options', options], capture_output=True, text=True, env=env).stdout
    os.unlink(t.name)
    counts = collections.Counter(f['startLine'] for f in json.loads(out).get('findings', []))
    for line, (_, sentence, expected) in enumerate(group):
        got = counts.get(line, 0)
        expected_total += expected
        found_ok += min(got, expected)
        false_alarms += max(0, got - expected)
        if got != expected:
            print(f'{options}\t{sentence}\texpected {expected}, found {got}')
print(f'sentences {len(rows)}, expected findings {expected_total}, found {found_ok} '
      f'(recall {100.0 * found_ok / max(1, expected_total):.0f}%), false alarms {false_alarms}')
