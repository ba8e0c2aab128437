#include "engine/rules/notation/kyuujitai_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/text/iterator.h"

namespace zmprf {

namespace {
constexpr char16_t kOption[] = u"旧字体";
}  // namespace

KyuujitaiFunc::KyuujitaiFunc() : KyuujitaiFunc(rosterEntry("KyuujitaiFunc")) {}
KyuujitaiFunc::KyuujitaiFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void KyuujitaiFunc::configure(ProofCommand& command, const OptionMap& options) {
    table_ = nullptr;
    const uint32_t option = integerOptionOr(options, kOption, 0);
    if ((option & 15) == 0) {
        setEnabled(false);
        return;
    }
    skipMarked_ = ((option >> 8) & 1) != 0;
    MorphEngine* engine = kanji::bindMorphEngine(*this, command);
    const kanji::MessageTexts texts = kanji::messageTexts(kanji::messageTable(*engine), 10);
    reason_ = texts.text;
    detail_ = texts.detail;
    table_ = kanji::oldFormTable(*engine);
    setEnabled(true);
}

void KyuujitaiFunc::release() {
    releaseMorphEngine();
    table_ = nullptr;
}

bool KyuujitaiFunc::acceptMorpheme(MorphemeIterator& it) { return !skipMarked_ || !(*it).testClass(1, 0x1000); }

bool KyuujitaiFunc::checkChars(CharIterator& chars, EventManager& events) {
    if (table_ == nullptr || !kanji::isKanjiChar(chars)) return false;
    char16_t replacement = 0;
    if (chars.charLength() != 1 || !table_->getSinji(chars.text()[0], replacement)) return false;
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(chars, chars);
    element->reason = reason_;
    element->detail = detail_;
    addCandidateWord(CandidateWordImpl(std::u16string(1, replacement)), element->candidates);
    element->key.textKey = element->text;
    events.notifyElement(element);
    return !element->rejected;
}

}  // namespace zmprf
