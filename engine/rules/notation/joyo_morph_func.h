// The common-use kanji rule's word check ("常用漢字"): words whose dictionary entry carries outside-list
// forms (substitute, mixed and bracket forms) are reported once as a word, with a message chosen by the kind
// of the problem (kanji or reading outside the list, irregular reading) and the forms as candidates.
#pragma once

#include <vector>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/rules/notation/kanji_support.h"

namespace zmprf {

class JoyoMorphFunc : public ProofFunctionImpl {
public:
    JoyoMorphFunc();
    explicit JoyoMorphFunc(const RosterEntry& entry);

    // Option "常用漢字": mode in bits 0-3 (0 off); the option "公用文表記" decides how a bracket form after 御
    // is written.
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

    // One collected form or candidate text: its text, the outside-list value of the part that gave it and
    // the kind of its record (4 substitute, 5 bracket, 6 mixed).
    struct KanjiCandidate {
        std::u16string text;
        uint32_t source = 0;
        uint32_t kind = 0;
    };

private:
    bool collectForms(const MorphemeIterator& w, counted_ptr<ProofElementImpl>& element);
    void addForms(const Morpheme& part, const MorphemeIterator& w);
    void chooseMessage(int id, const MorphemeIterator& w, ProofElementImpl& element);
    std::vector<KanjiCandidate> buildCandidateTexts(const MorphemeIterator& s, const MorphemeIterator& w,
                                                    const MorphemeIterator& e) const;
    void addCandidates(const std::vector<KanjiCandidate>& texts, uint32_t value, const MorphemeIterator& w,
                       ProofElementImpl& element) const;
    bool reportWord(const MorphemeIterator& s, const MorphemeIterator& w, const MorphemeIterator& e,
                    EventManager& events);
    bool reportPrefix(const MorphemeIterator& s, const MorphemeIterator& w, const MorphemeIterator& e,
                      EventManager& events);

    const TblInfoKanjiKijyun* table_ = nullptr;
    const TblInfoKyuujiSinji* oldForms_ = nullptr;
    uint32_t mode_ = 0;
    uint32_t official_ = 0;
    kanji::MessageTexts texts_[3];  // messages 4, 5, 6
    bool stop_ = false;
    std::vector<KanjiCandidate> forms_;
};

}  // namespace zmprf
