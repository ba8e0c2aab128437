#!/usr/bin/env python3
"""Derives data/rules/adverbial-suffixes.tsv from IPADIC's word classes.

A noun phrase that ends in one of these words stands as an adverb before its verb without a particle
(予定通り始まる, 数カ月間続く, その場限りの, 作業中見つけた). They are the words IPADIC files as adverb-like
(副詞可能) in a position that follows another noun:

- suffixes of the class 名詞,接尾,副詞可能 (ごろ, 中, 以来, 次第);
- dependent nouns of the class 名詞,非自立,副詞可能 (限り, とおり, まま);
- general suffixes (名詞,接尾,一般) that IPADIC also lists, with the same reading, as adverb-like nouns
  (どおり, 間 カン).

Each row gives the word, its reading in katakana and the class it was taken from. Run by hand (not at build
time), with the Debian package mecab-ipadic installed:

    python3 tools/particle-omission/derive_adverbial_suffixes.py > data/rules/adverbial-suffixes.tsv
"""

import argparse
import csv
import glob
import os

IPADIC = "/usr/share/mecab/dic/ipadic"


def rows(folder, pattern):
    for path in sorted(glob.glob(os.path.join(folder, pattern))):
        with open(path, encoding="euc-jp", newline="") as f:
            for cells in csv.reader(f):
                if len(cells) >= 12:
                    yield cells


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ipadic", default=IPADIC, help="the folder of IPADIC's csv sources")
    args = parser.parse_args()

    found = {}
    adverbial = set()
    general_suffixes = set()
    for cells in rows(args.ipadic, "*.csv"):
        word, reading, cls = cells[0], cells[11], tuple(cells[4:7])
        if cls == ("名詞", "接尾", "副詞可能"):
            found.setdefault((word, reading), "接尾,副詞可能")
        elif cls == ("名詞", "非自立", "副詞可能"):
            found.setdefault((word, reading), "非自立,副詞可能")
        elif cls[:2] == ("名詞", "副詞可能"):
            adverbial.add((word, reading))
        elif cls == ("名詞", "接尾", "一般"):
            general_suffixes.add((word, reading))
    for key in adverbial & general_suffixes:
        found.setdefault(key, "接尾,一般 + 副詞可能")

    print("word\treading\tclass")
    for (word, reading), cls in sorted(found.items()):
        print(f"{word}\t{reading}\t{cls}")


if __name__ == "__main__":
    main()
