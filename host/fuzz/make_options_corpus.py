#!/usr/bin/env python3
"""Writes the seed corpus of check_options_fuzz (corpus-options/): one real sentence per seed, from the
project's case files and the style rules' end-to-end table, each under a preset or an option list of the host,
taken in turn so that every preset and every group of options meets sentences of every kind.

An input of the target is: byte 0 the preset (0-6) or 7 for an option list; for a list, the number of options
and then per option its index among the option numbers 0, 2-60 and its value; then the text in UTF-8."""
import argparse
import glob
import os
import random
import re

# Option lists by the host's option numbers: (option, value).
OPTION_LISTS = {
    'polite': [(24, 1)],
    'plain': [(24, 2)],
    'colloquial': [(33, 1), (34, 1)],
    'honorifics': [(8, 1), (24, 1)],
    'wording': [(25, 1), (26, 1), (27, 1), (28, 1), (29, 1), (30, 1), (35, 1), (36, 1)],
    'rules': [(31, 1), (32, 1), (37, 1), (38, 1), (22, 2), (23, 1)],
    'lengths': [(45, 1), (46, 20), (47, 1), (48, 10), (49, 1), (50, 5), (51, 1), (52, 5), (53, 1), (54, 4)],
    'characters': [(39, 1), (40, 7), (41, 1), (42, 3), (43, 2), (44, 5)],
    'marks': [(55, 1), (56, 1), (57, 1), (58, 1), (59, 1), (60, 1)],
    'terms': [(13, 2), (14, 3), (15, 2), (16, 1), (17, 1), (18, 1), (19, 1), (20, 1), (21, 1)],
    'errors': [(0, 1), (2, 1), (3, 1), (4, 1), (5, 1), (6, 1), (7, 1), (9, 2), (10, 1), (11, 2), (12, 1)],
}
NUMBERS = [n for n in range(61) if n != 1]


def headers():
    out = [(f'preset{p}', bytes([p])) for p in range(7)]
    for label, pairs in OPTION_LISTS.items():
        b = bytes([7, len(pairs)])
        for n, v in pairs:
            b += bytes([NUMBERS.index(n), v])
        out.append((label, b))
    return out


def sentences(root):
    found = []
    for path in sorted(glob.glob(os.path.join(root, 'tools/ferrolint-corpus/tests/cases/*.tsv'))):
        with open(path, encoding='utf-8') as f:
            next(f, None)
            for line in f:
                text = line.split('\t')[0].strip()
                if text and not text.startswith('#'):
                    found.append(text)
    with open(os.path.join(root, 'engine/rules/style/tests/style_cases.h'), encoding='utf-8') as f:
        found += re.findall(r'^\s*\{"([^"]+)", [0-2], ', f.read(), re.M)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--root', default='.', help='the source tree')
    parser.add_argument('--out', default='host/fuzz/corpus-options', help='the corpus folder to write')
    parser.add_argument('--count', type=int, default=144, help='the number of seeds')
    args = parser.parse_args()
    rng = random.Random(69)
    pool = sorted(set(s for s in sentences(args.root) if len(s.encode()) <= 120))
    rng.shuffle(pool)
    os.makedirs(args.out, exist_ok=True)
    kinds = headers()
    for i, text in enumerate(pool[:args.count]):
        label, header = kinds[i % len(kinds)]
        with open(os.path.join(args.out, f'{i:03d}-{label}'), 'wb') as f:
            f.write(header + text.encode())
    print(min(args.count, len(pool)), 'seeds')


if __name__ == '__main__':
    main()
