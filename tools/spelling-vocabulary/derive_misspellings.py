#!/usr/bin/env python3
"""Derives data/spelling/misspellings-common.tsv: common English misspellings and their corrections.

The host shows an English word that no dictionary knows only when the spelling dictionary holds it as a known
misspelling (with its correction); this list is the bulk of those entries. It comes from the main dictionary
of Debian's codespell package (/usr/lib/python3/dist-packages/codespell_lib/data/dictionary.txt, lines
"misspelling->correction" or "misspelling->correction, correction,"), the misspellings found in source code
and its comments, which is the English that technical documents quote.

Kept: a misspelling of small letters only, four letters or more, that is no word in any capitalisation of the
Debian word lists (wamerican-large, wbritish-large), of the computing vocabulary or of the abbreviations, nor
already in the hand-written data/spelling/misspellings.tsv; with each correction that is a word of the lists
(in the order codespell gives them). An entry codespell disables with a reason ("clas->class, disabled
because ...") is left out, as is one whose corrections are all dropped. A correction of two words that joined
give the misspelling ("aboutthe" -> "about the") makes a missing-space entry (class 8) when codespell offers
no single word; every other entry is a misspelling (class 2) with its single-word corrections. The output has the header line of misspellings.tsv.

Run by hand with codespell, wamerican-large and wbritish-large installed:

    python3 tools/spelling-vocabulary/derive_misspellings.py > data/spelling/misspellings-common.tsv
"""

import argparse
import os
import re
import sys

CODESPELL = "/usr/lib/python3/dist-packages/codespell_lib/data/dictionary.txt"
LISTS = ("/usr/share/dict/american-english-large", "/usr/share/dict/british-english-large")
SPELLING = os.path.join(os.path.dirname(__file__), "..", "..", "data", "spelling")


def read_words(path):
    with open(path, encoding="latin-1") as f:
        return {line.strip() for line in f if line.strip()}


def first_column(name):
    with open(os.path.join(SPELLING, name), encoding="utf-8") as f:
        return {line.split("\t")[0] for line in f.read().splitlines()[1:] if line}


def main():
    # No arguments: --help prints the description above, anything else is refused with status 2.
    argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter).parse_args()
    for path, package in ((LISTS[0], "wamerican-large"), (LISTS[1], "wbritish-large"), (CODESPELL, "codespell")):
        if not os.path.exists(path):
            sys.exit(f"derive_misspellings.py: {path} is missing: install the Debian package {package}")
    words = set()
    for path in LISTS:
        words |= read_words(path)
    valid = words | first_column("computing-words.tsv") | first_column("abbreviations.tsv")
    valid_folded = {word.lower() for word in valid}
    known = first_column("misspellings.tsv")
    rows = {}
    with open(CODESPELL, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if "->" not in line:
                continue
            wrong, right = line.split("->", 1)
            if not re.fullmatch(r"[a-z]{4,}", wrong) or wrong in valid_folded or wrong in known:
                continue
            fields = [field.strip() for field in right.split(",")]
            if len(fields) > 1 and fields[-1] != "":
                continue  # disabled with a reason
            corrections = [field for field in fields if field in words]
            splits = [field for field in fields
                      if " " in field and field.replace(" ", "") == wrong and len(field.split()) == 2
                      and all(part in words for part in field.split())]
            if corrections:
                rows[wrong] = (list(dict.fromkeys(corrections)), 2)
            elif splits:
                rows[wrong] = (splits[:1], 8)
    sys.stdout.write("misspelling\tcorrections\tclass\n")
    for wrong in sorted(rows):
        corrections, error_class = rows[wrong]
        sys.stdout.write(f"{wrong}\t{'|'.join(corrections)}\t{error_class}\n")


if __name__ == "__main__":
    sys.exit(main())
