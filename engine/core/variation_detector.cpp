/*
 * Finds words of a document that are written in more than one way and reports them as groups.
 * onVariationElement converts each candidate to a document range and hands it to addElement, which
 * stores an entry and files it under the numbers it came with and under a normalized spelling key.
 * buildGroups reads both indexes, lets the form comparisons decide whether a bucket holds
 * different forms, and emits copies ranked by frequency. Add all elements before calling it,
 * because it marks entries and takes some out of the key buckets. VariationResultImpl turns the
 * finished list into result groups.
 */
#include "engine/core/variation_detector.h"

#include <algorithm>
#include <utility>

#include "engine/core/proof_element.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/char_class.h"
#include "platform/string_map.h"

namespace zmprf {

using namespace variation;

namespace {

// These have the values of the Windows LCMapString flags and can be combined with | for a single
// mapping call.
constexpr uint32_t kMapLowercase = 0x00000100;
constexpr uint32_t kMapHiragana = 0x00100000;
constexpr uint32_t kMapKatakana = 0x00200000;
constexpr uint32_t kMapHalfWidth = 0x00400000;
constexpr uint32_t kMapFullWidth = 0x00800000;

bool isBlank(char16_t c) { return c == u' ' || c == u'\u3000' || c == u'\t'; }

// Small kana become large ones, so that spellings differing only in kana size get the same key.
char16_t largeHalfKana(char16_t c) {
    switch (c) {
        case u'ｧ':
            return u'ｱ';
        case u'ｨ':
            return u'ｲ';
        case u'ｩ':
            return u'ｳ';
        case u'ｪ':
            return u'ｴ';
        case u'ｫ':
            return u'ｵ';
        case u'ｯ':
            return u'ﾂ';
        case u'ｬ':
            return u'ﾔ';
        case u'ｭ':
            return u'ﾕ';
        case u'ｮ':
            return u'ﾖ';
        default:
            return c;
    }
}

char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// A single half-width katakana letter, alone or with its sound mark.
bool isSingleHalfKana(const std::u16string& key) {
    // A sound mark is a character of its own in half-width text, so ｶﾞ has size 2 and is still one
    // letter.
    if (key.empty() || key.size() > 2 || classifyChar(key[0]) != -2) return false;
    return key.size() == 1 || key[1] == u'ﾞ' || key[1] == u'ﾟ';
}

// The written form of an entry, which decides whether two entries are the same form.
struct Form {
    std::u16string text;
    // Number of reading characters left to the stem once the trailing hiragana have been matched
    // off. It tells 行う (オコナウ, 3) from 行なう (2), although both have the text 行.
    uint32_t stemReadingLength = 0;
    uint32_t prefixLength = 0;
    int32_t kind = 0;
};

// Without NumberMode the form is just the written text. With it, the form is the text up to the
// last character that is not hiragana, plus the length of the reading that this stem covers.
// Inflected endings therefore drop out: 書く (カク) and 書いた (カイタ) both give 書 with length 1.
Form formOf(const VariationEntry& entry, uint32_t flags) {
    Form form;
    form.kind = static_cast<int32_t>(entry.flags & KindMask);
    const std::u16string& surface = entry.surface;
    if ((flags & NumberMode) == 0) {
        form.text = surface;
    } else {
        const std::u16string& reading = entry.reading;
        size_t surfaceEnd = surface.size();
        size_t readingEnd = reading.size();
        // 味, 目, 気 read ミ, メ, ゲ at the end take part in nothing (面白味, 二つ目, 寒気).
        if (!surface.empty() && !reading.empty()) {
            const char16_t s = surface.back();
            const char16_t r = reading.back();
            // Shortening both ends makes 寒気 (サムゲ) equal to 寒げ: each gives 寒 with a stem reading of
            // 2.
            if ((s == u'味' && r == u'ミ') || (s == u'目' && r == u'メ') || (s == u'気' && r == u'ゲ')) {
                --surfaceEnd;
                --readingEnd;
            }
        }
        size_t stemEnd = 0;
        for (size_t i = 0; i < surfaceEnd; ++i) {
            const int32_t k = classifyChar(surface[i]);
            if (k == 1) continue;
            // These marks belong to the stem only when they directly follow it. Behind hiragana
            // they are part of the ending.
            if (k == 10 || k == 14 || k == 15) {
                if (stemEnd == i) stemEnd = i + 1;
                continue;
            }
            stemEnd = i + 1;
        }
        form.text = surface.substr(0, stemEnd);
        size_t matched = 0;
        // Walks back over the ending while surface and reading agree, and never into the stem. For
        // 申込み (モウシコミ) み matches, which leaves 4; 申込 has no ending to match and keeps 5, so the two
        // differ.
        while (surfaceEnd - matched > stemEnd && matched < readingEnd) {
            const char16_t s = surface[surfaceEnd - matched - 1];
            const char16_t r = reading[readingEnd - matched - 1];
            const char16_t h = katakanaToHiragana(r);
            // An asterisk means the reading character has no hiragana form, so it is compared as
            // it stands.
            if (s != (h == u'*' ? r : h)) break;
            ++matched;
        }
        form.stemReadingLength = static_cast<uint32_t>(readingEnd - matched);
        // Surface and reading can share one index here because each prefix character is read as a
        // single kana. The bound stemEnd keeps a word written wholly in hiragana from having a
        // prefix.
        for (size_t i = 0; i < stemEnd && i < reading.size(); ++i) {
            const char16_t s = surface[i];
            const char16_t r = reading[i];
            if ((s == u'お' || s == u'ご' || s == u'御') && (r == u'オ' || r == u'ゴ')) {
                ++form.prefixLength;
            } else {
                break;
            }
        }
    }
    uint32_t map = 0;
    // With bit 1 set, forms differing only in character width become equal; with bit 2, those
    // differing only in letter case.
    if (flags & 1) map |= kMapFullWidth;
    if (flags & 2) map |= kMapLowercase;
    if (map != 0) form.text = ferro::platform::mapLocaleString(map, form.text);
    return form;
}

// Negative when a comes first; 0 when the forms are the same.
int compareForms(const Form& a, const Form& b) {
    // This order serves as the key order of the count map in emit, so forms that compare as 0 are
    // counted together. Kind comes first, which keeps entries of different kinds apart.
    if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
    const std::u16string_view ta = std::u16string_view(a.text).substr(std::min<size_t>(a.prefixLength, a.text.size()));
    const std::u16string_view tb = std::u16string_view(b.text).substr(std::min<size_t>(b.prefixLength, b.text.size()));
    if (ta.size() != tb.size()) return ta.size() < tb.size() ? -1 : 1;
    if (int c = ta.compare(tb); c != 0) return c < 0 ? -1 : 1;
    const size_t la = a.text.size();
    const size_t lb = b.text.size();
    int64_t ra = a.stemReadingLength;
    int64_t rb = b.stemReadingLength;
    if (la == lb) {
        // Equal texts without their prefixes and equal prefix lengths: the written prefix does not count.
    } else if (la == lb + 1) {
        // The one extra prefix character is also one extra reading character. お礼 (オレイ, 3) against
        // 礼 (レイ, 2) becomes 2 against 2 and counts as the same form. The lengths are signed, so
        // subtracting from 0 cannot wrap.
        ra -= 1;
    } else if (lb == la + 1) {
        rb -= 1;
    } else {
        return la < lb ? -1 : 1;
    }
    if (ra != rb) return ra < rb ? -1 : 1;
    return 0;
}

struct FormLess {
    bool operator()(const Form& a, const Form& b) const { return compareForms(a, b) < 0; }
};

// Ignores kind, which hasVariation has compared before. An honorific prefix may be written
// differently, as in お礼 and 御礼, or be missing on one side.
bool sameForm(const Form& a, const Form& b) {
    if (a.text == b.text && a.stemReadingLength == b.stemReadingLength) return true;
    // The check for empty text is needed because compare from position 1 throws on an empty
    // string.
    if (a.prefixLength > 0 && b.prefixLength > 0 && a.text.size() == b.text.size() && !a.text.empty() &&
        a.text.compare(1, std::u16string::npos, b.text, 1) == 0 && a.stemReadingLength == b.stemReadingLength) {
        return true;
    }
    auto oneLonger = [](const Form& l, const Form& s) {
        return l.prefixLength > 0 && l.text.size() == s.text.size() + 1 &&
               l.text.compare(1, std::u16string::npos, s.text) == 0 && l.stemReadingLength == s.stemReadingLength + 1;
    };
    return oneLonger(a, b) || oneLonger(b, a);
}

// Fewer than two live entries cannot vary, and a difference in kind is enough by itself, even for
// equal spellings. Otherwise each entry is compared with the first one only.
bool hasVariation(VariationBucket& bucket, uint32_t flags) {
    const std::vector<VariationEntry*> entries = bucket.live();
    if (entries.size() < 2) return false;
    const uint32_t kind = entries.front()->flags & KindMask;
    for (const VariationEntry* e : entries) {
        if ((e->flags & KindMask) != kind) return true;
    }
    const Form first = formOf(*entries.front(), flags);
    for (size_t i = 1; i < entries.size(); ++i) {
        if (!sameForm(first, formOf(*entries[i], flags))) return true;
    }
    return false;
}

// Builds the key the finished groups are sorted by: the reading in half-width katakana, or the
// surface when it starts with a digit or letter or when there is no reading. From the surface only
// characters of the listed half-width classes are kept, so kanji drop out.
std::u16string groupKey(const VariationEntry& entry) {
    const uint32_t map = kMapHalfWidth | kMapKatakana | kMapLowercase;
    std::u16string key;
    const int32_t first = entry.surface.empty() ? 0 : classifyChar(entry.surface[0]);
    if (first != 4 && first != -4 && first != 6 && first != -6) {
        key = ferro::platform::mapLocaleString(map, entry.reading);
    }
    if (key.empty()) {
        for (char16_t c : ferro::platform::mapLocaleString(map, entry.surface)) {
            const int32_t k = classifyChar(c);
            if (k == -2 || k == -4 || k == -6 || k == -10 || k == -14 || k == -15) key += c;
        }
    }
    // ﾝ is the last letter of the half-width kana, so groups without a usable key sort behind the
    // others.
    if (key.empty()) key = std::u16string(1, u'ﾝ');
    return key;
}

// Drops each entry carrying an annotated word whose live predecessor starts at that word: a reading in
// brackets is not a variant of the word it explains.
void removeAnnotations(VariationBucket& bucket) {
    const std::vector<VariationEntry*> entries = bucket.live();
    for (size_t i = 1; i < entries.size(); ++i) {
        // The flag has to be tested too: annotatedStart is 0 when there is no annotated word,
        // which is also the start of a word at the very beginning of the document.
        if ((entries[i]->flags & HasAnnotated) && entries[i - 1]->start == entries[i]->annotatedStart) {
            bucket.remove(entries[i]);
        }
    }
}

struct GroupBuilder {
    VariationGroupList& out;
    const std::map<std::u16string, VariationBucket*>& keyBuckets;
    std::set<std::u16string>& visited;

    // Turns one bucket into a group of out. With useKeys it first pulls in the CategoryC entries
    // that share a normalized key with an entry of the bucket, then ranks the forms and copies the
    // entries.
    void emit(VariationBucket& bucket, bool useKeys, uint32_t flags) {
        std::vector<VariationEntry*> list = bucket.live();
        if (list.empty()) return;
        // Remembered before the list is extended and sorted, so the group is named after the
        // bucket's own first entry and not after one pulled in.
        const VariationEntry* source = list.front();
        bool appended = false;
        if (useKeys && !keyBuckets.empty()) {
            std::set<std::u16string> remembered;
            // Loops over a fresh copy, because list grows inside the loop. Covered marks entries
            // compared here; the last pass of buildGroups takes them out of the key buckets.
            for (VariationEntry* e : bucket.live()) {
                const std::u16string key = YureDetector::normalizedKey(e->surface);
                if (remembered.count(key)) {
                    e->flags |= Covered;
                    continue;
                }
                auto found = keyBuckets.find(key);
                if (found == keyBuckets.end()) continue;
                e->flags |= Covered;
                remembered.insert(key);
                if (found->second->flags() & CategoryC) {
                    for (VariationEntry* c : found->second->live()) {
                        if (c->flags & CategoryC) {
                            list.push_back(c);
                            appended = true;
                        }
                    }
                    visited.insert(key);
                }
            }
        }
        if (appended) {
            std::stable_sort(list.begin(), list.end(), [](const VariationEntry* a, const VariationEntry* b) {
                return a->start != b->start ? a->start < b->start : a->length < b->length;
            });
            std::vector<VariationEntry*> unique;
            for (VariationEntry* e : list) {
                // After the sort the shortest entry at a position comes first, so of lengths 2 and
                // 3 at the same start only length 2 stays.
                if (!unique.empty() && unique.back()->start == e->start) continue;
                unique.push_back(e);
            }
            list = std::move(unique);
        }
        // Rank the forms: the most frequent first, equal counts in form order.
        std::map<Form, uint32_t, FormLess> counts;
        std::vector<bool> ranked(list.size(), false);
        for (size_t i = 0; i < list.size(); ++i) {
            if ((flags & NumberMode) && (list[i]->flags & CategoryC)) continue;
            ranked[i] = true;
            ++counts[formOf(*list[i], flags)];
        }
        // The map yields the forms in form order and the stable sort keeps that order among
        // equals. Counts of 1, 3 and 1 for forms A, B and C give B index 0, A 1 and C 2.
        std::vector<std::pair<Form, uint32_t>> order(counts.begin(), counts.end());
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        VariationBucket* group = &out.buckets.emplace_back();
        group->key = groupKey(*source);
        for (size_t i = 0; i < list.size(); ++i) {
            const VariationEntry& e = *list[i];
            // The group works on copies, so later changes of kind do not reach the detector's
            // entries. The bucket keeps the address of the copy, so out.entries must not move its
            // elements when it grows.
            VariationEntry& copy = out.entries.emplace_back();
            copy.start = e.start;
            copy.length = e.length;
            copy.surface = e.surface;
            copy.flags = e.flags;
            copy.annotatedStart = e.annotatedStart;
            copy.breakOffset = e.breakOffset;
            copy.breakText = e.breakText;
            if (ranked[i]) {
                const Form f = formOf(e, flags);
                for (size_t r = 0; r < order.size(); ++r) {
                    if (compareForms(order[r].first, f) == 0) {
                        copy.variantIndex = static_cast<int32_t>(r);
                        break;
                    }
                }
            }
            group->add(&copy);
        }
        // An entry pulled in may now follow the word it annotates, which the earlier pass over the
        // number buckets could not see.
        if (appended) removeAnnotations(*group);
        out.groups.push_back(group);
    }
};

std::vector<uint32_t> startsOf(VariationBucket& bucket) {
    std::vector<uint32_t> starts;
    for (const VariationEntry* e : bucket.live()) starts.push_back(e->start);
    return starts;
}

bool containsAll(const std::vector<uint32_t>& outer, const std::vector<uint32_t>& inner) {
    if (outer.size() < inner.size()) return false;
    for (uint32_t s : inner) {
        if (std::find(outer.begin(), outer.end(), s) == outer.end()) return false;
    }
    return true;
}

// Entries of keep that stand where a replacement entry of dropped stands become replacement entries.
void takeReplaceKinds(VariationBucket& keep, VariationBucket& dropped) {
    for (const VariationEntry* d : dropped.live()) {
        if ((d->flags & KindMask) != KindReplace) continue;
        for (VariationEntry* k : keep.live()) {
            if (k->start == d->start) k->flags = (k->flags & ~KindMask) | KindReplace;
        }
    }
}

}  // namespace

// ---- VariationBucket ----

void VariationBucket::add(VariationEntry* entry) {
    slots_.push_back(entry);
    ++live_;
    flags_ |= entry->flags;
}

void VariationBucket::remove(const VariationEntry* entry) {
    for (auto& slot : slots_) {
        if (slot == entry) {
            // The slot is emptied instead of erased, so the others keep their order. The union of
            // flags cannot be reduced by one entry, hence Dirty, and flags() rebuilds it on the
            // next call.
            slot = nullptr;
            --live_;
            flags_ |= Dirty;
            return;
        }
    }
}

std::vector<VariationEntry*> VariationBucket::live() const {
    std::vector<VariationEntry*> out;
    out.reserve(live_);
    for (VariationEntry* e : slots_) {
        if (e) out.push_back(e);
    }
    return out;
}

uint32_t VariationBucket::flags() {
    if (flags_ & Dirty) {
        flags_ = 0;
        for (const VariationEntry* e : slots_) {
            if (e) flags_ |= e->flags;
        }
    }
    return flags_;
}

// ---- YureDetector ----

std::u16string YureDetector::normalizedKey(std::u16string_view text) {
    // Spellings that differ in width, kana kind, kana size, letter case or middle dots get the
    // same key. Ｔ－シャツ and T-ｼｬﾂ both become tｰｼﾔﾂ.
    std::u16string key;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool last = i + 1 == text.size();
        if (c == u'・' || c == u'･') continue;
        if (c == u'-' || c == u'－') {
            // A hyphen counts as a long-vowel mark inside the word and is dropped at its end.
            if (!last) key += u'ｰ';
            continue;
        }
        // ヵ and ヶ have no half-width form of their own, so they are mapped by hand to the large
        // letters: 一ヶ月 and 一ケ月 share a key.
        if (c == u'ヵ') {
            key += u'ｶ';
            continue;
        }
        if (c == u'ヶ') {
            key += u'ｹ';
            continue;
        }
        const int32_t k = classifyChar(c);
        switch (k) {
            case 1:
            case 2: {
                const uint32_t half = k == 1 ? hiraganaToHalfWidthKana(c) : katakanaToHalfWidthKana(c);
                if (half == 0x2A002A) {
                    key += u"**";
                    break;
                }
                // A voiced kana becomes two units packed into one value, the letter in the high
                // half and the sound mark in the low half.
                if (half > 0xFFFF) key += largeHalfKana(static_cast<char16_t>(half >> 16));
                key += largeHalfKana(static_cast<char16_t>(half & 0xFFFF));
                break;
            }
            case -2:
                key += largeHalfKana(c);
                break;
            case 4:
                key += toHalfWidthDigit(c);
                break;
            case 6:
                key += lower(toHalfWidthLetter(c));
                break;
            case -6:
                key += lower(c);
                break;
            case 14:
                key += u'ﾞ';
                break;
            case 15:
                key += u'ﾟ';
                break;
            case 10:
            case -10:
                if (!last) key += c;
                break;
            case -7:
                break;
            default:
                key += c;
                break;
        }
    }
    return key;
}

void YureDetector::addElement(const MorphemeIterator& first, const MorphemeIterator& last,
                              const TextRange& documentRange, const std::u16string& documentText,
                              const std::vector<uint32_t>& numbers, uint32_t flags, uint32_t annotatedStart) {
    std::u16string surface;
    getText(surface, first, last);
    std::u16string reading;
    if (first.isValid() && last.isValid()) {
        MorphemeIterator it = first;
        // Includes the reading of last, and stops early if the sentence ends before last is
        // reached.
        for (;;) {
            reading += (*it).reading();
            if (it == last || !it.nextInSentence(1)) break;
        }
    }
    VariationEntry* entry = newEntry();
    entry->start = documentRange.start;
    entry->length = documentRange.length;
    entry->surface = std::move(surface);
    entry->reading = std::move(reading);
    entry->flags = flags;
    entry->annotatedStart = annotatedStart;
    const size_t lineBreak = documentText.find_first_of(u"\r\n");
    if (lineBreak != std::u16string::npos) {
        // Widens the break to the blanks around it. In "ab", space, CR, LF, two spaces, "cd", the
        // break is found at 3, begin becomes 2 and end 7, so five characters are stored. Only the
        // first break is recorded.
        size_t begin = lineBreak;
        while (begin > 0 && isBlank(documentText[begin - 1])) --begin;
        size_t end = lineBreak + 1;
        while (end < documentText.size() &&
               (isBlank(documentText[end]) || documentText[end] == u'\r' || documentText[end] == u'\n')) {
            ++end;
        }
        entry->breakOffset = static_cast<uint32_t>(begin);
        entry->breakText = documentText.substr(begin, end - begin);
    }

    if (flags & Numbered) {
        // A replacement number needs an entry of KindReplace, while the plain numbers must keep
        // the original kind. One copy is made on first need and shared by all replacement numbers
        // of this element.
        VariationEntry* twin = nullptr;
        for (uint32_t n : numbers) {
            VariationBucket*& bucket = numberBuckets_[n & ~ReplaceNumber];
            if (!bucket) bucket = newBucket();
            if ((n & ReplaceNumber) == 0) {
                bucket->add(entry);
                continue;
            }
            if (!twin) {
                if ((entry->flags & KindMask) == KindReplace) {
                    twin = entry;
                } else {
                    twin = newEntry();
                    *twin = *entry;
                    twin->flags = (twin->flags & ~KindMask) | KindReplace;
                }
            }
            bucket->add(twin);
        }
    }

    const std::u16string key = normalizedKey(entry->surface);
    // Too little is left to compare spellings by. The entry stays reachable through its number
    // buckets, which were filled above.
    if (key.empty() || isSingleHalfKana(key)) return;
    VariationBucket*& bucket = keyBuckets_[key];
    if (!bucket) {
        bucket = newBucket();
        bucket->key = key;
    }
    bucket->add(entry);
}

void YureDetector::buildGroups(VariationGroupList& out) {
    out.clear();
    out.detector = this;
    // Must run before the variation test, which would otherwise take a word and its bracketed
    // reading for two forms.
    for (auto& [number, bucket] : numberBuckets_) removeAnnotations(*bucket);
    std::set<std::u16string> visited;
    GroupBuilder builder{out, keyBuckets_, visited};

    for (auto& [number, bucket] : numberBuckets_) {
        if (hasVariation(*bucket, optionFlags | NumberMode)) {
            builder.emit(*bucket, true, optionFlags | NumberMode);
            continue;
        }
        // The same number over words of different readings: each reading on its own.
        std::map<std::u16string, VariationBucket> byReading;
        // Finds differences that number mode ignores. お礼 and 御礼 are one form there, but both are
        // read オレイ and their plain surfaces differ, so they are reported here.
        for (VariationEntry* e : bucket->live()) byReading[e->reading].add(e);
        for (auto& [reading, part] : byReading) {
            if (hasVariation(part, optionFlags)) builder.emit(part, true, optionFlags);
        }
    }

    // A group whose occurrences all stand in another group goes into that one.
    for (size_t a = 0; a < out.groups.size(); ++a) {
        for (size_t b = a + 1; b < out.groups.size();) {
            const std::vector<uint32_t> sa = startsOf(*out.groups[a]);
            const std::vector<uint32_t> sb = startsOf(*out.groups[b]);
            if (containsAll(sa, sb)) {
                takeReplaceKinds(*out.groups[a], *out.groups[b]);
                out.groups.erase(out.groups.begin() + static_cast<std::ptrdiff_t>(b));
                continue;
            }
            if (containsAll(sb, sa)) {
                takeReplaceKinds(*out.groups[b], *out.groups[a]);
                out.groups.erase(out.groups.begin() + static_cast<std::ptrdiff_t>(a));
                // Erasing a moved the next group into its place, so that group is compared with
                // all behind it from the start.
                b = a + 1;
                if (a >= out.groups.size()) break;
                continue;
            }
            ++b;
        }
    }

    for (auto& [key, bucket] : keyBuckets_) {
        // Words without a number are compared only by key. This runs after the merging above, so
        // these groups stay separate.
        if ((bucket->flags() & Unnumbered) == 0) continue;
        VariationBucket part;
        for (VariationEntry* e : bucket->live()) {
            if (e->flags & Unnumbered) part.add(e);
        }
        if (hasVariation(part, optionFlags)) builder.emit(part, true, optionFlags);
    }

    static const std::map<std::u16string, VariationBucket*> kNoKeys;
    GroupBuilder plain{out, kNoKeys, visited};
    for (auto& [key, bucket] : keyBuckets_) {
        if (bucket->flags() & (Numbered | Unnumbered)) {
            for (VariationEntry* e : bucket->live()) {
                // Covered entries were handled by an earlier emit. They are gone from the key
                // bucket for good, so another run needs clear() and all elements added again.
                if (e->flags & Covered) bucket->remove(e);
            }
        }
        // Read again after the removals. What is left is reported only if it holds CategoryC
        // entries that have not already joined a group through this key.
        const uint32_t f = bucket->flags();
        if ((f & CategoryC) == 0) continue;
        if ((f & (Numbered | Unnumbered)) == 0 && visited.count(key)) continue;
        if (hasVariation(*bucket, optionFlags)) plain.emit(*bucket, false, optionFlags);
    }

    // Reading order; groups with equal keys keep the order they were reported in, so that every run gives
    // the same result.
    std::stable_sort(out.groups.begin(), out.groups.end(),
                     [](const VariationBucket* a, const VariationBucket* b) { return a->key < b->key; });
}

// The maps hold only pointers to buckets, and the buckets only pointers to entries, so all four
// are emptied together.
void YureDetector::clear() {
    numberBuckets_.clear();
    keyBuckets_.clear();
    entries_.clear();
    buckets_.clear();
}

// ---- VariationResultImpl ----

void VariationResultImpl::build(YureDetector& detector) {
    groups_.clear();
    detector.buildGroups(list_);
    for (VariationBucket* bucket : list_.groups) {
        VariationGroupImpl& group = groups_.emplace_back();
        for (const VariationEntry* e : bucket->live()) group.append(e);
    }
}

// ---- VariationElementCollector ----

void VariationElementCollector::onVariationElement(const VariationCandidate& c) {
    TextRange range = getRange(c.first, c.last);
    std::u16string text;
    // Without paragraphs the range stays as it is and the text stays empty, so addElement records
    // no line break.
    if (paragraphs_) {
        range = paragraphs_->convertRange(range);
        text = paragraphs_->getText(range);
    }
    uint32_t flags = c.flags;
    uint32_t annotatedStart = 0;
    if (c.annotated.isValid()) {
        TextRange annotated = getRange(c.annotated, c.annotated);
        // Needs the same conversion as the word's own range, because removeAnnotations compares
        // this start with the starts of other entries.
        if (paragraphs_) annotated = paragraphs_->convertRange(annotated);
        annotatedStart = annotated.start;
        flags |= HasAnnotated;
    }
    static const std::vector<uint32_t> kNone;
    detector_->addElement(c.first, c.last, range, text, c.numbers ? *c.numbers : kNone, flags, annotatedStart);
}

}  // namespace zmprf
