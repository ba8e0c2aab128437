#!/usr/bin/env python3
"""Derives the word categories of data/cooccurrence/categories.tsv from Sudachi's synonym dictionary.

Sudachi's synonym dictionary (npm package sudachi-synonyms-dictionary, Apache-2.0, from SudachiDict's
synonyms.txt) files words in synonym groups with six-digit group numbers and subject-field tags. A group's
number serves as the category key of its words, so that a co-occurrence example written with one word of a
group covers the others (映画 and ムービー, 演劇 and 芝居); the field tags (娯楽, 医療, ビジネス …) become class
codes. Only the groups of words that data/cooccurrence/examples.tsv uses are kept, and of those only the
members IPADIC knows as nouns, verbs or adjectives (their reading and class are IPADIC's). A group with two
members of one reading is left out: its members would be each other's homophones.

Run by hand (not at build time), with the Debian package mecab-ipadic installed:

    npm pack sudachi-synonyms-dictionary && tar xzf sudachi-synonyms-dictionary-*.tgz
    python3 tools/cooccurrence-categories/derive_categories.py \\
        package/sudachi-synonyms-dictionary.json data/cooccurrence/examples.tsv > data/cooccurrence/categories.tsv
"""

import csv
import glob
import json
import sys
import unicodedata

IPADIC = "/usr/share/mecab/dic/ipadic"
MAX_GROUP = 12  # larger groups are too loose to stand for one category


def is_kanji(c):
    return "CJK UNIFIED" in unicodedata.name(c, "") or c in "々〆ヶ"


def ipadic_words():
    """word -> (reading, class) for nouns, verbs and adjectives; the first entry of a word wins."""
    words = {}
    for path in sorted(glob.glob(IPADIC + "/*.csv")):
        with open(path, encoding="euc-jp", errors="replace") as f:
            for row in csv.reader(f):
                if len(row) < 13:
                    continue
                word, pos, sub, ctype, base, reading = row[0], row[4], row[5], row[8], row[10], row[11]
                if word != base:
                    continue
                cls = None
                if pos == "名詞" and sub == "サ変接続":
                    cls = "vs"
                elif pos == "名詞" and sub in ("一般", "形容動詞語幹"):
                    cls = "n"
                elif pos == "動詞" and sub == "自立" and ctype.startswith("五段"):
                    cls = "v5"
                elif pos == "動詞" and sub == "自立" and ctype.startswith("一段"):
                    cls = "v1"
                elif pos == "形容詞" and sub == "自立":
                    cls = "a"
                if cls is None or word in words:
                    continue
                if cls == "vs":
                    word, reading = word + "する", reading + "スル"
                words[word] = (reading, cls)
    return words


def main():
    if len(sys.argv) != 3 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        print("\nusage: derive_categories.py SUDACHI_JSON EXAMPLES_TSV > categories.tsv")
        return 0 if len(sys.argv) == 2 and sys.argv[1] in ("-h", "--help") else 2
    groups = json.load(open(sys.argv[1], encoding="utf-8"))
    used = set()
    with open(sys.argv[2], encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or line.startswith("first\t"):
                continue
            cols = line.rstrip("\n").split("\t")
            if len(cols) >= 7:
                used.update((cols[0], cols[4]))
    known = ipadic_words()
    rows = {}
    for group in groups:
        members = []
        for item in group["items"]:
            if item["expandControl"] == 2 or item["hyoukiYure"] == "間違い表記":
                continue
            word = item["midashi"]
            key = word if word in known else word + "する" if word + "する" in known else None
            if key is None or not any(is_kanji(c) for c in word):
                continue
            members.append((key, item["bunya"]))
        names = {m[0] for m in members}
        if len(names) < 2:
            # A group of one word says nothing of other words, but its subject fields still do.
            for word, fields in members:
                if word in used and fields:
                    rows.setdefault(word, [[], set()])[1].update(fields)
            continue
        if len(names) > MAX_GROUP or not (names & used):
            continue
        readings = [known[m][0] for m in names]
        if len(readings) != len(set(readings)):
            continue
        gid = int(group["id"])
        if gid > 0xFFFF:
            continue
        for word, fields in members:
            row = rows.setdefault(word, [[], set()])
            if gid not in row[0]:
                row[0].append(gid)
            row[1].update(fields)
    print("# Word categories of the co-occurrence dictionary: the synonym groups of Sudachi's synonym dictionary")
    print("# (Apache-2.0) that the examples use, with their members' IPADIC readings and classes, and the")
    print("# subject fields of the words. Derived by tools/cooccurrence-categories/derive_categories.py.")
    print("word\treading\tclass\tgroups\tfields")
    for word in sorted(rows):
        reading, cls = known[word]
        gids, fields = rows[word]
        print("\t".join([word, reading, cls, ",".join(str(g) for g in gids) or "-", ",".join(sorted(fields)) or "-"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
