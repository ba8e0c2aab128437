/*
 * Reads bracketed definitions of abbreviations with a state machine that takes one morpheme at a
 * time and keeps its state between calls, since a definition may span phrases. checkMorphemes is
 * the entry: it counts sentences, marks known abbreviations that occur, looks for formal names and
 * then feeds the scanner. A completed definition goes into definitions_, with its "unused" finding
 * held back, and its formal name into formalNames_, which later calls search. notify must follow
 * the last call of a run, because only there are the held findings of unused definitions reported
 * and the shared state emptied.
 */
#include "engine/rules/grammar/abbreviation_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/pos_codes.h"
#include "engine/options/option_map.h"
#include "engine/text/construction.h"
#include "engine/text/morpheme.h"

namespace zmprf {

namespace {

// Opening and closing quotes are matched by index, so both strings must keep the same order and
// length.
constexpr char16_t kOpeningQuotes[] = u"〝“「﹁｢";
constexpr char16_t kClosingQuotes[] = u"〟”」﹂｣";

// The bracket pairs of a definition, opening then closing.
constexpr char16_t kBracketPairs[][2] = {{u'(', u')'}, {u'（', u'）'}, {u'︵', u'︶'}, {u'「', u'」'},
                                         {u'｢', u'｣'}, {u'﹁', u'﹂'}, {u'“', u'”'},   {u'〝', u'〟'}};

// Gives 0 for a character that opens no pair. Each character of kOpeningQuotes is also in
// kBracketPairs, so the scanner gets a real closing quote for any quote it finds; a quote added
// there needs its pair here.
char16_t closingBracketOf(char16_t c) {
    for (const auto& pair : kBracketPairs) {
        if (pair[0] == c) return pair[1];
    }
    return 0;
}

char16_t openingQuoteOf(char16_t closing) {
    for (int i = 0; kClosingQuotes[i] != 0; ++i) {
        if (kClosingQuotes[i] == closing) return kOpeningQuotes[i];
    }
    return 0;
}

// Takes the last opening quote of the word, so of two in a row the inner one starts the
// abbreviation. The result is -1 when there is none.
int lastOpeningQuoteIndex(const std::u16string& text) {
    const auto at = text.find_last_of(kOpeningQuotes);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

bool contains(const std::u16string& text, char16_t c) { return text.find(c) != std::u16string::npos; }

// A vertical bracket is also accepted inside a word coded as unknown kanji, because the code alone
// would not show it as a bracket there.
bool isOpeningBracketMorpheme(const MorphemeIterator& it) {
    const Morpheme& m = *it;
    return m.posCode() == pos::kOpeningBracket || (m.posCode() == pos::kUnknownKanji && contains(m.text(), u'︵'));
}

bool isClosingBracketMorpheme(const MorphemeIterator& it) {
    const Morpheme& m = *it;
    return m.posCode() == pos::kClosingBracket || (m.posCode() == pos::kUnknownKanji && contains(m.text(), u'︶'));
}

bool inRange(uint32_t code, uint32_t low, uint32_t high) { return code >= low && code <= high; }

// Function words that a formal name found by walking back does not start with.
bool isFunctionWordCode(uint32_t code) {
    return inRange(code, 215, 249) || inRange(code, 324, 471) || inRange(code, 493, 637) || inRange(code, 722, 765);
}

void trimLeadingBlanks(std::u16string& text) {
    std::size_t n = 0;
    while (n < text.size() && (text[n] == u'\u3000' || text[n] == u' ' || text[n] == u'\t')) ++n;
    text.erase(0, n);
}

}  // namespace

AbbreviationFunc::AbbreviationFunc() : AbbreviationFunc(rosterEntry("AbbreviationFunc")) {}

AbbreviationFunc::AbbreviationFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

AbbreviationFunc::~AbbreviationFunc() {
    definitions_.clear();
    formalNames_.clear();
}

void AbbreviationFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    // The value 0 switches the rule off. Bit 0x10 is read in registerDefinition, where it rules
    // out the name found right before the bracket.
    option_ = optionValue(options);
    setEnabled(option_ != 0);
    // A run that failed before its end left its definitions: a new run starts empty.
    definitions_.clear();
    formalNames_.clear();
    resetScanner();
    sentence_ = 0;
    paragraph_ = 0;
    lastSentence_ = nullptr;
    lastOffset_ = 0;
}

// Counts a sentence when the iterator stands on its first morpheme or when the sentence pointer or
// offset differs from the last call. Further calls within the same sentence change nothing.
void AbbreviationFunc::noteSentence(const MorphemeIterator& it) {
    const PhraseIterator& phrase = it.phraseIterator();
    const Construction* sentence = phrase.sentence();
    const uint32_t offset = sentence != nullptr ? sentence->offset() : 0;
    const bool atStart = phrase.index() == 0 && it.index() == 0;
    if (sentence_ != 0 && !atStart && sentence == lastSentence_ && offset == lastOffset_) return;
    ++sentence_;
    // Offsets grow within a paragraph, so an offset of 0 or a step back means a new one. Sentences
    // at 0, 20 and 0 belong to paragraphs 1, 1 and 2.
    if (paragraph_ == 0 || offset == 0 || offset < lastOffset_) ++paragraph_;
    lastSentence_ = sentence;
    lastOffset_ = offset;
}

AbbreviationFunc::Mark AbbreviationFunc::mark(const MorphemeIterator& it) const {
    Mark m;
    m.it = it;
    m.range = it.range();
    m.sentence = sentence_;
    m.paragraph = paragraph_;
    return m;
}

bool AbbreviationFunc::checkMorphemes(MorphemeIterator& morpheme, EventManager& events) {
    noteSentence(morpheme);
    if (morpheme.phraseIterator().index() == 0 && morpheme.index() == 0) {
        // At the start of a sentence the whole of it is searched for abbreviations defined
        // earlier. One defined in this sentence is not in the map yet; completeDefinition searches
        // the rest for it. A repeated definition in a later sentence thus counts as a use of the
        // first.
        markUsedAbbreviations(morpheme.phraseIterator(), morpheme.phraseIterator().range().position);
    }
    // This must run before scanDefinition, which moves `morpheme` forward. Both results are stored
    // first so that a formal name found here does not keep the scanner from running.
    const bool used = checkFormalNameUse(events, morpheme);
    const bool defined = scanDefinition(morpheme, events);
    return used || defined;
}

void AbbreviationFunc::markUsedAbbreviations(const PhraseIterator& phrase, uint32_t position) {
    if (definitions_.empty() || phrase.sentence() == nullptr) return;
    const std::u16string& sentence = phrase.sentence()->text();
    // `position` counts from the paragraph start and is turned into an index in the sentence:
    // position 52 in a sentence at offset 40 gives 12. The unsigned difference wraps when position
    // is smaller, so the next line must reject that case before it is used.
    const uint32_t from = position - phrase.sentence()->offset();
    if (position < phrase.sentence()->offset() || from > sentence.size()) return;
    const std::u16string_view rest = std::u16string_view(sentence).substr(from);
    for (auto& [abbreviation, definition] : definitions_) {
        if (definition.used) continue;
        // This is a plain substring search, so an abbreviation inside a longer word counts as used
        // too. Once set, the flag stays set for the run.
        if (abbreviation.empty() || rest.find(abbreviation) != std::u16string_view::npos) definition.used = true;
    }
}

// States: 0 looks for a bracket, 1 is inside it, 2 follows 以下, 3 follows 以下 with a comma, 4 is
// inside the quote, 5 waits for the closing bracket and 6 is complete. Returns true only when a
// definition was completed; otherwise the state waits for the next call.
bool AbbreviationFunc::scanDefinition(MorphemeIterator& it, EventManager& events) {
    while (it.isValid()) {
        // A copy, because state 1 moves `it` ahead while the boundary check below still needs the
        // morpheme that was examined.
        const MorphemeIterator m = it;
        const std::u16string surface = (*m).text();
        switch (state_) {
            case 0:
                if (isOpeningBracketMorpheme(m)) {
                    opening_ = mark(m);
                    state_ = 1;
                }
                break;
            case 1:
                if (isOpeningBracketMorpheme(m)) {
                    // A nested bracket takes the place of the outer one, so the definition begins
                    // at the innermost bracket before 以下.
                    opening_ = mark(m);
                } else if (surface == u"以下") {
                    // The formal name stands before the bracket, in this sentence: taken now, while the words
                    // before the bracket are at hand, since the definition may end in the next sentence.
                    findFormalNames();
                    const bool comma = m.at(1).elementCount() != 0 && m.at(1).posCode() == pos::kComma;
                    // The numbers are the lengths in characters of 以下、 and 以下. The word after them
                    // is then examined at once, because the forward step at the end of the loop
                    // passes over it.
                    it = seekMorpheme(it, comma ? 3 : 2);
                    state_ = comma ? 3 : 2;
                    if (it.nextInSentence(1)) {
                        const std::u16string next = (*it).text();
                        const int k = lastOpeningQuoteIndex(next);
                        if (k >= 0) {
                            closingQuote_ = closingBracketOf(next[static_cast<std::size_t>(k)]);
                            state_ = 4;
                            // The quote may close in the same morpheme: 「ＡＢＣ」 analysed as one word.
                            const auto close = next.find(closingQuote_, static_cast<std::size_t>(k) + 1);
                            if (close != std::u16string::npos) {
                                abbreviation_ = next.substr(static_cast<std::size_t>(k) + 1, close - k - 1);
                                state_ = 5;
                            } else {
                                abbreviation_ = next.substr(static_cast<std::size_t>(k) + 1);
                            }
                        } else if (comma) {
                            MorphemeIterator t = it;
                            bool found = false;
                            // With true the context is followed forward from the word, moving `t`
                            // to its end; findFormalNames passes false to go backward.
                            isAbbreviationContext(t, found, true);
                            if (found) {
                                getText(span_, it, t);
                                spanSaved_ = true;
                            }
                        }
                    }
                } else if (isClosingBracketMorpheme(m) || (*m).testClass(0, 0x40)) {
                    // A bracket that closes before 以下 is seen holds no definition, so the search
                    // starts again.
                    resetScanner();
                }
                break;
            case 2:
            case 3: {
                const int k = lastOpeningQuoteIndex(surface);
                if (k >= 0) {
                    closingQuote_ = closingBracketOf(surface[static_cast<std::size_t>(k)]);
                    state_ = 4;
                    const auto close = surface.find(closingQuote_, static_cast<std::size_t>(k) + 1);
                    if (close != std::u16string::npos) {
                        // For 「ＡＢＣ」 in one word, k is 0 and close is 4, so three characters from
                        // index 1 are taken.
                        abbreviation_ = surface.substr(static_cast<std::size_t>(k) + 1, close - k - 1);
                        state_ = 5;
                    } else {
                        abbreviation_ = surface.substr(static_cast<std::size_t>(k) + 1);
                    }
                } else if (isOpeningBracketMorpheme(m)) {
                    // The reset comes first because it also clears opening_, which is then set to
                    // the new bracket.
                    resetScanner();
                    opening_ = mark(m);
                    state_ = 1;
                } else if (isClosingBracketMorpheme(m)) {
                    // Without quotes, an abbreviation is accepted only after the comma, as in
                    // （以下、ＡＢＣ）, and only when a context was saved. A bracket after plain 以下 ends
                    // the attempt.
                    if (state_ == 3 && spanSaved_ && !span_.empty()) {
                        abbreviation_ = span_;
                        closing_ = mark(m);
                        state_ = 6;
                    } else {
                        resetScanner();
                    }
                } else if (state_ == 3 && !spanSaved_) {
                    // Only the first fitting context is saved; words after it do not replace it.
                    MorphemeIterator t = it;
                    bool found = false;
                    isAbbreviationContext(t, found, true);
                    if (found) {
                        getText(span_, it, t);
                        spanSaved_ = true;
                    }
                }
                break;
            }
            case 4: {
                // The quote is looked for before the bracket: a 」 that is coded as a closing
                // bracket would otherwise discard the definition instead of ending the
                // abbreviation.
                const auto close = surface.find(closingQuote_);
                if (close != std::u16string::npos) {
                    abbreviation_ += surface.substr(0, close);  // text of the word before the quote, if any
                    state_ = 5;
                } else if (isClosingBracketMorpheme(m)) {
                    resetScanner();
                } else {
                    abbreviation_ += surface;
                }
                break;
            }
            case 5:
                // Words between the quote and the bracket, such as という。, are passed over.
                if (isClosingBracketMorpheme(m)) {
                    closing_ = mark(m);
                    state_ = 6;
                }
                break;
            default:
                break;
        }
        // Leaves before the forward step, so the caller's iterator stays on the closing bracket.
        if (state_ == 6) return completeDefinition(it, events);
        if (state_ != 0) takeSentenceBoundary(m);
        it.forward(1);
    }
    return false;
}

// Runs after each morpheme while a definition is open. In the first phrase of a sentence blanks
// are let through and other words drop the definition. A closing bracket that completes it does
// not come here, so one that opens the next sentence still ends a definition begun before it.
void AbbreviationFunc::takeSentenceBoundary(const MorphemeIterator& m) {
    const PhraseIterator& phrase = m.phraseIterator();
    const bool space = (*m).posCode() == pos::kSpace;
    if (m.isLast() && phrase.isLast()) {
        if (phrase.index() == 0) {
            if (space) {
                continuation_ = true;
            } else {
                resetScanner();
            }
        }
        // The definition runs on into the next sentence: keep its text so far.
        if (opening_.sentence != 0 && opening_.paragraph == paragraph_) {
            std::u16string part;
            if (isLive(opening_)) {
                getText(part, opening_.it, m);
            } else {
                getText(part, phrase.firstMorpheme(), m);
            }
            pendingText_ += part;
        }
    }
    if (phrase.index() == 0) {
        if (space) {
            continuation_ = true;
        } else {
            resetScanner();
        }
    }
    if (continuation_) {
        if (space) {
            pendingText_ += (*m).text();
        } else {
            resetScanner();
        }
    }
}

bool AbbreviationFunc::completeDefinition(MorphemeIterator& it, EventManager& events) {
    // An empty abbreviation would match everywhere, and a saved range means nothing in another
    // paragraph, so both cases drop the definition.
    if (abbreviation_.empty() || opening_.sentence == 0 || opening_.paragraph != paragraph_) {
        resetScanner();
        return false;
    }
    // Must be looked up before registerDefinition adds the entry, or each definition would look
    // like a repeated one.
    const bool duplicate = definitions_.count(abbreviation_) != 0;
    counted_ptr<ProofElementImpl> finding = makeDefinitionFinding(events, duplicate, it);
    if (!duplicate) registerDefinition(abbreviation_, finding);
    // Uses count from the closing bracket on: the abbreviation inside the definition is none, even when the
    // analysis puts the whole definition into the bracket's phrase.
    markUsedAbbreviations(it.phraseIterator(), it.range().position);
    // Starting at the bracket leaves out the formal name in front of it, which belongs to the
    // definition. Uses later in the same phrase are still found.
    checkFormalNameUse(events, it);
    resetScanner();
    return true;
}

counted_ptr<ProofElementImpl> AbbreviationFunc::makeDefinitionFinding(EventManager& events, bool duplicate,
                                                                      const MorphemeIterator& closing) {
    counted_ptr<ProofElementImpl> element(createElement());
    element->reason = ruleMessage("AbbreviationFunc", duplicate ? "reason.redefined" : "reason.unused");
    element->detail = ruleMessage("AbbreviationFunc", duplicate ? "detail.redefined" : "detail.unused");
    if (isLive(opening_)) {
        element->setRange(opening_.it, closing);
    } else {
        // The definition began in an earlier sentence of this paragraph: its saved range, not its iterator.
        const ElementRange end = closing.range();
        // The length reaches from the opening bracket through the closing one: an opening at 30
        // and a closing at 52 of length 1 give 52 + 1 - 30 = 23.
        element->range = TextRange{opening_.range.position, end.position + end.length - opening_.range.position};
    }
    if (!pendingText_.empty()) element->text = pendingText_ + (*closing).text();
    // A repeated definition is certain and is reported now. Whether a new one stays unused is
    // known only at the end of the run, so its finding is returned for definitions_ to hold.
    if (duplicate) {
        events.notifyElement(element);
    } else {
        events.locateElement(element);
    }
    return element;
}

void AbbreviationFunc::findFormalNames() {
    nearName_.clear();
    walkedName_.clear();
    // Without a live opening bracket, or with no word before it, both names stay empty and the
    // definition registers no formal name.
    if (!isLive(opening_)) return;
    MorphemeIterator before = opening_.it;
    if (!before.prevInSentence(1)) return;
    nearName_ = quotedFormalName(before);
    MorphemeIterator from = before;
    if (nearName_.empty()) {
        // Only tried when no quoted name was found. It moves `from` back to the start of the words
        // before the bracket, and the wider walk then begins there.
        bool found = false;
        isAbbreviationContext(from, found, false);
        if (found) getText(nearName_, from, before);
    }
    walkedName_ = walkedFormalName(before, from);
}

// At most one formal name is stored for a definition, and it must be longer than the abbreviation:
// 株式会社ＡＢＣ has 7 characters against 3. The nearer name comes first. emplace keeps an existing
// entry, so a name already stored keeps its first abbreviation.
bool AbbreviationFunc::registerDefinition(const std::u16string& abbreviation,
                                          const counted_ptr<ProofElementImpl>& finding) {
    if (abbreviation.empty()) return false;
    definitions_.emplace(abbreviation, Definition{finding, false});
    if ((option_ & 0x10) == 0 && abbreviation.size() < nearName_.size()) {
        formalNames_.emplace(nearName_, abbreviation);
    } else if (abbreviation.size() < walkedName_.size()) {
        formalNames_.emplace(walkedName_, abbreviation);
    }
    return true;
}

std::u16string AbbreviationFunc::quotedFormalName(const MorphemeIterator& before) const {
    const std::u16string surface = (*before).text();
    if (surface.empty()) return {};
    const char16_t quote = openingQuoteOf(surface.back());
    if (quote == 0) return {};
    // The whole quotation in the one morpheme before the bracket.
    const auto inside = surface.rfind(quote, surface.size() - 1);
    // For 「株式会社」 the size is 6 and inside is 0, so 6 - 0 - 2 = 4 characters are taken from index
    // 1.
    if (inside != std::u16string::npos) return surface.substr(inside + 1, surface.size() - inside - 2);
    // The words back to the opening quote, which may share its morpheme with the start of the name (「株式会社),
    // as the closing quote may with its end (ＡＢＣ」).
    const std::u16string end = surface.substr(0, surface.size() - 1);
    MorphemeIterator last = before;
    if (!last.prevInSentence(1)) return {};
    for (MorphemeIterator c = last;;) {
        const std::u16string text = (*c).text();
        const auto at = text.rfind(quote);
        if (at != std::u16string::npos) {
            std::u16string name = text.substr(at + 1);
            // When the quote stands in an earlier word, the words after that one up to `last` are
            // added. 「株式会社, ＡＢＣ and 」 as three words give 株式会社ＡＢＣ.
            if (!(c == last)) {
                MorphemeIterator first = c;
                first.nextInSentence(1);
                std::u16string rest;
                getText(rest, first, last);
                name += rest;
            }
            return name + end;
        }
        // No opening quote in the sentence means no quoted name, and the caller falls back to the
        // context before the bracket.
        if (!c.prevInSentence(1)) return {};
    }
}

std::u16string AbbreviationFunc::walkedFormalName(const MorphemeIterator& before, const MorphemeIterator& from) const {
    // Back from the context found before the bracket to a stop: a blank, a comma not after such a context, or
    // a bracket. start is the first morpheme after the stop (the sentence's first when none stops the walk).
    MorphemeIterator start = from;
    MorphemeIterator c = from;
    bool stopped = false;
    while (c.prevInSentence(1)) {
        const uint32_t code = (*c).posCode();
        if (code == pos::kSpace || code == pos::kOpeningBracket || code == pos::kClosingBracket) {
            stopped = true;
            break;
        }
        if (code == pos::kComma) {
            // A separate iterator looks behind the comma, so that `c` still stands on the comma if
            // the walk stops here. When a context precedes the comma, the walk goes on from the
            // start of that context.
            MorphemeIterator g = c;
            if (!g.prevInSentence(1)) {
                stopped = true;
                break;
            }
            bool found = false;
            isAbbreviationContext(g, found, false);
            if (!found) {
                stopped = true;
                break;
            }
            c = g;
        }
        start = c;
    }
    if (stopped) {
        start = c;
        start.nextInSentence(1);
    }
    // Not past the word before the bracket: a conjunction (and its comma), then function words, are left out.
    if (!(start == before) && inRange((*start).posCode(), 81, 85)) {
        start.nextInSentence(1);
        if (!(start == before) && (*start).posCode() == pos::kComma) start.nextInSentence(1);
    }
    while (!(start == before) && isFunctionWordCode((*start).posCode())) start.nextInSentence(1);
    // The name starts after the last の, へ or は before the bracket.
    for (MorphemeIterator e = start; !(e == before);) {
        const Morpheme& m = *e;
        // Code 514 also needs the text は, since other words with that code do not split the name.
        if (m.posCode() == 493 || m.posCode() == 608 || (m.posCode() == 514 && m.text() == u"は")) {
            e.nextInSentence(1);
            if (!(e == before) && (*e).posCode() == pos::kComma) e.nextInSentence(1);
            // With nothing between the particle and the last word, `start` is left where it was.
            if (e == before) break;
            start = e;
        }
        if (!e.nextInSentence(1)) break;
    }
    std::u16string name;
    getText(name, start, before);
    trimLeadingBlanks(name);
    return name;
}

bool AbbreviationFunc::checkFormalNameUse(EventManager& events, const MorphemeIterator& it) {
    if (formalNames_.empty() || !it.isValid()) return false;
    MorphemeIterator last = it;
    // The loop runs until no word is left and the step back returns to the last one, so `rest`
    // reaches the end of the sentence. A name may therefore start in this phrase and end in a
    // later one.
    while (last.nextInSentence(1)) {}
    last.prevInSentence(1);
    std::u16string rest;
    getText(rest, it, last);
    // An occurrence counts here when it starts in the phrase being checked, from this morpheme on: every
    // phrase is checked once, so every occurrence is met once.
    MorphemeIterator phraseEnd = it;
    while (!phraseEnd.isLast()) phraseEnd.forward(1);
    std::u16string inPhrase;
    getText(inPhrase, it, phraseEnd);
    for (const auto& [name, abbreviation] : formalNames_) {
        const auto p = name.empty() ? std::u16string::npos : rest.find(name);
        if (p == std::u16string::npos || p >= inPhrase.size()) continue;
        MorphemeIterator begin = it;
        uint64_t sum = (*begin).text().size();
        while (sum <= p && begin.nextInSentence(1)) sum += (*begin).text().size();
        // With words of 2, 3 and 4 characters and p = 3, the sum stops at 5 in the second word,
        // and 2 characters lie before it. The end is then sought 3 - 2 plus the name's length from
        // that word.
        const std::size_t skipped = static_cast<std::size_t>(sum - (*begin).text().size());
        const MorphemeIterator end = seekMorpheme(begin, static_cast<uint32_t>(p - skipped + name.size()));
        if (!end.isValid()) continue;
        reportFormalNameUse(events, begin, end, abbreviation);
        // One call reports at most one use. Names are tried in map order, so a name that begins
        // another is tried before the longer one.
        return true;
    }
    return false;
}

void AbbreviationFunc::reportFormalNameUse(EventManager& events, const MorphemeIterator& begin,
                                           const MorphemeIterator& end, const std::u16string& abbreviation) {
    counted_ptr<ProofElementImpl> element(createElement());
    element->reason = ruleMessage("AbbreviationFunc", "reason.formal");
    element->detail = ruleMessage("AbbreviationFunc", "detail.formal");
    element->setRange(begin, end);
    addCandidateWord(CandidateWordImpl(abbreviation), element->candidates);
    // The key copies the element's text as it stands after setRange, so this line must stay below
    // that call.
    element->key.textKey = element->text;
    events.notifyElement(element);
}

// Ends a run. Definitions never marked as used are reported in the order of their abbreviations,
// and then everything is emptied so that the next run counts from 1 again.
void AbbreviationFunc::notify(EventManager& events) {
    for (auto& [abbreviation, definition] : definitions_) {
        if (!definition.used && definition.pending) events.notifyElement(definition.pending);
    }
    events.flush(0);
    definitions_.clear();
    formalNames_.clear();
    resetScanner();
    sentence_ = 0;
    paragraph_ = 0;
    lastSentence_ = nullptr;
    lastOffset_ = 0;
}

// Forgets the definition being read but keeps the registered ones and the sentence counters. The
// empty marks have sentence 0, which isLive rejects. The names found before the bracket go too, so
// registerDefinition has to run first.
void AbbreviationFunc::resetScanner() {
    state_ = 0;
    closingQuote_ = 0;
    continuation_ = false;
    abbreviation_.clear();
    pendingText_.clear();
    opening_ = Mark();
    closing_ = Mark();
    span_.clear();
    spanSaved_ = false;
    nearName_.clear();
    walkedName_.clear();
}

}  // namespace zmprf
