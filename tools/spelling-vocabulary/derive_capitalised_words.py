#!/usr/bin/env python3
"""Derives data/spelling/capitalised-words.tsv: common words that English always capitalises.

The check takes an unknown word in small letters whose capitalised form the dictionary holds for a name
written in lower case (a user, host or product: eric, helios, joliet), not for a slip. The words that every
writer capitalises (the days and months, languages and peoples, English, Japanese, Monday) are the exception:
in small letters they are a slip, reported with the capitalised word as the correction.

Kept: the capitalised words of SCOWL's most common sizes (english-upper.10, .35 and .40: days, months,
languages, nationalities, religions, holidays), letters only, 4 letters or more (Jan, Leo and Feb are names too), not all capitals, whose
small-letter form is no word of the Debian word lists (wamerican-large, wbritish-large) nor of the computing
vocabulary (so "march", "polish" and "turkey" stay valid words). The output has a header line (word).

Run by hand with scowl, wamerican-large and wbritish-large installed:

    python3 tools/spelling-vocabulary/derive_capitalised_words.py > data/spelling/capitalised-words.tsv
"""

import argparse
import os
import re
import sys

SCOWL = "/usr/share/dict/scowl"
SIZES = ("10", "35", "40")
LISTS = ("/usr/share/dict/american-english-large", "/usr/share/dict/british-english-large")
COMPUTING = os.path.join(os.path.dirname(__file__), "..", "..", "data", "spelling", "computing-words.tsv")


def read_words(path):
    with open(path, encoding="latin-1") as f:
        return {line.strip() for line in f if line.strip()}


def main():
    # No arguments: --help prints the description above, anything else is refused with status 2.
    argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter).parse_args()
    for path, package in ((LISTS[0], "wamerican-large"), (LISTS[1], "wbritish-large"),
                          (os.path.join(SCOWL, "english-upper.10"), "scowl")):
        if not os.path.exists(path):
            sys.exit(f"derive_capitalised_words.py: {path} is missing: install the Debian package {package}")
    valid = set()
    for path in LISTS:
        valid |= read_words(path)
    with open(COMPUTING, encoding="utf-8") as f:
        valid |= {line.split("\t")[0] for line in f.read().splitlines()[1:] if line}
    words = set()
    for size in SIZES:
        for word in read_words(os.path.join(SCOWL, "english-upper." + size)):
            if not re.fullmatch(r"[A-Z][a-z]{3,}", word):
                continue
            if word.lower() not in valid:
                words.add(word)
    sys.stdout.write("word\n")
    for word in sorted(words):
        sys.stdout.write(word + "\n")


if __name__ == "__main__":
    sys.exit(main())
