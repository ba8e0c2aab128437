// The base of the rule functions that report words for which the system dictionaries hold replacement data
// (misused compounds and loanwords, kana usage, difficult words, trade marks, handbook notations). A word
// of this kind carries a system-replacement record whose items each name a message and list candidates.
// The base loads the rule's messages from the dictionary's message table, recognises the word in the
// sentence (an honorific prefix before it, kana endings after it), and turns every item into one finding
// whose candidates are inflected like the word in the text. A subclass supplies its identity, its test of
// the morphemes it looks at and its default messages.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/dicstore/info_tables.h"
#include "engine/dicstore/replace_data.h"
#include "engine/text/iterator.h"

namespace zmprf {

class MorphEngine;

struct SystemReplaceMessage {
    std::u16string reason;  // the finding's reason
    std::u16string detail;  // lines separated by line feeds
    std::u16string title;   // the finding's category, the name part of its ignore key
    bool operator==(const SystemReplaceMessage&) const = default;
};

using SystemReplaceMessages = std::map<uint32_t, SystemReplaceMessage>;
// The built-in rows of these message ids (data/messages.tsv); std::out_of_range for an id it lacks.
SystemReplaceMessages builtinMessages(std::initializer_list<uint32_t> ids);

class SystemReplaceFunc : public ProofFunctionImpl {
public:
    // A morpheme-level rule that needs morphological analysis. acceptUnanalysed: a candidate that cannot be
    // inflected like the word is still offered, in the finding's further candidates.
    SystemReplaceFunc(uint16_t functionId, const std::u16string& name, bool acceptUnanalysed);

    // Reads the integer option named like the rule; when it is not 0, binds the command's morphological
    // engine and loads the messages. Enabled exactly when the option is not 0.
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override { releaseMorphEngine(); }
    // Recognises the word at the iterator and reports one finding per replacement item; the iterator is
    // left on the word's last morpheme (or where it started when nothing was found).
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

    // Whether the check may start at this morpheme; contentTest (preset true) says whether the content-word
    // test applies.
    virtual bool isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) = 0;
    // The messages used where the dictionary has none.
    virtual const SystemReplaceMessages& defaultMessages() const = 0;
    // One finding per item over prefix start a to word end c; candidates combine each prefix word with each
    // inflected variant of each notation. True when a reported finding was kept.
    virtual bool buildCandidates(EventManager& events, const MorphemeIterator& a, const MorphemeIterator& b,
                                 const MorphemeIterator& c, const std::vector<std::u16string>& prefixWords,
                                 const std::vector<SystemReplaceData>& items);

    // The messages of the rule's display name from the bound engine's message table; the defaults stand in
    // for a missing engine, table or name, and for an identifier with a missing text.
    void loadMessageTable();
    // The morpheme's replacement items whose message is loaded, in the record's order; true when any.
    bool collectSystemReplaceData(const MorphemeIterator& morpheme, std::vector<SystemReplaceData>& out) const;

    const SystemReplaceMessages& messages() const { return messages_; }
    bool acceptsUnanalysed() const { return acceptUnanalysed_; }

protected:
    // configure with the option's value already read (rules whose option key is not their display name).
    void configureWithValue(ProofCommand& command, uint32_t value);
    // The query interface of the bound morphological engine, or null.
    MorphEngine* morphQuery() const;
    // matchContentWord at the morpheme, for a target test that asks it: checkMorphemes, which asks the same
    // of the same morpheme right after the test, takes the answer kept here.
    bool matchContentWordOnce(const MorphemeIterator& morpheme);

private:
    bool contentWordKnown_ = false;  // set by matchContentWordOnce during one target test
    bool contentWordFound_ = false;
    MorphemeIterator contentWordEnd_;
    bool acceptUnanalysed_;
    SystemReplaceMessages messages_;
};

// The target test of the rules that look at content words only: contentTest is set, and the morpheme's
// part-of-speech code must be a content-word code.
bool isContentWordTarget(const MorphemeIterator& morpheme, bool& contentTest);

}  // namespace zmprf
