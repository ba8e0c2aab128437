#!/usr/bin/env python3
"""Derives the okurigana groups of data/okurigana-groups.tsv from IPADIC's compound verbs.

A compound verb (two verbs joined: 振り込む of 振る and 込む, 乗り換える of 乗る and 換える) makes a noun of its
continuative (振り込み, 乗り換え), which the notice on okurigana lets writers spell with fewer kana where no
misreading follows (its general rule 6 and the allowances of rules 1 and 2): the first verb's okurigana left out
(振込み, 乗換え, 申立て), all of them left out (振込, 乗換), or one kana of a longer okurigana left out (打ち合せ,
差押え). Each such noun becomes one group with the spellings that IPADIC holds with its reading:

- as a noun (振り込み, 振込, 受取, 聞取り): the system dictionary's noun entry takes the number;
- as the continuative of the compound verb in that spelling (振込み of 振込む, 乗換え of 乗換える): the verb's stem
  takes the number, which the notation-variant check counts only where the continuative stands as a noun
  (振込みの手続き, not 振込みました);
- a shorter spelling IPADIC lacks, when IPADIC holds the noun in some other spelling: without the first verb's
  okurigana (貸付け, 申立て, 言換え), without any (問合, 引落) or with one kana of a longer okurigana left out (引落し);
  the analyser cuts it into pieces (貸+付け, 申+立て read サル+ダテ, 問+合 read トイ+ゴウ), so the system dictionary
  adds it as a noun that the analyser joins (a forced word), with the noun's reading; the spellings but the first are
  added only where they spell no other noun of IPADIC (打合 of 打ち合い and of 打ち合わせ, 見掛 of 見せ掛け and of 見掛け
  are left out); so is a
  continuative that IPADIC files as no noun (申込み, 持込み: MeCab cuts them into 申+込み and 持+込み where they
  stand as nouns). Where the verb goes on (申込みます) the analyser leaves them as the verb (its R110).

The first verb may be written in kanji alone (見 of 見る in 見合わせる: 見合わせ, 見合せ). The continuative of a
compound verb that IPADIC files as no noun in any spelling (譲り渡し, 付け替え, 乗り込み) makes a group too, of its full
spelling and the one without the first verb's okurigana (付替え, 乗込み): not the spelling without any kana (付替,
a kanji compound read as a word of its own more often than not) nor one kana of the second verb's left out (成り済し
of 成り済まし), and not for a potential verb (譲り渡せる). A spelling that is a noun of する and し, its continuative
(譲渡し of 譲り渡し, 解放し of 解き放し), is joined as the noun only before a particle or a noun (the analyser's R153):
elsewhere it is that verb (株を譲渡し、). Only a spelling whose reading
is the noun's is taken (預入 read ヨニュウ is another word). Spellings that IPADIC holds with the noun's reading but that are other words (組合, a union, beside
組み合い, a scuffle) are listed in data/okurigana-groups-excluded.tsv and left out. The nouns of compound verbs
that IPADIC lacks, or spells in a shape the rule does not take, are written in data/okurigana-groups-extra.tsv
with their shorter spellings (貼り付け/貼付け, 仕入れ/仕入); a spelling IPADIC lacks is added as above.

Run by hand (not at build time), with the Debian package mecab-ipadic installed:

    python3 tools/variant-groups/derive_okurigana_groups.py > data/okurigana-groups.tsv
"""

import argparse
import collections
import csv
import glob
import itertools
import os
import sys
import unicodedata

IPADIC = "/usr/share/mecab/dic/ipadic"
EXCLUDED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "okurigana-groups-excluded.tsv")
EXTRA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "okurigana-groups-extra.tsv")
# Group numbers start here, above those of data/variant-groups.tsv (the compiler refuses a number both use).
FIRST_GROUP = 100001


def is_kanji(c):
    return "CJK UNIFIED" in unicodedata.name(c, "") or c == "々"


def is_hiragana(c):
    return "HIRAGANA" in unicodedata.name(c, "")


def fold(reading):
    # IPADIC writes ヅ and ヂ in some readings where others of the same word have ズ and ジ (預け入れ アヅケイレ,
    # 預入 アズケイレ): readings are compared with them folded.
    return reading.replace("ヅ", "ズ").replace("ヂ", "ジ")


def runs(text):
    # The text as runs of kanji (K) and hiragana (h); anything else (katakana, symbols) is (o).
    def kind(c):
        return "K" if is_kanji(c) else "h" if is_hiragana(c) else "o"

    return [(k, "".join(g)) for k, g in itertools.groupby(text, key=kind)]


def katakana(text):
    return "".join(chr(ord(c) + 0x60) if is_hiragana(c) else c for c in text)


class Ipadic:
    def __init__(self):
        self.nouns = collections.defaultdict(dict)  # surface -> folded reading -> reading
        self.continuatives = collections.defaultdict(set)  # surface -> {(base, reading)}
        self.by_base = collections.defaultdict(set)  # base -> {(continuative, reading)}
        self.bases = collections.defaultdict(set)  # base -> {(reading, conjugation type)}
        self.first_parts = collections.defaultdict(set)  # continuative or ta-form -> {reading}
        self.surfaces = set()  # every word's surface
        self.suru_nouns = set()  # nouns that take する (解放, 譲渡)
        self.hypotheticals = collections.defaultdict(set)  # a five-step verb's hypothetical form -> {reading}
        for path in sorted(glob.glob(IPADIC + "/*.csv")):
            with open(path, encoding="euc-jp", errors="replace") as f:
                for row in csv.reader(f):
                    if len(row) < 12:
                        continue
                    surface, pos, sub1, ctype, cform, base, reading = (
                        row[0], row[4], row[5], row[8], row[9], row[10], row[11])
                    self.surfaces.add(surface)
                    if pos == "名詞" and sub1 == "サ変接続":
                        self.suru_nouns.add(surface)
                    if pos == "名詞" and sub1 not in ("固有名詞", "数", "接尾", "非自立", "代名詞"):
                        self.nouns[surface].setdefault(fold(reading), reading)
                    if pos != "動詞" or sub1 != "自立":
                        continue
                    if cform == "連用形":
                        self.continuatives[surface].add((base, reading))
                        self.by_base[base].add((surface, reading))
                    if cform in ("連用形", "連用タ接続"):
                        self.first_parts[surface].add(fold(reading))
                    if cform == "仮定形" and ctype.startswith("五段"):
                        self.hypotheticals[surface].add(reading)
                    if cform == "基本形":
                        self.bases[surface].add((fold(reading), ctype))

    def noun_reading(self, surface, reading):
        return self.nouns.get(surface, {}).get(fold(reading))

    def continuative_stem(self, surface, reading):
        # The stem the analyser cuts the continuative of a verb spelt `surface` at: a five-step verb's stem lacks
        # the continuative's last kana (振込 of 振込み), a one-step verb's stem is the continuative (乗換え).
        for base, r in self.continuatives.get(surface, ()):
            if fold(r) != fold(reading):
                continue
            one_step = any(t == "一段" for _, t in self.bases.get(base, ()))
            return (surface, r, r) if one_step else (surface[:-1], r[:-1], r)
        return None


def compound(ipadic, base, reading):
    """The parts (K1, k1, K2, k2) of a compound verb's base form, or None: both parts verbs, the reading theirs."""
    parts = runs(base)
    shape = [k for k, _ in parts]
    if shape == ["K", "h", "K", "h"]:
        cuts = [tuple(t for _, t in parts)]
    elif shape == ["K", "h"] and len(parts[0][1]) >= 2:
        # The first verb's continuative is its kanji alone (見 of 見る in 見合わせる, 出 of 出る in 出掛ける): the
        # kanji cut after the first one, or after the first two.
        kanji, kana = parts[0][1], parts[1][1]
        cuts = [(kanji[:i], "", kanji[i:], kana) for i in range(1, len(kanji))]
    else:
        return None
    for k1_kanji, k1, k2_kanji, k2 in cuts:
        for first in ipadic.first_parts.get(k1_kanji + k1, ()):
            rest = reading[len(first):]
            if reading.startswith(first) and any(r == rest for r, _ in ipadic.bases.get(k2_kanji + k2, ())):
                return k1_kanji, k1, k2_kanji, k2
    return None


def spellings(k1_kanji, k1, k2_kanji, ending):
    """The full spelling of the continuative and the shorter ones the okurigana rules allow, in that order."""
    full = k1_kanji + k1 + k2_kanji + ending
    forms = [full, k1_kanji + k2_kanji + ending]
    if ending:
        forms.append(k1_kanji + k2_kanji)
    if len(k1) >= 2:  # 落とし込み: 落し込み
        forms.append(k1_kanji + k1[-1] + k2_kanji + ending)
    if len(ending) >= 2:  # 打ち合わせ: 打ち合せ, 打合せ
        forms.append(k1_kanji + k1 + k2_kanji + ending[-1])
        forms.append(k1_kanji + k2_kanji + ending[-1])
    return list(dict.fromkeys(forms))


def read_rows(path, columns, expected):
    """The data rows of a table in data/ (comments and the header skipped), each with at least `columns` fields."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#") or line.startswith("surface\t"):
                continue
            fields = line.split("\t")
            if len(fields) < columns:
                sys.exit(f"{path}: expected {expected}: {line}")
            rows.append(fields)
    return rows


def read_excluded(path):
    return {(f[0], f[1]) for f in read_rows(path, 3, "surface, reading, reason")}


def read_extra(path):
    return [(f[0], f[1], f[2].split("|")) for f in read_rows(path, 4, "surface, reading, shorter spellings, reason")]


def continuative_nouns(ipadic):
    """The continuatives of IPADIC's compound verbs, each as (base, continuative, its reading, K1, k1, K2, ending)."""
    for base in sorted(ipadic.bases):
        for reading, _ in sorted(ipadic.bases[base]):
            parts = compound(ipadic, base, reading)
            if parts is None:
                continue
            k1_kanji, k1, k2_kanji, _ = parts
            for full, full_reading in sorted(ipadic.by_base.get(base, ())):
                # The continuative of this reading: a five-step verb's changes the last kana (フリコム, フリコミ), a
                # one-step verb's drops it (ノリカエル, ノリカエ).
                if not (fold(full_reading)[:-1] == reading[:-1] or fold(full_reading) == reading[:-1]):
                    continue
                if not full.startswith(k1_kanji + k1 + k2_kanji):
                    continue
                yield base, full, full_reading, k1_kanji, k1, k2_kanji, full[len(k1_kanji + k1 + k2_kanji):]


def main():
    argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter).parse_args()
    if not glob.glob(IPADIC + "/*.csv"):
        sys.exit(f"derive_okurigana_groups.py: {IPADIC}/*.csv is missing: install the Debian package mecab-ipadic")
    ipadic = Ipadic()
    # The potential verbs IPADIC files as one-step verbs of their own (譲り渡せる of 譲り渡す: the five-step verb's
    # hypothetical form and る).
    potentials = {surface + "る" for surface, forms in ipadic.hypotheticals.items()}
    excluded = read_excluded(EXCLUDED)
    groups = {}  # full spelling's (surface, folded reading) -> rows
    added = set()
    # The readings of the nouns each shorter spelling may stand for: a spelling of several (打合 of 打ち合い and of
    # 打ち合わせ) is added for none of them, as MeCab would read it one way only.
    spelt = collections.defaultdict(set)
    # So are the nouns IPADIC spells with those kanji and kana after them (見掛け ミカケ for 見掛, beside 見せ掛け).
    for surface, readings in ipadic.nouns.items():
        kanji = "".join(c for c in surface if is_kanji(c))
        if kanji != surface and all(is_kanji(c) or is_hiragana(c) for c in surface):
            spelt[kanji].update(readings)
    for base, full, full_reading, k1_kanji, k1, k2_kanji, ending in continuative_nouns(ipadic):
        forms = spellings(k1_kanji, k1, k2_kanji, ending)
        if any(ipadic.noun_reading(surface, full_reading) is not None for surface in forms):
            for surface in forms[2:]:
                spelt[surface].add(fold(full_reading))
    def group_of(full, full_reading, k1_kanji, k1, k2_kanji, ending, nounless):
        rows = []
        nouns = 0
        for n, surface in enumerate(spellings(k1_kanji, k1, k2_kanji, ending)):
            if (surface, fold(full_reading)) in excluded:
                continue
            # Of a verb IPADIC files no noun of, only the spelling without the first verb's okurigana (付替え,
            # 譲渡し), the one the notice's general rule 6 gives nouns of compound verbs: not the one without any
            # kana (付替, 譲渡: kanji compounds that are words of their own) nor one kana of the second verb's left
            # out (成り済し of 成り済まし), which only some verbs allow.
            if nounless and n > 0 and surface != k1_kanji + k2_kanji + ending:
                continue
            noun = ipadic.noun_reading(surface, full_reading)
            stem = ipadic.continuative_stem(surface, full_reading)
            if noun is None and stem is None:
                # A shorter spelling IPADIC lacks is added to the dictionary: without the first verb's okurigana
                # (申立て), without any (問合, 引落, 読込) or with one kana of a longer okurigana left out (引落し),
                # each once (行当り for 行き当り read イキアタリ, not again for ユキアタリ) and, but for the first,
                # only as the spelling of one noun.
                if n == 0 or len(ending) == 0 or surface in ipadic.surfaces or surface in added:
                    continue
                if n >= 2 and len(spelt[surface]) > 1:
                    continue
                # Nor a noun of IPADIC and one kana (移住み of 移り住み, 待望み: 移住みたい is 移住 and みたい), but for a
                # noun of する and し, which the analyser joins only where it stands as a noun (譲渡し, its R153).
                if nounless and is_hiragana(surface[-1]) and surface[:-1] in ipadic.nouns and not (
                        surface[-1] == "し" and surface[:-1] in ipadic.suru_nouns):
                    continue
                added.add(surface)
                rows.append([surface, full_reading, "added", "-"])
                continue
            nouns += noun is not None
            r = noun if noun is not None else stem[2]
            # A continuative that IPADIC files as no noun in any reading (申込み, 持込み, 聞き取り) is added as a
            # noun too: MeCab cuts it where it stands as one (申+込み before は, 持+込み) and reads it as the verb
            # where it is one (申込みます: the analyser's R110 keeps those apart).
            # Not a continuative of two readings either (取り止め トリトメ and トリヤメ): MeCab picks one. Of a verb
            # IPADIC files no noun of (乗り込み, which MeCab cuts into 乗り and 込み), only the full spelling.
            readings = {fold(r2) for _, r2 in ipadic.continuatives.get(surface, ())}
            noun_column = ("noun" if noun is not None else
                           "-" if surface in ipadic.nouns or surface in added or len(readings) > 1 or (nounless and n)
                           else "added")
            if noun_column == "added":
                added.add(surface)
            # The compiler finds the stem by its surface and the row's reading less the kana after it.
            if stem is not None and stem[1] != r[:len(stem[1])]:
                stem = None
            rows.append([surface, r, noun_column, stem[0] if stem is not None else "-"])
        return rows, nouns

    # The nouns IPADIC lists in some spelling first, then the continuatives of the compound verbs it files no noun
    # of (譲り渡し, 付け替え), whose shorter spellings (譲渡し, 付替え) are the same word standing as a noun;
    # not of a potential verb (譲り渡せる of 譲り渡す), whose continuative is no noun.
    later = []
    for base, full, full_reading, k1_kanji, k1, k2_kanji, ending in continuative_nouns(ipadic):
        key = (full, fold(full_reading))
        if key in groups:
            continue
        saved = set(added)
        rows, nouns = group_of(full, full_reading, k1_kanji, k1, k2_kanji, ending, False)
        if nouns == 0:
            added.clear()
            added.update(saved)
            later.append((base, key, (full, full_reading, k1_kanji, k1, k2_kanji, ending)))
            continue
        # An added spelling only beside a spelling with kana.
        if len(rows) < 2:
            continue
        groups[key] = rows
    # The readings a group's spellings are taken with, so that a later group takes none of them again.
    taken = {(row[0], fold(row[1])) for rows in groups.values() for row in rows}
    for base, key, args in later:
        if key in groups or base in potentials:
            continue
        saved = set(added)
        rows, _ = group_of(*args, True)
        rows = [row for row in rows if (row[0], fold(row[1])) not in taken]
        if len(rows) < 2 or rows[0][0] != args[0]:
            added.clear()
            added.update(saved)
            continue
        taken.update((row[0], fold(row[1])) for row in rows)
        groups[key] = rows
    # Nouns of compound verbs that IPADIC lacks or spells in a shape the rule above does not take (貼り付け, whose
    # verb IPADIC lacks; 仕入れ, whose first verb has no okurigana): their spellings as written in the extra file.
    for full, reading, shorter in read_extra(EXTRA):
        rows = []
        for surface in [full] + shorter:
            noun = ipadic.noun_reading(surface, reading)
            stem = ipadic.continuative_stem(surface, reading)
            if stem is not None and stem[1] != (noun or stem[2])[:len(stem[1])]:
                stem = None
            if noun is None and (surface in ipadic.nouns or surface in added):
                continue  # a noun of another reading (貼付 テンプ) is another word
            column = "noun" if noun is not None else "added"
            if column == "added":
                added.add(surface)
            rows.append([surface, noun or reading, column, stem[0] if stem is not None else "-"])
        if len(rows) >= 2:
            groups[(full, fold(reading))] = rows
    # Groups that share a spelling are one (有り合わせ and 有り合せ, the nouns of two spellings of one verb).
    owner = {}
    merged = []
    for key in sorted(groups, key=lambda k: (k[1], k[0])):
        into = None
        for row in groups[key]:
            into = owner.get((row[0], fold(row[1])), into)
        if into is None:
            into = len(merged)
            merged.append([])
        for row in groups[key]:
            if (row[0], fold(row[1])) not in owner:
                owner[(row[0], fold(row[1]))] = into
                merged[into].append(row)
    out = csv.writer(sys.stdout, delimiter="\t", lineterminator="\n")
    print("# Okurigana groups of the nouns of compound verbs, derived from IPADIC 2.7.0 (Copyright 2000-2003 Nara")
    print("# Institute of Science and Technology, BSD-3-Clause with the ICOT terms; see")
    print("# /usr/share/doc/mecab-ipadic/copyright) by tools/variant-groups/derive_okurigana_groups.py.")
    print("# noun: the system dictionary's noun (IPADIC's, or added: a noun the analyser joins from its pieces);")
    print("# stem: the verb stem whose continuative is the spelling, counted only where it stands as a noun.")
    out.writerow(["group", "surface", "reading", "noun", "stem"])
    number = FIRST_GROUP
    for rows in merged:
        if len(rows) < 2:
            continue
        for row in rows:
            out.writerow([number] + row)
        number += 1


if __name__ == "__main__":
    main()
