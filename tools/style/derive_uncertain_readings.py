#!/usr/bin/env python3
"""Derives data/rules/uncertain-verb-readings.tsv from IPADIC's verbs and adverbs.

The style conversion (文体の統一) rewrites a verb into the other style by its reading. Two kinds of kana read as
two words whose rewrites differ, and the conversion must not choose one:

- は: a kana verb form that begins with は (MeCab's はき of はく) also reads, after a noun or a particle that は
  follows, as the topic's は and another verb in the same form (バスはきません: バスは来ません). A row is a form of
  a kana verb in は whose kana after は are the same form of another kana verb that conjugates otherwise, so that
  the two readings' forms in the slots the conversion writes (terminal, irrealis, continuative, te-form,
  volitional) differ: はき (はく; くる, きる), はかり (はかる; かりる), not はしり (はしる; しる: はしらない either
  way) nor はがれ (no verb がれる).
- っと: a one-kana stem of a five-step verb, its っ and the と of the contracted とく (や+っ+と+き: やっておきます)
  spell an adverb in っと before 来る as well (やっと来ます). A row is an adverb of IPADIC in [kana]っと whose kana
  is the stem of a five-step kana verb with the te-form [kana]っ: やっと (やる), もっと (もつ, もる), not ぐっと (no
  verb in ぐ) nor ちょっと (two kana).

Independent verbs only; the classical conjugations (文語, 四段, 上二, 下二) and the suffix する (サ変・−スル) are
left out. Each row gives the kind, the kana as written, the verbs the analyser may read there and the other
reading's verbs (for っと, the adverb before くる). Run by hand (not at build time), with the Debian package
mecab-ipadic installed:

    python3 tools/style/derive_uncertain_readings.py > data/rules/uncertain-verb-readings.tsv
"""

import argparse
import collections
import csv
import glob
import os
import re

IPADIC = "/usr/share/mecab/dic/ipadic"
# The forms the conversion reads and writes: terminal, irrealis, continuative, te-form, volitional.
SLOTS = ("基本形", "未然形", "連用形", "連用タ接続", "未然ウ接続")
KANA = re.compile(r"[ぁ-ゖ]+")
HEADER = """\
# Kana that read as two words whose forms in the other style differ: the style conversion (文体の統一) gives no
# candidate that rewrites them where both readings can stand. Derived from IPADIC 2.7.0 (Copyright 2000-2003 Nara
# Institute of Science and Technology, BSD-3-Clause with the ICOT terms; see /usr/share/doc/mecab-ipadic/copyright)
# by tools/style/derive_uncertain_readings.py (run by hand); do not edit.
# kind は: a kana verb form beginning with は that, after a noun or a particle that は follows, also reads as the
#   topic's は and another verb that conjugates otherwise (バスはきません: はく, or は and くる).
# kind っと: an adverb in っと whose kana before っ is a one-kana stem of a five-step verb, so that stem, っ and the
#   と of the contracted とく before き, く or こ also read as the adverb and くる (やっときました).
# surface: the kana as written; verbs: the verbs (dictionary forms) the analyser may read there; other: the other
#   reading's verbs after は, or the adverb's verb くる.
kind	surface	verbs	other"""


def rows(folder, pattern):
    for path in sorted(glob.glob(os.path.join(folder, pattern))):
        with open(path, encoding="euc-jp", newline="") as f:
            for cells in csv.reader(f):
                if len(cells) >= 12:
                    yield cells


def classical(ctype):
    return ctype.startswith(("文語", "四段", "上二", "下二")) or ctype == "サ変・−スル"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ipadic", default=IPADIC, help="the folder of IPADIC's csv sources")
    args = parser.parse_args()

    # (dictionary form, conjugation type) -> slot -> surfaces, of the independent kana verbs
    forms = collections.defaultdict(lambda: collections.defaultdict(set))
    for cells in rows(args.ipadic, "Verb.csv"):
        surface, sub1, ctype, cform, base = cells[0], cells[5], cells[8], cells[9], cells[10]
        if sub1 != "自立" or classical(ctype) or not KANA.fullmatch(base) or cform not in SLOTS:
            continue
        forms[(base, ctype)][cform].add(surface)
    by_slot = collections.defaultdict(lambda: collections.defaultdict(set))
    for verb, slots in forms.items():
        for slot, surfaces in slots.items():
            for s in surfaces:
                by_slot[slot][s].add(verb)

    ha = collections.defaultdict(lambda: (set(), set()))
    for verb, slots in forms.items():
        if not verb[0].startswith("は"):
            continue
        for slot, surfaces in slots.items():
            for s in surfaces:
                if len(s) < 2:
                    continue
                for other in by_slot[slot].get(s[1:], ()):
                    same = all({"は" + x for x in forms[other].get(k, ())} == set(slots.get(k, ())) for k in SLOTS)
                    if not same:
                        ha[s][0].add(verb[0])
                        ha[s][1].add(other[0])

    te_stems = collections.defaultdict(set)
    for cells in rows(args.ipadic, "Verb.csv"):
        surface, sub1, ctype, cform, base = cells[0], cells[5], cells[8], cells[9], cells[10]
        if sub1 == "自立" and cform == "連用タ接続" and re.fullmatch(r"[ぁ-ゖ]っ", surface) and not classical(ctype):
            te_stems[surface[0]].add(base)
    tto = {}
    for cells in rows(args.ipadic, "Adverb.csv"):
        word = cells[0]
        if re.fullmatch(r"[ぁ-ゖ]っと", word) and te_stems.get(word[0]):
            tto[word] = te_stems[word[0]]

    print(HEADER)
    for surface, (verbs, others) in sorted(ha.items()):
        print(f"は\t{surface}\t{'|'.join(sorted(verbs))}\t{'|'.join(sorted(others))}")
    for word, verbs in sorted(tto.items()):
        print(f"っと\t{word}\t{'|'.join(sorted(verbs))}\tくる")


if __name__ == "__main__":
    main()
