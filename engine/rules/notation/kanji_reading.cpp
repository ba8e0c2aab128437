#include "engine/rules/notation/kanji_reading.h"

#include <algorithm>
#include <utility>

namespace zmprf::kanji {

namespace {

constexpr std::size_t kAnyLongest = 6;  // the most kana a kanji without listed readings is taken to stand for

bool isKatakana(char16_t c) { return c >= u'ァ' && c <= u'ヶ'; }
bool isHiragana(char16_t c) { return c >= u'ぁ' && c <= u'ゖ'; }
bool isKana(char16_t c) { return isKatakana(c) || isHiragana(c) || c == u'ー'; }

char16_t hiragana(char16_t c) { return isKatakana(c) ? static_cast<char16_t>(c - 0x60) : c; }

std::u16string hiragana(std::u16string_view s) {
    std::u16string out;
    for (char16_t c : s) out.push_back(hiragana(c));
    return out;
}

// The voiced (and for the h row the half-voiced) forms of a first kana: か → が, は → ば ぱ.
std::vector<char16_t> voiced(char16_t c) {
    static constexpr std::u16string_view kRows = u"かきくけこさしすせそたちつてとはひふへほ";
    if (kRows.find(c) == std::u16string_view::npos) return {};
    if (std::u16string_view(u"はひふへほ").find(c) != std::u16string_view::npos) {
        return {static_cast<char16_t>(c + 1), static_cast<char16_t>(c + 2)};
    }
    return {static_cast<char16_t>(c + 1)};
}

// A reading as it may sound inside a word: voiced at its start where `voicing` allows (本棚 だな), its last
// つ ち く き cut to っ (学校 がっ, 一緒 いっ), or both.
std::vector<std::u16string> soundings(const std::u16string& reading, bool voicing) {
    std::vector<std::u16string> out = {reading};
    if (reading.empty()) return out;
    if (voicing) {
        for (char16_t v : voiced(reading.front())) out.push_back(v + reading.substr(1));
    }
    if (reading.size() >= 2 && std::u16string_view(u"つちくき").find(reading.back()) != std::u16string_view::npos) {
        const std::size_t n = out.size();
        for (std::size_t i = 0; i < n; ++i) out.push_back(out[i].substr(0, out[i].size() - 1) + u'っ');
    }
    return out;
}

struct Layout {
    std::u16string text;                          // the reading in hiragana
    std::vector<std::vector<std::u16string>> of;  // per character: the texts it may take; empty: any text
};

// Per character and position of the reading: whether the characters from there can take the rest of it.
std::vector<std::vector<char>> reachingTheEnd(const Layout& l) {
    const std::size_t n = l.of.size(), m = l.text.size();
    std::vector<std::vector<char>> ok(n + 1, std::vector<char>(m + 1, 0));
    ok[n][m] = 1;
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t p = 0; p <= m; ++p) {
            if (l.of[i].empty()) {
                for (std::size_t k = 1; k <= kAnyLongest && p + k <= m && !ok[i][p]; ++k) ok[i][p] = ok[i + 1][p + k];
                continue;
            }
            for (const std::u16string& t : l.of[i]) {
                if (l.text.compare(p, t.size(), t) == 0 && p + t.size() <= m && ok[i + 1][p + t.size()]) ok[i][p] = 1;
            }
        }
    }
    return ok;
}

// The parts the character at index takes in the ways that fit; each with the number of the reading it came from.
std::vector<std::pair<std::size_t, std::u16string>> partsAt(const Layout& l, std::size_t index,
                                                           const std::vector<std::size_t>& readingOf) {
    const std::size_t m = l.text.size();
    const auto toEnd = reachingTheEnd(l);
    // From the start: the positions the characters before index can reach.
    std::vector<char> at(m + 1, 0);
    at[0] = 1;
    for (std::size_t i = 0; i < index; ++i) {
        std::vector<char> next(m + 1, 0);
        for (std::size_t p = 0; p <= m; ++p) {
            if (!at[p]) continue;
            if (l.of[i].empty()) {
                for (std::size_t k = 1; k <= kAnyLongest && p + k <= m; ++k) next[p + k] = 1;
                continue;
            }
            for (const std::u16string& t : l.of[i]) {
                if (p + t.size() <= m && l.text.compare(p, t.size(), t) == 0) next[p + t.size()] = 1;
            }
        }
        at = std::move(next);
    }
    std::vector<std::pair<std::size_t, std::u16string>> parts;
    for (std::size_t p = 0; p <= m; ++p) {
        if (!at[p]) continue;
        if (l.of[index].empty()) {
            for (std::size_t k = 1; k <= kAnyLongest && p + k <= m; ++k) {
                if (toEnd[index + 1][p + k]) parts.push_back({0, l.text.substr(p, k)});
            }
            continue;
        }
        for (std::size_t r = 0; r < l.of[index].size(); ++r) {
            const std::u16string& t = l.of[index][r];
            if (p + t.size() <= m && l.text.compare(p, t.size(), t) == 0 && toEnd[index + 1][p + t.size()]) {
                parts.push_back({readingOf[r], t});
            }
        }
    }
    return parts;
}

}  // namespace

bool mayBeVoiced(char16_t kana) { return !voiced(hiragana(kana)).empty(); }

char16_t unvoiced(char16_t kana) {
    static constexpr std::u16string_view kRows = u"かきくけこさしすせそたちつてとはひふへほ";
    for (char16_t c : kRows) {
        for (char16_t v : voiced(c)) {
            if (v == kana) return c;
        }
    }
    return kana;
}

std::vector<std::u16string> readingPartsOf(const std::u16string& surface, const std::u16string& reading,
                                           std::size_t index, const KanjiReadings& readings, bool joined) {
    if (index >= surface.size() || reading.empty() ||
        !std::all_of(reading.begin(), reading.end(), [](char16_t c) { return isKana(c); })) {
        return {};
    }
    // One entry per character of the surface (a surrogate pair takes any text).
    Layout l;
    l.text = hiragana(reading);
    std::size_t at = 0;    // the character that holds index
    bool unknown = false;  // some kanji of the word has no listed readings
    std::vector<std::size_t> readingOf;
    // A reading marked with a leading "+" (a stem with okurigana, 申 もうし) is a part only inside a compound of
    // several kanji (申込 もうし|こみ): the kanji alone (語 read カタリ, 負 マケ) is another word written short.
    const bool compound = std::count_if(surface.begin(), surface.end(), [](char16_t c) { return !isKana(c); }) > 1;
    auto usable = [compound](std::vector<std::u16string> listed) {
        std::vector<std::u16string> out;
        for (std::u16string& r : listed) {
            if (r.empty() || r.front() != u'+') {
                out.push_back(std::move(r));
            } else if (compound) {
                out.push_back(r.substr(1));
            }
        }
        return out;
    };
    std::size_t tailEntry = 0;  // the entry of the last character that is no kana
    for (std::size_t u = 0; u < surface.size(); ++u) {
        const char16_t c = surface[u];
        if (u == index) at = l.of.size();
        if (!isKana(c)) tailEntry = l.of.size();
        if (c >= 0xD800 && c <= 0xDBFF && u + 1 < surface.size()) {
            ++u;
            l.of.emplace_back();
            unknown = true;
            continue;
        }
        std::vector<std::u16string> texts;
        if (isKana(c)) {
            texts.push_back(std::u16string(1, hiragana(c)));
        } else {
            std::vector<std::size_t> from;
            // The iteration mark repeats the kanji before it, voiced or not (我々 われわれ, 人々 ひとびと).
            const char16_t read = c == u'々' && u > 0 && !isKana(surface[u - 1]) ? surface[u - 1] : c;
            const std::vector<std::u16string> listed = usable(readings(read));
            if (listed.empty()) unknown = true;
            // A word's first kanji is voiced only where the word goes on from the one before it (宝 + 箱 バコ);
            // else a voiced reading is another word's (砂利 ジャリ: not シャ, 数珠 ジュズ: not シュ).
            const bool voicing = u > 0 || joined;
            for (std::size_t r = 0; r < listed.size(); ++r) {
                for (const std::u16string& s : soundings(hiragana(listed[r]), voicing)) {
                    if (s.empty() || std::find(texts.begin(), texts.end(), s) != texts.end()) continue;
                    texts.push_back(s);
                    from.push_back(r);
                }
            }
            if (u == index) readingOf = from;
        }
        l.of.push_back(std::move(texts));
    }
    std::vector<std::pair<std::size_t, std::u16string>> parts = l.of[at].empty() ? decltype(parts)() : partsAt(l, at, readingOf);
    if (parts.empty()) {
        // No listed reading fits (or none is listed): the one part the character can take beside the others,
        // when that part is a listed reading cut short by the okurigana after it (a word's own boundary of
        // its stem). A kanji followed by another kanji, or ending the word, is read with the whole word
        // (時計 とけい, 部屋 へや, 今年 ことし, 叔母 おば, 寄席 よせ: no part of the reading is 時's or 母's
        // alone), and a part that begins none of its readings is no reading of it (上手 じょうず: ず is none
        // of 手's).
        // The part of the kanji at entry k, followed by kana only, as a listed reading cut short by the okurigana
        // after it: the one part that fits and begins one of its readings (合 of 問合せ: あわ of あわせ), or none.
        const auto stemCut = [&l, &readingOf](std::size_t k) -> std::u16string {
            const std::vector<std::u16string> listed = l.of[k];
            l.of[k].clear();
            auto cut = partsAt(l, k, readingOf);
            l.of[k] = listed;
            std::vector<std::u16string> fitting;
            for (const auto& [r, text] : cut) {
                const bool begins = listed.empty() || std::any_of(listed.begin(), listed.end(), [&text = text](const std::u16string& x) {
                    return x.size() >= text.size() && x.compare(0, text.size(), text) == 0;
                });
                if (begins && std::find(fitting.begin(), fitting.end(), text) == fitting.end()) fitting.push_back(text);
            }
            return fitting.size() == 1 ? fitting.front() : std::u16string();
        };
        // The last kanji of the word, when only kana follow it.
        std::size_t tail = l.of.size();
        for (std::size_t u = surface.size(); u-- > 0;) {
            if (!isKana(surface[u])) {
                if (u + 1 < surface.size()) tail = tailEntry;
                break;
            }
        }
        bool onlyKanaAfter = true;
        for (std::size_t u = index + 1; u < surface.size(); ++u) onlyKanaAfter = onlyKanaAfter && isKana(surface[u]);
        if (onlyKanaAfter && (l.of[at].empty() || index + 1 < surface.size())) {
            const std::u16string part = stemCut(at);
            if (part.empty()) return {};
            parts = {{0, part}};
        } else if (tail < l.of.size() && !l.of[tail].empty() && !l.of[at].empty()) {
            // A kanji before the one the okurigana cuts (問 of 問合せ): laid beside that kanji's cut part.
            const std::u16string part = stemCut(tail);
            if (part.empty()) return {};
            const std::vector<std::u16string> listed = l.of[tail];
            l.of[tail] = {part};
            parts = partsAt(l, at, readingOf);
            l.of[tail] = listed;
            if (parts.empty()) return {};
        } else {
            return {};
        }
    }
    std::stable_sort(parts.begin(), parts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::u16string> out;
    for (const auto& [r, text] : parts) {
        if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
    }
    // A kanji without listed readings may take any part, so the parts of the others are guesses unless one
    // alone fits: beside it a stem may be left bare (引篭 ひ|きこもり or ひき|こもり) or swallowed.
    if (unknown && out.size() > 1) return {};
    return out;
}

}  // namespace zmprf::kanji
