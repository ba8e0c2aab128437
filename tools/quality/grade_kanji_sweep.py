#!/usr/bin/env python3
"""Every candidate of the school-grade kanji rule (配当漢字, host option 14 = 2 to 7) over a text, put back into its
sentence: python3 tools/quality/grade_kanji_sweep.py BUILD_DIR REGISTRY_DIR [FILE] (the engine registered there;
FILE defaults to grade-kanji-sentences.txt beside this script, lines starting with # skipped).

Prints one line per place and candidate, the same place and candidate once however many grades report it, as
"line:column kanji→candidate  sentence with the candidate", then the findings, the findings with a candidate and
the candidates per grade. Run it with two builds and compare the lists to count the candidates that changed."""
import collections, json, os, subprocess, sys, tempfile

if len(sys.argv) > 1 and sys.argv[1] in ('-h', '--help'):
    print(__doc__.strip())
    sys.exit(0)
if len(sys.argv) not in (3, 4) or sys.argv[1].startswith('-'):
    print('grade_kanji_sweep.py: usage: grade_kanji_sweep.py BUILD_DIR REGISTRY_DIR [FILE] (see --help)', file=sys.stderr)
    sys.exit(2)
build, registry = sys.argv[1], os.path.abspath(sys.argv[2])
path = sys.argv[3] if len(sys.argv) == 4 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                             'grade-kanji-sentences.txt')
check = os.path.join(build, 'bin', 'ferrolint-check')
if not os.access(check, os.X_OK):
    sys.exit(f'grade_kanji_sweep.py: {check} is missing: build first (./ferrolint test)')
with open(path, encoding='utf-8') as f:
    lines = [l.rstrip('\n') for l in f if not l.startswith('#')]
with tempfile.NamedTemporaryFile('w', suffix='.txt', encoding='utf-8', delete=False) as f:
    f.write('\n'.join(lines) + '\n')
env = dict(os.environ, FERROLINT_REGISTRY_DIR=registry)
places = collections.OrderedDict()
figures = []
try:
    for grade in range(2, 8):
        answer = subprocess.run([check, '--host', os.path.join(build, 'bin', 'vantrel'), '--json', '--options',
                                 json.dumps([{'id': 14, 'value': grade}]), f.name],
                                capture_output=True, text=True, env=env)
        if answer.returncode not in (0, 1):
            sys.exit(f'grade_kanji_sweep.py: the check failed: {answer.stderr.strip()}')
        found = [x for x in json.loads(answer.stdout)['findings'] if x['ruleId'] == 513]
        figures.append((grade, len(found), sum(1 for x in found if x['candidates']),
                        sum(len(x['candidates']) for x in found)))
        for x in found:
            if x['startLine'] != x['endLine']:
                continue
            line, start, end = x['startLine'], x['startPos'], x['endPos'] + 1
            text = lines[line]
            for c in x['candidates']:
                places.setdefault((line, start, c), f'{text[start:end]}→{c}  {text[:start]}{c}{text[end:]}')
finally:
    os.unlink(f.name)
for (line, start, _), shown in sorted(places.items()):
    print(f'{line + 1}:{start + 1} {shown}')
for grade, findings, with_candidate, candidates in figures:
    print(f'14 = {grade}: {findings} findings, {with_candidate} with a candidate, {candidates} candidates')
print(f'places with a candidate: {len(places)}')
