#!/usr/bin/env python3
"""Derives the notation-variant groups of data/variant-groups.tsv from UniDic's lemmas.

UniDic files every written form of a word under one lemma (語彙素) with one lemma reading: 行う and 行なう,
子供 and 子ども, サーバー and サーバ, 出来る and できる. Each lemma with two or more written forms that
IPADIC also knows as words becomes one group; the system dictionary gives every form of a group the
group's variant number (see tools/morvane-dic, --variants).

A group is "narrow" when its forms differ only in okurigana or in writing a kanji in kana (the kanji of every
form are a subsequence of the kanji of the longest one: 組立/組み立て, 子供/子ども, 全て/すべて); groups whose
forms use different kanji (見る/観る/診る) count only in the wide check.

Run by hand (not at build time), with the Debian packages unidic-mecab and mecab-ipadic installed:

    python3 tools/variant-groups/derive_variant_groups.py > data/variant-groups.tsv

Installing unidic-mecab makes it the system's default MeCab dictionary (the alternative
"mecab-dictionary"); set it back with
    update-alternatives --set mecab-dictionary /var/lib/mecab/dic/ipadic-utf8
"""

import argparse
import csv
import glob
import sys
import unicodedata

UNIDIC = "/usr/share/mecab/dic/unidic/lex_3_1.csv"
IPADIC = "/usr/share/mecab/dic/ipadic"

# UniDic parts of speech taken, and the conjugation types whose stems the analyser cuts the same way
# (the base form without its last kana).
PARTS = {"名詞", "動詞", "形容詞", "副詞", "形状詞", "連体詞", "接続詞"}
CONJUGATING = ("五段", "上一段", "下一段", "形容詞")
MAX_FORMS = 6


def is_kanji(c):
    return "CJK UNIFIED" in unicodedata.name(c, "") or c in "々〆ヶ"


def kanji_of(text):
    return "".join(c for c in text if is_kanji(c))


def is_subsequence(short, long):
    it = iter(long)
    return all(c in it for c in short)


def plain(text):
    # Kana, kanji and the long mark only: no Latin letters, digits or symbols.
    for c in text:
        name = unicodedata.name(c, "")
        if not (is_kanji(c) or "HIRAGANA" in name or "KATAKANA" in name or c == "ー"):
            return False
    return True


def ipadic_words():
    words = set()
    for path in glob.glob(IPADIC + "/*.csv"):
        with open(path, encoding="euc-jp", errors="replace") as f:
            for row in csv.reader(f):
                if len(row) >= 12 and row[4] in ("名詞", "動詞", "形容詞", "副詞", "連体詞", "接続詞"):
                    if row[5] in ("固有名詞", "数"):
                        continue
                    words.add((row[10], row[11]))
    return words


def main():
    # No arguments: --help prints the description above, anything else is refused with status 2.
    argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter).parse_args()
    if not glob.glob(IPADIC + "/*.csv"):
        sys.exit(f"derive_variant_groups.py: {IPADIC}/*.csv is missing: install the Debian package mecab-ipadic")
    try:
        open(UNIDIC, encoding="utf-8").close()
    except OSError:
        sys.exit(f"derive_variant_groups.py: {UNIDIC} is missing: install the Debian package unidic-mecab "
                 "(version 3.1.1, about 5 GB installed; not in tools/debian-packages.txt because only this "
                 "hand-run script needs it)")
    known = ipadic_words()
    groups = {}
    # Every lemma of any part of speech that writes a word in kana: そこ is 底 and also the pronoun 其処.
    kana_lemmas = {}
    with open(UNIDIC, encoding="utf-8") as f:
        for row in csv.reader(f):
            if len(row) < 26:
                continue
            pos1, pos2, ctype, cform = row[4], row[5], row[8], row[9]
            if row[14] and all("HIRAGANA" in unicodedata.name(c, "") for c in row[14]):
                kana_lemmas.setdefault((row[14], row[25]), set()).add((row[10], row[11], pos1))
            if pos1 not in PARTS or pos2 in ("固有名詞", "数詞"):
                continue
            if ctype != "*":
                if not ctype.startswith(CONJUGATING) or cform != "終止形-一般":
                    continue
            lemma_reading, lemma, orth_base, kana_base = row[10], row[11], row[14], row[25]
            if not orth_base or not kana_base or not plain(orth_base):
                continue
            if (orth_base, kana_base) not in known:
                continue
            conj = "1" if ctype != "*" else "0"
            key = (lemma_reading, lemma, pos1)
            groups.setdefault(key, {}).setdefault(orth_base, (kana_base, conj))
    # A kana stem (or kana word) of one letter stands for too many words (あ of ある, あう, あける), and a
    # kana stem that two groups share (かえ of かえる and かえす) tells them apart by nothing: both are left out.
    def stem(surface, reading, conj):
        return (surface[:-1], reading[:-1]) if conj == "1" else (surface, reading)

    def is_kana(text):
        return all("HIRAGANA" in unicodedata.name(c, "") or "KATAKANA" in unicodedata.name(c, "") or c == "ー"
                   for c in text)

    owners = {}
    for key, forms in groups.items():
        for surface, (reading, conj) in forms.items():
            owners.setdefault((stem(surface, reading, conj), conj), set()).add(key)
    for key, forms in groups.items():
        for surface in list(forms):
            reading, conj = forms[surface]
            s, _ = stem(surface, reading, conj)
            shared = len(owners[((s, reading[:-1] if conj == "1" else reading), conj)]) > 1
            if conj == "0" and len(kana_lemmas.get((surface, reading), ())) > 1:
                shared = True
            if is_kana(s) and (len(s) <= 1 or shared):
                del forms[surface]

    out = csv.writer(sys.stdout, delimiter="\t", lineterminator="\n")
    print("# Notation-variant groups derived from UniDic 3.1 (Copyright 2011-2018 The UniDic Consortium, BSD-3-Clause;")
    print("# see /usr/share/doc/unidic-mecab/copyright) by tools/variant-groups/derive_variant_groups.py.")
    out.writerow(["group", "surface", "reading", "conjugates", "narrow"])
    number = 0
    for key in sorted(groups):
        forms = groups[key]
        if len(forms) < 2 or len(forms) > MAX_FORMS:
            continue
        kanji = [kanji_of(s) for s in forms]
        longest = max(kanji, key=len)
        narrow = all(is_subsequence(k, longest) for k in kanji)
        number += 1
        for surface in sorted(forms):
            reading, conj = forms[surface]
            out.writerow([number, surface, reading, conj, "1" if narrow else "0"])


if __name__ == "__main__":
    main()
