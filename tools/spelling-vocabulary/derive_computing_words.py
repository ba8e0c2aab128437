#!/usr/bin/env python3
"""Derives the computing vocabulary of data/spelling/computing-words.tsv from Debian's package archive.

General word lists lack the words of technical prose: program and protocol names (fetchmail, systemd,
PostScript, LaTeX), and the jargon of their documentation (datagram, filesystem, plugin). Debian's archive
names its packages after those programs and describes each in a line of English, so the words that several
source packages use, and the names of the packages themselves, make a reviewed computing vocabulary.

Kept:
- a word (letters only, 3 letters or more) of the one-line package descriptions used by at least
  MIN_SOURCES source packages;
- a whole package name or a hyphen-separated part of one, letters only, 4 letters or more (parts: used by
  at least MIN_SOURCES source packages).
Left out: words the Debian word lists (wamerican-large, wbritish-large) already hold, all-capital words (the
check skips them), words one edit away from a common English word (SCOWL size 35) that fewer than
NEAR_COMMON_SOURCES (three letters) or NEAR_COMMON_SOURCES_LONG (longer words) source packages use (so
that a typo such as "teh" never becomes a word), and the misspellings of data/spelling/misspellings.tsv.
The output has a header line (word, packages: the count of source packages using the word).

A word written in lower case or with an initial capital anywhere is kept in lower case (the check then
accepts it capitalised too); so is the lower-case form of a name the word lists hold capitalised (Perl,
Debian) when a package name or MIN_LOWER_USES descriptions write it so (perl, debian); a word only ever written with inner capitals keeps its most common form
(PostScript), so that other capitalisations of it are still reported.

Run by hand (not at build time) after `apt-get update`, with scowl, wamerican-large and wbritish-large
installed:

    python3 tools/spelling-vocabulary/derive_computing_words.py > data/spelling/computing-words.tsv
"""

import argparse
import collections
import os
import re
import subprocess
import sys

MIN_SOURCES = 2
MIN_LOWER_USES = 3
NEAR_COMMON_SOURCES = 12
NEAR_COMMON_SOURCES_LONG = 4
WORD = re.compile(r"[A-Za-z]+")
LETTERS = "abcdefghijklmnopqrstuvwxyz"


def read_words(path):
    with open(path, encoding="latin-1") as f:
        return {line.strip() for line in f if line.strip()}


def edits1(word):
    splits = [(word[:i], word[i:]) for i in range(len(word) + 1)]
    out = set()
    for a, b in splits:
        if b:
            out.add(a + b[1:])
            for c in LETTERS:
                out.add(a + c + b[1:])
        if len(b) > 1:
            out.add(a + b[1] + b[0] + b[2:])
        for c in LETTERS:
            out.add(a + c + b)
    out.discard(word)
    return out


def packages():
    """(name, source, short description) of every package apt knows."""
    text = subprocess.run(["apt-cache", "dumpavail"], capture_output=True, text=True, errors="replace",
                          check=True).stdout
    for stanza in text.split("\n\n"):
        fields = {}
        for line in stanza.split("\n"):
            if ": " in line and not line.startswith(" "):
                key, value = line.split(": ", 1)
                fields[key] = value
        if "Package" in fields:
            source = fields.get("Source", fields["Package"]).split(" ")[0]
            yield fields["Package"], source, fields.get("Description", "")


def case_class(word):
    if word.islower():
        return 1
    if word[0].isupper() and word[1:].islower():
        return 2
    if word.isupper():
        return 4
    return 0


def main():
    # No arguments: --help prints the description above, anything else is refused with status 2.
    argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter).parse_args()
    for path, package in (("/usr/share/dict/american-english-large", "wamerican-large"),
                          ("/usr/share/dict/british-english-large", "wbritish-large"),
                          ("/usr/share/dict/scowl/english-words.35", "scowl")):
        if not os.path.exists(path):
            sys.exit(f"derive_computing_words.py: {path} is missing: install the Debian package {package}")
    if not os.path.exists("data/spelling/misspellings.tsv"):
        sys.exit("derive_computing_words.py: run it from the source folder (data/spelling/misspellings.tsv)")
    known = read_words("/usr/share/dict/american-english-large") | read_words("/usr/share/dict/british-english-large")
    known_lower = {w.lower() for w in known}
    common = set()
    for name in ("english-words.10", "english-words.20", "english-words.35",
                 "american-words.10", "american-words.20", "american-words.35"):
        common |= {w.lower() for w in read_words("/usr/share/dict/scowl/" + name)}
    misspelt = set()
    with open("data/spelling/misspellings.tsv", encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                misspelt.add(line.split("\t")[0].lower())

    forms = collections.defaultdict(collections.Counter)  # lower-case word -> form -> source packages
    sources = collections.defaultdict(set)                # lower-case word -> source packages
    names = set()                                         # whole package names (lower case)
    name_parts = set()                                    # hyphen-separated parts of package names
    for name, source, description in packages():
        for token in WORD.findall(description):
            if len(token) >= 3:
                forms[token.lower()][token] += 1
                sources[token.lower()].add(source)
        parts = name.split("-")
        if name.isalpha() and len(name) >= 4:
            names.add(name)
        for part in parts:
            if part.isalpha() and len(part) >= 4:
                name_parts.add(part)
                forms[part][part] += 1
                sources[part].add(source)

    kept = []
    for lower, counter in forms.items():
        count = len(sources[lower])
        if count < MIN_SOURCES and lower not in names:
            continue
        near = NEAR_COMMON_SOURCES if len(lower) <= 3 else NEAR_COMMON_SOURCES_LONG
        if lower in misspelt or (count < near and edits1(lower) & common):
            continue
        classes = {case_class(form) for form in counter}
        if classes & {1, 2} and lower not in known_lower:
            kept.append((lower, count))
        elif lower not in known and (lower in name_parts or counter[lower] >= MIN_LOWER_USES):
            # A name the word lists hold capitalised (Perl, Debian, HTML) that programs and files use in lower
            # case (perl, debian, html)
            kept.append((lower, count))
        # A name written with inner capitals (PostScript, LaTeX) in its most common form, unless a word list
        # holds that very form; words only ever written in capitals are left to the check's rule for them.
        mixed = [f for f in counter if case_class(f) == 0]
        if mixed:
            form = max(mixed, key=lambda f: (counter[f], f))
            if form not in known and counter[form] * 2 >= sum(counter.values()) - counter[lower]:
                kept.append((form, count))
    kept = sorted(set(kept))
    kept.sort(key=lambda item: (item[0].lower(), item[0]))
    out = sys.stdout
    out.write("word\tpackages\n")
    for word, count in kept:
        out.write(f"{word}\t{count}\n")


if __name__ == "__main__":
    sys.exit(main())
