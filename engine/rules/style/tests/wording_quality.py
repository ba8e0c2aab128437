#!/usr/bin/env python3
# Measures the wording rules on our own sentences through the host: every sentence of
# wording_quality_sentences.tsv on a line of its own in one request with the rules' host options on, then recall
# (flagged by the expected rule) and false alarms (a correct sentence flagged, or an error flagged by another
# rule). Usage: wording_quality.py BUILD_DIR REGISTRY_DIR (the engine registered as ./ferrolint check does).
import json
import os
import subprocess
import sys
import tempfile

OPTIONS = [25, 26, 27, 29, 30, 33, 35, 36]
build, registry = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
rows = []
for line in open(os.path.join(here, 'wording_quality_sentences.tsv'), encoding='utf-8'):
    line = line.rstrip('\n')
    if not line or line.startswith('#') or line.startswith('sentence\t'):
        continue
    sentence, expected = line.split('\t')
    rows.append((sentence, expected))
names = {}
with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False, encoding='utf-8') as f:
    f.write(''.join(s + '\n' for s, _ in rows))
    text = f.name
flagged = {}
for option in OPTIONS:
    answer = subprocess.run([os.path.join(build, 'bin', 'ferrolint-client'), '--host', os.path.join(build, 'bin', 'vantrel'),
                             '--text', text, '--options', json.dumps([{'id': option, 'value': 1}])],
                            env=dict(os.environ, FERROLINT_REGISTRY_DIR=registry), capture_output=True, text=True)
    for finding in json.loads(answer.stdout).get('findings', []):
        flagged.setdefault(finding['startLine'], set()).add(str(option))
os.unlink(text)
errors = [i for i, (_, e) in enumerate(rows) if e != '-']
correct = [i for i, (_, e) in enumerate(rows) if e == '-']
hits = [i for i in errors if rows[i][1] in flagged.get(i, set())]
false_alarms = [i for i in correct if flagged.get(i)] + [i for i in errors if flagged.get(i, set()) - {rows[i][1]}]
print(f'errors {len(errors)}, found {len(hits)} (recall {100 * len(hits) / len(errors):.0f}%)')
print(f'correct sentences {len(correct)}, false alarms {len(false_alarms)}')
for i in sorted(set(errors) - set(hits)):
    print('missed:', rows[i][0], rows[i][1])
for i in false_alarms:
    print('false alarm:', rows[i][0], sorted(flagged[i]))
