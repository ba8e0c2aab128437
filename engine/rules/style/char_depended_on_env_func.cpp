/*
 * Reports a single kanji when it stands in one of two fixed lists and the option asks for that
 * list. configure stores the option in mode_, which checkChars tests against the bits from
 * selectionOf. The finding carries a reason and a detail but no candidates, and goes out through
 * reportCharFinding.
 */
#include "engine/rules/style/char_depended_on_env_func.h"

#include <string_view>

#include "engine/core/rule_messages.h"
#include "engine/rules/style/char_finding.h"

namespace zmprf {

namespace {

// Kanji whose example glyph changed in JIS X 0213:2004 (and with font versions).
constexpr std::u16string_view kStandardChanged =
    u"倦僅儲冤卿厩叛哨喩嘲噂噌囀堵屑屠巷庖廟徽恢愈扁捗捲揃摺撰擢晦杓楢榊榔槌樋樽櫛歎汲淫溢溺漣瀕瀞瀦灘灼煉煎煽牙猷"
    u"甑疼瞥祁祇禰秤穿笈筵箭箸篇篝簾籾翫翰腿芦茨葛蓬蔑蔽薩薯藷蛸蝕襖訝註詮諺謎謬豹賭辻辿迂迄迦逗這逢逼遁遜遡鄭酋錆"
    u"鎚鑓鞄鞘飴餅餌饗騙鯖鰯鱒鴉鵠";
// Kanji whose glyph changed with font versions only.
constexpr std::u16string_view kFontChanged =
    u"兎叉叟咬喰娩屢廻徘挺挽斧杖梗棘楯橙灸爺牌牽狡甕甦祟稗竈粂腱膏艘芒虔蜃蟹蠅訊誹釜鍵隙靄靱鞭餐駁鮫";

}  // namespace

CharDependedOnEnvFunc::CharDependedOnEnvFunc() : CharDependedOnEnvFunc(rosterEntry("CharDependedOnEnvFunc")) {}

CharDependedOnEnvFunc::CharDependedOnEnvFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

std::uint32_t CharDependedOnEnvFunc::selectionOf(char16_t c) {
    // The standard list comes first: its kanji get 3 (bits 0 and 1), those of the font list bit 0
    // alone.
    if (kStandardChanged.find(c) != std::u16string_view::npos) return 3;
    if (kFontChanged.find(c) != std::u16string_view::npos) return 1;
    return 0;
}

void CharDependedOnEnvFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    mode_ = integerOptionOr(options, u"環境依存文字");
    setEnabled(mode_ != 0);
}

bool CharDependedOnEnvFunc::checkChars(CharIterator& chars, EventManager& events) {
    const std::uint32_t selection = selectionOf(*chars.text());
    // mode_ is compared as a whole number, not as a mask: 倦 has selection 3 and is reported in
    // modes 1 and 2, 兎 has 1 and is reported in mode 1.
    const bool selected = (mode_ == 1 && (selection & 1) != 0) || (mode_ == 2 && (selection & 2) != 0);
    if (!selected) return false;
    CharFinding finding;
    finding.reason = ruleMessage("CharDependedOnEnvFunc", "reason");
    finding.detail = ruleMessage("CharDependedOnEnvFunc", "detail");
    return reportCharFinding(*this, events, chars, chars, finding);
}

}  // namespace zmprf
