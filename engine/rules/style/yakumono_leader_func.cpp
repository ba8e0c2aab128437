/*
 * Reports runs of one leader or dash character whose length is odd, and offers the neighbouring
 * even lengths. checkChars looks the character up in kMarks, counts its repeats and moves the
 * cursor to the end of the run. Only then does it test the run against the families that configure
 * stored in mode_.
 */
#include "engine/rules/style/yakumono_leader_func.h"

#include <string>

#include "engine/core/rule_messages.h"
#include "engine/rules/style/char_finding.h"

namespace zmprf {

namespace {

// The marks: their family bit and the key of their texts.
struct LeaderMark {
    // The mark is compared as a single UTF-16 unit.
    char16_t c;
    std::uint32_t family;
    const char* key;
};

// Each key is appended to "reason." and "detail." to find the messages, so a new key needs both
// texts.
constexpr LeaderMark kMarks[] = {
    {u'‥', 1, "twodot"}, {u'…', 2, "threedot"}, {u'―', 4, "dash"},
    {u'—', 4, "dash"},   {u'〰', 8, "wave"},    {u'⌇', 8, "wave"},
};

const LeaderMark* markOf(char16_t c) {
    for (const LeaderMark& mark : kMarks) {
        if (mark.c == c) return &mark;
    }
    return nullptr;
}

}  // namespace

YakumonoLeaderFunc::YakumonoLeaderFunc() : YakumonoLeaderFunc(rosterEntry("YakumonoLeaderFunc")) {}

YakumonoLeaderFunc::YakumonoLeaderFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void YakumonoLeaderFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    mode_ = integerOptionOr(options, u"約物チェック（リーダ・ダッシュ）");
    setEnabled(mode_ != 0);
}

bool YakumonoLeaderFunc::checkChars(CharIterator& chars, EventManager& events) {
    const LeaderMark* mark = markOf(*chars.text());
    if (mark == nullptr) return false;
    const CharIterator start = chars;
    std::size_t count = 1;
    CharIterator last = chars;
    // forward is tested before the character is read, so the count also stops at the end of the
    // sentence.
    for (CharIterator it = chars; it.forward(1) && *it.text() == mark->c;) {
        ++count;
        last = it;
    }
    // The run is judged once: the walk continues after it.
    chars = last;
    // Tested after the cursor has moved, so runs of a family that is not chosen are passed over
    // whole too.
    if ((mode_ & mark->family) == 0 || count % 2 == 0) return false;
    CharFinding finding;
    finding.reason = ruleMessage("YakumonoLeaderFunc", std::string("reason.") + mark->key);
    finding.detail = ruleMessage("YakumonoLeaderFunc", std::string("detail.") + mark->key);
    // A run of three offers two or four marks. A single mark offers only two, since one fewer
    // would be an empty candidate.
    if (count > 1) finding.candidates.push_back(std::u16string(count - 1, mark->c));
    finding.candidates.push_back(std::u16string(count + 1, mark->c));
    return reportCharFinding(*this, events, start, last, finding);
}

}  // namespace zmprf
