// What the kanji and notation rules share: the engine binding, the kanji tables and the message rows of the
// system dictionary with their built-in twins, and the character tests of a character walk.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/core/morph_engine.h"
#include "engine/core/proof_function.h"
#include "engine/dicstore/info_tables.h"
#include "engine/text/iterator.h"

namespace zmprf::kanji {

inline constexpr char16_t kKanjiStandardTableName[] = u"漢字基準テーブル";
inline constexpr char16_t kOldFormTableName[] = u"新字体・旧字体テーブル";

// Binds the morphological engine of the command to the rule.
MorphEngine* bindMorphEngine(ProofFunctionImpl& rule, ProofCommand& command);

// The engine's table of that name and class; null when the engine lacks it, it has another class or it is
// empty (a dictionary built without the kanji sources).
const TblInfoKanjiKijyun* kanjiStandardTable(MorphEngine& engine);
const TblInfoKyuujiSinji* oldFormTable(MorphEngine& engine);
const TblInfoMessage* messageTable(MorphEngine& engine);

// The texts of a message id. Each part comes from the dictionary's message table when it holds that part,
// else from the built-in row of the same id (data/messages.tsv), so a table that lacks an id never leaves a
// finding without its texts.
struct MessageTexts {
    std::u16string title, text, detail;
};
MessageTexts messageTexts(const TblInfoMessage* table, uint32_t id);

// The code point at p (a surrogate pair as one).
uint32_t codePointAt(const char16_t* p, uint32_t length);
// Class 3 (kanji) or 5 (kanji numerals) of the character at the iterator.
bool isKanjiChar(const CharIterator& c);
// Whether every character of text is of one of the classes given.
bool allOfClasses(const std::u16string& text, std::initializer_list<int32_t> classes);

}  // namespace zmprf::kanji
