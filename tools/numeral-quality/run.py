#!/usr/bin/env python3
"""Runs the natural sentences of sentences.tsv through the host and prints recall and false alarms.

Usage (from the worktree, after ./ferrolint build and registering the engine as ./ferrolint check does):
  FERROLINT_REGISTRY_DIR=<dir> tools/numeral-quality/run.py build
"""
import json, os, subprocess, sys, tempfile

if len(sys.argv) > 1 and sys.argv[1] in ('-h', '--help'):
    print(__doc__.strip())
    sys.exit(0)
if len(sys.argv) > 2 or (len(sys.argv) == 2 and sys.argv[1].startswith('-')):
    print('run.py: usage: run.py [BUILD_DIR] (see --help)', file=sys.stderr)
    sys.exit(2)
build = sys.argv[1] if len(sys.argv) > 1 else 'build'
if not os.access(os.path.join(build, 'bin', 'ferrolint-client'), os.X_OK):
    sys.exit(f'run.py: {build}/bin/ferrolint-client is missing: build first (./ferrolint test, or ./ferrolint check FILE)')
rows = []
for line in open(os.path.join(os.path.dirname(__file__), 'sentences.tsv'), encoding='utf-8'):
    if line.startswith('#') or line.startswith('options\t') or not line.strip():
        continue
    options, error, sentence = line.rstrip('\n').split('\t')
    rows.append((options, error == '1', sentence))

hits = misses = alarms = quiet = 0
for options, error, sentence in rows:
    with tempfile.NamedTemporaryFile('w', suffix='.txt', encoding='utf-8', delete=False) as f:
        f.write(sentence + '\n')
    answer = subprocess.run([f'{build}/bin/ferrolint-client', '--host', f'{build}/bin/vantrel', '--text', f.name,
                             '--options', options], capture_output=True, text=True).stdout
    os.unlink(f.name)
    findings = json.loads(answer)['findings']
    shown = '; '.join(s['reason'] + ' ' + '/'.join(s['candidates'][:3]) for s in findings)
    if error:
        hits += bool(findings); misses += not findings
    else:
        alarms += bool(findings); quiet += not findings
    mark = 'ok ' if bool(findings) == error else 'BAD'
    print(f'{mark} {options} {sentence} -> {shown}')
print(f'errors found {hits}/{hits + misses}, false alarms {alarms}/{alarms + quiet}')
