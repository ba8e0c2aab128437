#!/usr/bin/env python3
"""Turn co-occurrence examples written as "first particle second [relation]" into rows of
data/cooccurrence/examples.tsv: each word's katakana reading (field 8 of each MeCab/IPADIC token, read where
the words stand together) and class (from the last token's part of speech). A row whose words MeCab joins into
one token where they stand together, or whose word is not read in full, is reported and left out; rows already
in the table are skipped.

Usage: add_readings.py EXAMPLES.TSV < written-examples.txt >> EXAMPLES.TSV
"""
import argparse
import subprocess
import sys

MECAB = ["mecab", "-d", "/var/lib/mecab/dic/ipadic-utf8"]


def analyse(text):
    out = subprocess.run(MECAB, input=text + "\n", capture_output=True, text=True, check=True).stdout
    tokens = []
    for line in out.splitlines():
        if line == "EOS" or "\t" not in line:
            continue
        surface, features = line.split("\t", 1)
        tokens.append((surface, features.split(",")))
    return tokens


def word_class(word, tokens):
    pos = tokens[-1][1]
    if word.endswith("する") and len(tokens) > 1:
        return "vs"
    if pos[0] == "動詞":
        if pos[4] == "一段":
            return "v1"
        return "v5"
    if pos[0] == "形容詞":
        return "a"
    return "n"


def reading(tokens):
    parts = []
    for surface, pos in tokens:
        if len(pos) < 8 or pos[7] == "*":
            return None
        parts.append(pos[7])
    return "".join(parts)


def boundaries(tokens):
    ends, at = set(), 0
    for surface, _ in tokens:
        at += len(surface)
        ends.add(at)
    return ends


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog="The written examples are read from standard input.")
    parser.add_argument("table", metavar="EXAMPLES.TSV", help="the table whose rows are skipped when written again")
    table = parser.parse_args().table
    known = set()
    for line in open(table, encoding="utf-8"):
        cols = line.rstrip("\n").split("\t")
        if len(cols) >= 7 and not line.startswith("#"):
            known.add((cols[0], cols[3], cols[4]))
    for line in sys.stdin:
        cols = line.split()
        if not cols or cols[0].startswith("#"):
            continue
        first, particle, second = cols[:3]
        relation = cols[3] if len(cols) > 3 else ""
        if (first, particle, second) in known:
            continue
        together = first + ("" if particle == "-" else particle) + second
        tokens = analyse(together)
        start = len(first) + (0 if particle == "-" else len(particle))
        if start not in boundaries(tokens) or len(first) not in boundaries(tokens):
            print(f"joined: {first} {particle} {second}", file=sys.stderr)
            continue
        a, b, at = [], [], 0
        for token in tokens:
            if at < len(first):
                a.append(token)
            elif at >= start:
                b.append(token)
            at += len(token[0])
        ra, rb = reading(a), reading(b)
        if not ra or not rb:
            print(f"unread: {first} {particle} {second}", file=sys.stderr)
            continue
        known.add((first, particle, second))
        print("\t".join([first, ra, word_class(first, a), particle, second, rb, word_class(second, b), relation]))


if __name__ == "__main__":
    sys.exit(main())
