#!/usr/bin/env python3
"""Derives data/analyser/kana-nouns.tsv from IPADIC's nouns and the colloquial rule's word rows.

A noun written in kana may begin with the kana of a colloquial word that the colloquial rule (くだけた表現) replaces:
床屋 written とこや begins with とこ (ところ said short), 真ん丸 written まんまる with まんま (まま), 率直 written
そっちょく with そっち. MeCab, which knows the noun only in its dictionary spelling, cuts the kana apart, and the rule
then mends the piece (ところやに, ままるを, そちらょく). A row is a common noun of IPADIC (一般, サ変接続, 形容動詞語幹,
副詞可能), spelt with a kanji or in hiragana (not a loanword in katakana), whose reading in hiragana begins with the
kana of a colloquial word of data/rules/colloquial-patterns.tsv (the surface, of two kana or more, of a row that
replaces a whole word: a word row, ばっか, とこ) and goes on after it, and which MeCab does not read as one word,
its first word no longer than the colloquial word's kana. The analyser reads such a run of tokens as the noun where
a particle, the copula or a suffix follows it (docs/ANALYSER.md, R143).

Run by hand (not at build time), with the Debian packages mecab-ipadic and mecab-ipadic-utf8 installed:

    python3 tools/colloquial/derive_kana_nouns.py > data/analyser/kana-nouns.tsv
"""

import argparse
import csv
import glob
import os
import re
import subprocess

IPADIC = "/usr/share/mecab/dic/ipadic"
IPADIC_UTF8 = "/var/lib/mecab/dic/ipadic-utf8"
PATTERNS = os.path.join(os.path.dirname(__file__), "..", "..", "data", "rules", "colloquial-patterns.tsv")
# The categories of rows that replace a whole word wherever it stands: words (256, 257), ばっかり and ばっか (5),
# とこ (13); not the contractions after a verb (ちま, じま, きゃ) nor なん before な, whose kana begin many nouns
# (なんじ, なんかい) that stand for 何 and a counter as often.
WORD_CATEGORIES = {"256", "257", "5", "13"}
KINDS = ("一般", "サ変接続", "形容動詞語幹", "副詞可能")
HIRAGANA = re.compile(r"[ぁ-ゖー]+")
KATAKANA_ONLY = re.compile(r"[ァ-ヺー・]+")
HEADER = """\
# Common nouns of IPADIC written in kana whose kana begin with a colloquial word the colloquial rule replaces
# (とこや: 床屋, not とこ said for ところ), which MeCab cuts apart; the analyser reads the run as the noun where a
# particle, the copula or a suffix follows it (R143). Derived from IPADIC 2.7.0 (Copyright 2000-2003 Nara Institute
# of Science and Technology, BSD-3-Clause with the ICOT terms; see /usr/share/doc/mecab-ipadic/copyright) and the
# word rows of data/rules/colloquial-patterns.tsv by tools/colloquial/derive_kana_nouns.py (run by hand); do not
# edit.
# kana: the noun in hiragana; reading: in katakana; kind: IPADIC's noun class; spellings: IPADIC's spellings;
# word: the colloquial word its kana begin with.
kana	reading	kind	spellings	word"""


def hiragana(katakana):
    return "".join(chr(ord(c) - 0x60) if "ァ" <= c <= "ヶ" else c for c in katakana)


def colloquial_words(path):
    words = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            cells = line.rstrip("\n").split("\t")
            if len(cells) != 21 or not cells[0].startswith("main") or cells[0] == "main-off":
                continue
            text, category = cells[1], cells[18]
            if HIRAGANA.fullmatch(text) and len(text) >= 2 and category in WORD_CATEGORIES:
                words.add(text)
    return words


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ipadic", default=IPADIC, help="the folder of IPADIC's csv sources")
    parser.add_argument("--dic", default=IPADIC_UTF8, help="the compiled IPADIC MeCab reads")
    parser.add_argument("--patterns", default=PATTERNS, help="the colloquial rule's pattern tables")
    args = parser.parse_args()

    words = colloquial_words(args.patterns)
    nouns = {}
    for path in sorted(glob.glob(os.path.join(args.ipadic, "Noun*.csv"))):
        with open(path, encoding="euc-jp", newline="") as f:
            for cells in csv.reader(f):
                if len(cells) < 12 or cells[4] != "名詞" or cells[5] not in KINDS:
                    continue
                surface, reading = cells[0], cells[11]
                if KATAKANA_ONLY.fullmatch(surface):
                    continue
                kana = hiragana(reading)
                if not HIRAGANA.fullmatch(kana):
                    continue
                word = max((w for w in words if kana.startswith(w) and len(kana) > len(w)), key=len, default=None)
                if word is None:
                    continue
                entry = nouns.setdefault(kana, {"reading": reading, "kinds": [], "spellings": [], "word": word})
                if cells[5] not in entry["kinds"]:
                    entry["kinds"].append(cells[5])
                if surface not in entry["spellings"]:
                    entry["spellings"].append(surface)

    kanas = sorted(nouns)
    mecab = subprocess.run(["mecab", "-d", args.dic, "-r", "/dev/null"], input="".join(k + "\n" for k in kanas),
                           capture_output=True, text=True, check=True).stdout
    sentences = mecab.split("EOS\n")
    print(HEADER)
    for kana, parsed in zip(kanas, sentences):
        tokens = [line.split("\t")[0] for line in parsed.splitlines() if line]
        if len(tokens) < 2:
            continue  # MeCab reads the kana as one word
        if len(tokens[0]) > len(nouns[kana]["word"]):
            continue  # MeCab's first word runs past the colloquial word's kana (ところ+がら): the rule never meets it
        entry = nouns[kana]
        print(f"{kana}\t{entry['reading']}\t{entry['kinds'][0]}\t{'|'.join(entry['spellings'])}\t{entry['word']}")


if __name__ == "__main__":
    main()
