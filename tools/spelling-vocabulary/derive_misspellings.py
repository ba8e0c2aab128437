#!/usr/bin/env python3
"""Derives data/spelling/misspellings-common.tsv: common English misspellings and their corrections.

The host shows an English word that no dictionary knows only when the spelling dictionary holds it as a known
misspelling (with its correction); this list is the bulk of those entries. It comes from the main dictionary
of Debian's codespell package (/usr/lib/python3/dist-packages/codespell_lib/data/dictionary.txt, lines
"misspelling->correction" or "misspelling->correction, correction,"), the misspellings found in source code
and its comments, which is the English that technical documents quote.

Kept: a misspelling of small letters only, five letters or more (shorter ones are too often abbreviations and
field names: parm, ther), that is no word in any capitalisation of the Debian word lists (wamerican-large,
wbritish-large), of the computing vocabulary or of the abbreviations, not the name of an installed manual page
(a command, function or file such as chage, in every language and section under /usr/share/man), no term that
an English or Japanese manual page defines (the bold head of a tagged paragraph: a builtin, option or keyword
such as tcsh's uncomplete), not the first word of a loan phrase English writes (raison of raison d'être) nor
already in the hand-written data/spelling/misspellings.tsv; with each correction that is a word of the lists (in the
order codespell gives them), as a misspelling (class 2). An entry codespell disables with a reason
("clas->class, disabled because ...") is left out, as is one whose corrections are all dropped, one that is
the start of its correction (experimen, exten: a hyphen at a line end leaves such a piece), and one
corrected by two words ("filetest" -> "file test"): run together in small letters with a content word, such a
word is an identifier. The output has the header line of misspellings.tsv.

Run by hand with codespell, wamerican-large, wbritish-large and the set-up's manual pages installed:

    python3 tools/spelling-vocabulary/derive_misspellings.py > data/spelling/misspellings-common.tsv
"""

import argparse
import glob
import gzip
import os
import re
import sys

CODESPELL = "/usr/lib/python3/dist-packages/codespell_lib/data/dictionary.txt"
LISTS = ("/usr/share/dict/american-english-large", "/usr/share/dict/british-english-large")
MANUALS = "/usr/share/man"
SPELLING = os.path.join(os.path.dirname(__file__), "..", "..", "data", "spelling")


def read_words(path):
    with open(path, encoding="latin-1") as f:
        return {line.strip() for line in f if line.strip()}


def first_column(name):
    with open(os.path.join(SPELLING, name), encoding="utf-8") as f:
        return {line.split("\t")[0] for line in f.read().splitlines()[1:] if line}


def manual_page_names():
    """The names of the installed manual pages (every language and section): commands, functions, files."""
    return {os.path.basename(path).split(".")[0].lower()
            for path in glob.glob(os.path.join(MANUALS, "**", "*.*"), recursive=True)}


# The first words of loan phrases that English writes as they are (raison d'être): the phrase is right, and the
# word alone is too rare a slip to be worth a false finding in the phrase.
LOAN_PHRASE_WORDS = {"raison"}


def read_manual_page(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", encoding="utf-8", errors="replace") as f:
        return f.read()


def manual_page_terms():
    """The words that English and Japanese manual pages set in bold as the head of a tagged paragraph (.TP or
    .IP, then .B word or \\fBword): the builtins, options and keywords a page defines."""
    terms = set()
    paths = glob.glob(os.path.join(MANUALS, "man*", "*")) + glob.glob(os.path.join(MANUALS, "ja", "man*", "*"))
    for path in paths:
        if os.path.isdir(path):
            continue
        lines = read_manual_page(path).splitlines()
        for tag, head in zip(lines, lines[1:]):
            match = re.match(r'(?:\.B\s+"?|\\fB)([a-z]+)\b', head) if tag.startswith((".TP", ".IP")) else None
            if match:
                terms.add(match.group(1))
    return terms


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
    pages = manual_page_names() | manual_page_terms() | LOAN_PHRASE_WORDS
    rows = {}
    with open(CODESPELL, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if "->" not in line:
                continue
            wrong, right = line.split("->", 1)
            if not re.fullmatch(r"[a-z]{5,}", wrong) or wrong in valid_folded or wrong in known or wrong in pages:
                continue
            fields = [field.strip() for field in right.split(",")]
            if len(fields) > 1 and fields[-1] != "":
                continue  # disabled with a reason
            corrections = [field for field in fields if field in words]
            if any(correction.startswith(wrong) for correction in corrections):
                continue  # a word cut short, as a hyphen at a line end leaves it (experimen-t)
            if corrections:
                rows[wrong] = list(dict.fromkeys(corrections))
    sys.stdout.write("misspelling\tcorrections\tclass\n")
    for wrong in sorted(rows):
        sys.stdout.write(f"{wrong}\t{'|'.join(rows[wrong])}\t2\n")


if __name__ == "__main__":
    sys.exit(main())
