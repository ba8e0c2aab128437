// Test support: builds analysed sentences (morphemes with codes, readings, word ids and add-info, grouped into
// finished phrases) from a compact notation, and dumps them back, so rule tests can describe the analysis of
// a sentence in one line.
//
// Notation: morphemes separated by spaces, phrases by " / ":
//   u"手紙:1 を:494 / 書:697[カ] い:831 た:400{0x1107} 。:668"
// surface:code, an optional [reading] and optional {word ids} (decimal or 0x hex, comma separated).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/dicstore/prf_add_info.h"
#include "engine/foundation/counted_ptr.h"
#include "engine/text/construction.h"
#include "engine/text/iterator.h"
#include "engine/text/morpheme.h"
#include "engine/text/phrase.h"

namespace zmprf::testsupport {

struct MorphemeFields {
    std::u16string surface;
    std::uint32_t code = 0;
    std::u16string reading = {};
    std::vector<std::uint32_t> wordIds = {};
};

// A morpheme as the analyser builds it: attribute with code, reading, word ids (also stored as kind-1 add-info),
// the classification words from the code, one part.
inline MorphemeImplPtr makeMorpheme(std::uint32_t start, const MorphemeFields& fields,
                                    std::initializer_list<const PrfAddInfoBase*> addInfo = {}) {
    MorphemeAttributePtr attribute(new MorphemeAttribute);
    attribute->posCode = fields.code;
    attribute->reading = fields.reading;
    if (!fields.wordIds.empty()) {
        AddInfoTangoID ids;
        ids.setNumbers(fields.wordIds);
        attribute->addInfo.setRawAddInfo(ids);
    }
    for (const PrfAddInfoBase* record : addInfo) attribute->addInfo.setRawAddInfo(*record);
    attribute->addInfo.getAddInfo(attribute->wordIds, 0);
    attribute->updateFeatureMask();
    MorphemeImplPtr morpheme(new MorphemeImpl);
    morpheme->set(start, fields.surface);
    morpheme->appendPart(attribute);
    return morpheme;
}

// Parses one morpheme token "surface:code[reading]{ids}".
inline MorphemeFields parseMorpheme(const std::u16string& token) {
    MorphemeFields fields;
    const std::size_t colon = token.rfind(u':');
    if (colon == std::u16string::npos || colon == 0) throw std::invalid_argument("morpheme token without surface:code");
    fields.surface = token.substr(0, colon);
    std::size_t i = colon + 1;
    while (i < token.size() && token[i] >= u'0' && token[i] <= u'9')
        fields.code = fields.code * 10 + (token[i++] - u'0');
    if (i < token.size() && token[i] == u'[') {
        const std::size_t close = token.find(u']', i);
        fields.reading = token.substr(i + 1, close - i - 1);
        i = close + 1;
    }
    if (i < token.size() && token[i] == u'{') {
        const std::size_t close = token.find(u'}', i);
        std::string ids(token.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        token.begin() + static_cast<std::ptrdiff_t>(close));
        std::size_t pos = 0;
        while (pos < ids.size()) {
            std::size_t used = 0;
            fields.wordIds.push_back(static_cast<std::uint32_t>(std::stoul(ids.substr(pos), &used, 0)));
            pos += used + 1;
        }
        i = close + 1;
    }
    if (i != token.size()) throw std::invalid_argument("unexpected text after a morpheme token");
    return fields;
}

// A sentence under construction: phrases of morphemes with consecutive offsets.
class SentenceBuilder {
public:
    SentenceBuilder() = default;
    explicit SentenceBuilder(const std::u16string& notation) { parse(notation); }

    // Starts a new phrase.
    SentenceBuilder& phrase() {
        groups_.emplace_back();
        return *this;
    }
    // Appends a morpheme to the current phrase (a first phrase is started when there is none).
    SentenceBuilder& add(const MorphemeFields& fields, std::initializer_list<const PrfAddInfoBase*> addInfo = {}) {
        if (groups_.empty()) phrase();
        MorphemeImplPtr m = makeMorpheme(static_cast<std::uint32_t>(text_.size()), fields, addInfo);
        // As the analyser does, a five-step ending without a row of its own (the sound-change endings) takes
        // the row of the stem before it.
        if (!morphemes_.empty()) {
            const MorphemeAttributePtr& attribute = m->part(0).attribute();
            const MorphemeImpl& before = *morphemes_.back();
            if ((attribute->base & 0x1000) != 0 && attribute->conjugationType == 0x8000 &&
                attribute->conjugationRow == 0 && (before.conjugationType() & 0x8000) != 0) {
                attribute->conjugationRow = before.conjugationRow();
            }
        }
        text_ += fields.surface;
        morphemes_.push_back(m);
        groups_.back().push_back(m);
        return *this;
    }
    SentenceBuilder& add(const std::u16string& surface, std::uint32_t code, const std::u16string& reading = {},
                         std::vector<std::uint32_t> wordIds = {}) {
        return add(MorphemeFields{surface, code, reading, std::move(wordIds)});
    }
    // Parses the notation above, appending its phrases.
    SentenceBuilder& parse(const std::u16string& notation) {
        phrase();
        std::size_t pos = 0;
        while (pos < notation.size()) {
            std::size_t end = notation.find(u' ', pos);
            if (end == std::u16string::npos) end = notation.size();
            const std::u16string token = notation.substr(pos, end - pos);
            if (token == u"/") {
                phrase();
            } else if (!token.empty()) {
                add(parseMorpheme(token));
            }
            pos = end + 1;
        }
        return *this;
    }

    const std::u16string& text() const { return text_; }
    // The morphemes in sentence order (before finishing inserts empty ones).
    const std::vector<MorphemeImplPtr>& morphemes() const { return morphemes_; }

    // Finishes every phrase and returns the sequence.
    PhraseSequencePtr phrases() const {
        PhraseSequencePtr sequence(new PhraseSequence);
        for (const auto& group : groups_) {
            PhraseImplPtr phrase(new PhraseImpl);
            for (const MorphemeImplPtr& m : group) phrase->appendMorpheme(m);
            phrase->finalize();
            sequence->append(phrase);
        }
        return sequence;
    }

    // The sentence at `offset` in its paragraph, with its morpheme and finished phrase sequences.
    counted_ptr<ConstructionImpl> build(std::uint32_t offset = 0) const {
        counted_ptr<ConstructionImpl> sentence(new ConstructionImpl(offset, text_));
        MorphemeSequencePtr morphemes(new MorphemeSequence);
        for (const MorphemeImplPtr& m : morphemes_) morphemes->append(m);
        sentence->setMorphemes(morphemes);
        sentence->setPhrases(phrases());
        return sentence;
    }

private:
    std::u16string text_;
    std::vector<MorphemeImplPtr> morphemes_;
    std::vector<std::vector<MorphemeImplPtr>> groups_;
};

// "surface:code" of every morpheme of a phrase, separated by spaces; an empty surface shows as "∅".
inline std::u16string dumpPhrase(const Phrase& phrase) {
    std::u16string out;
    for (std::uint32_t i = 0; i < phrase.morphemeCount(); ++i) {
        const Morpheme& m = phrase.morphemeAt(i);
        if (i != 0) out += u' ';
        out += m.text().empty() ? u"∅" : m.text();
        out += u':';
        for (char c : std::to_string(m.posCode())) out += static_cast<char16_t>(c);
    }
    return out;
}

}  // namespace zmprf::testsupport
