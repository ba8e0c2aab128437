/*
 * Finds the dictionary tables the notation rules work from and gives them small tests on
 * characters. The table getters share findTable(), which turns a failed lookup into null, so a
 * rule can switch itself off or use built-in texts instead of handling an exception. The character
 * helpers take UTF-16 text and count a surrogate pair as one character.
 */
#include "engine/rules/notation/kanji_support.h"

#include <algorithm>

#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/exception.h"

namespace zmprf::kanji {

namespace {

template <class Table>
const Table* findTable(MorphEngine& engine, const char16_t* name) {
    // Only zmprf's Exception is caught here; an exception of another type still reaches the
    // caller. A table of another class ends as null too, through the cast.
    try {
        return dynamic_cast<const Table*>(engine.getDictionaryTable(name));
    } catch (const Exception&) {
        return nullptr;
    }
}

}  // namespace

MorphEngine* bindMorphEngine(ProofFunctionImpl& rule, ProofCommand& command) {
    return bindDictionaryEngine<MorphEngine>(rule, command, kMorphEngineName, kMorphEngineHolderFunction,
                                             kMorphEngineTypeName);
}

const TblInfoKanjiKijyun* kanjiStandardTable(MorphEngine& engine) {
    const auto* table = findTable<TblInfoKanjiKijyun>(engine, kKanjiStandardTableName);
    return table != nullptr && !table->firstKanjiSet.empty() ? table : nullptr;
}

const TblInfoKyuujiSinji* oldFormTable(MorphEngine& engine) {
    const auto* table = findTable<TblInfoKyuujiSinji>(engine, kOldFormTableName);
    return table != nullptr && !table->sinjiMap.empty() ? table : nullptr;
}

const TblInfoMessage* messageTable(MorphEngine& engine) { return findTable<TblInfoMessage>(engine, kMessageTableName); }

MessageTexts messageTexts(const TblInfoMessage* table, uint32_t id) {
    MessageTexts texts;
    const BuiltinMessage* builtin = builtinMessage(id);
    // The getter writes into the same string that value refers to, so an empty text counts as
    // missing even when the table reports it found. Without a built-in row the part stays as it
    // is.
    auto pick = [&](bool found, std::u16string& value, const char16_t* fallback) {
        if ((!found || value.empty()) && fallback != nullptr) value = fallback;
    };
    pick(table != nullptr && table->getMessageTitle(id, texts.title), texts.title, builtin ? builtin->title : nullptr);
    pick(table != nullptr && table->getMessageText(id, texts.text), texts.text, builtin ? builtin->text : nullptr);
    pick(table != nullptr && table->getMessageDetail(id, texts.detail), texts.detail,
         builtin ? builtin->detail : nullptr);
    return texts;
}

uint32_t codePointAt(const char16_t* p, uint32_t length) {
    if (length == 0) return 0;
    // The pair D842 DFB7 gives 0x10000 + (0x42 << 10) + 0x3B7 = 0x20BB7. A lone surrogate, or one
    // cut off by length, is returned as its own unit value.
    if (p[0] >= 0xD800 && p[0] <= 0xDBFF && length > 1 && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
        return 0x10000 + ((static_cast<uint32_t>(p[0]) - 0xD800) << 10) + (p[1] - 0xDC00);
    }
    return p[0];
}

bool isKanjiChar(const CharIterator& c) {
    if (!c.isValid()) return false;
    const int32_t k = classifyCharAt(c.text());
    return k == charclass::kKanji || k == charclass::kKanjiNumeral;
}

// An empty text passes, since no character fails the test; callers that need content must check
// for it themselves.
bool allOfClasses(const std::u16string& text, std::initializer_list<int32_t> classes) {
    for (size_t i = 0; i < text.size();) {
        const int32_t k = classifyCharAt(text.c_str() + i);
        if (std::find(classes.begin(), classes.end(), k) == classes.end()) return false;
        i += (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
    }
    return true;
}

}  // namespace zmprf::kanji
