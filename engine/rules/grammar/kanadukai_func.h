// The kana-usage rule: words whose kana spelling departs from modern kana usage, as the system dictionary
// marks them (こんにちわ → こんにちは, いづれ → いずれ).
#pragma once

#include "engine/core/rule_roster.h"

#include "engine/core/system_replace_func.h"

namespace zmprf {

class KanadukaiFunc : public SystemReplaceFunc {
public:
    // The rule of its roster row; the other constructor takes the row it is made from.
    KanadukaiFunc();
    explicit KanadukaiFunc(const RosterEntry& entry);

    // 〜ずらい after a verb first (see checkZurai), then the dictionary's words, then a misspelt form the
    // analyser cut apart across its own words (see checkSplitForm).
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;
    // A content word (with the content-word test), or a morpheme with Base 0x2000 (without it).
    bool isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) override;
    // Message 67.
    const SystemReplaceMessages& defaultMessages() const override;

private:
    // 〜ずらい written for 〜づらい (読みずらい, 見ずらい, しずらくて, 分かりずらかった): the suffix is 辛い, so
    // modern kana usage writes づ. The analyser has no word ずらい and cuts it apart (読み / ずら / い,
    // 見 / ず / らい, 分かり / ずらかっ / た), so it is read off the text of the morphemes after a verb.
    bool checkZurai(MorphemeIterator& morpheme, EventManager& events);
    // A misspelt form of the dictionary (近ずけ, 勇気ずけ, ゆうきずけ) that ends or starts inside one of the
    // analyser's morphemes, so that the dictionary's word cannot stand as a morpheme of its own (勇気 / ず /
    // けら / れ for 勇気ずけられ): at a morpheme holding ず or じ, the text from it or from one of the two
    // morphemes before it is looked up in the dictionary, growing a letter at a time over the next
    // morphemes; the longest notation with a kana-usage record is reported over the morphemes it touches,
    // its correction followed by the rest of the last morpheme.
    bool checkSplitForm(MorphemeIterator& morpheme, EventManager& events);
};

}  // namespace zmprf
