/*
 * Loads a tab-separated rule source, hands out its rules one by one and turns the matches of the
 * current rule into findings. RegexFunc::configure opens the source; after that nextRule must
 * return true before each new rule is run through checkSentence, and release closes the source.
 * The lines, the position, the current rule and the time spent live in one Impl shared by these
 * steps. A malformed rule line is passed over, while an unusable source raises an exception.
 */
#include "engine/core/regex_rules.h"

#include <algorithm>
#include <chrono>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/foundation/dual_string.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/log.h"
#include "engine/foundation/path_utils.h"
#include "engine/foundation/result_codes.h"
#include "engine/foundation/string_tokenizer.h"
#include "engine/foundation/text_file_reader.h"
#include "platform/codec.h"
#include "platform/fs.h"

namespace zmprf {

namespace {

constexpr char kOpenFunction[] = "zmprf::RegexRuleManager::Impl::open";
constexpr char16_t kSourceKey[] = u"正規表現ルールソース";
constexpr char16_t kDefaultReason[] = u"正規表現ルールによる指摘があります";
constexpr char16_t kDefaultDetail[] = u"指摘内容を確認した上で、必要なら訂正してください。";

[[noreturn]] void fail(int code) { throw FilePathException(kOpenFunction, code, u"", kSourceKey); }

void logWarning(std::u16string_view text) { Logger::instance().warning(0, kLogMaskEngine) << text << endLine; }

// The level field read as a wide input stream reads an int: leading white space skipped, an optional sign,
// digits up to the first other character; nothing read gives 0.
int64_t readLevel(const std::u16string& field) {
    size_t i = 0;
    while (i < field.size() && (field[i] == u' ' || field[i] == u'\t' || field[i] == u'\n' || field[i] == u'\r' ||
                                field[i] == u'\v' || field[i] == u'\f')) {
        ++i;
    }
    bool negative = false;
    // A sign with no digit after it still ends as 0, and "-2" gives -2; parseRule rejects both.
    if (i < field.size() && (field[i] == u'+' || field[i] == u'-')) negative = field[i++] == u'-';
    int64_t value = 0;
    bool any = false;
    // The bound on value prevents overflow on long digit runs: "12345678" stops at 1234567, which
    // is still far outside the accepted levels.
    while (i < field.size() && field[i] >= u'0' && field[i] <= u'9' && value < 1000000) {
        value = value * 10 + (field[i] - u'0');
        any = true;
        ++i;
    }
    if (!any) return 0;
    return negative ? -value : value;
}

}  // namespace

struct RegexRuleManager::Impl {
    bool opened = false;
    std::vector<std::u16string> lines;
    size_t current = 0;
    RegexRule rule;
    std::chrono::steady_clock::duration spent{};  // matching time of this source's rules since it was opened

    // Leaves rule and spent as they were; open resets spent, and nextRule refills rule.
    void close() {
        opened = false;
        lines.clear();
        current = 0;
    }
};

RegexRuleManager::RegexRuleManager() : impl_(new Impl) {}

bool RegexRuleManager::isOpen() const { return impl_->opened; }
const RegexRule& RegexRuleManager::currentRule() const { return impl_->rule; }

std::u16string RegexRuleManager::trimmed(const std::u16string& line) {
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == u' ' || line[end - 1] == u'\u3000')) --end;
    return line.substr(0, end);
}

bool RegexRuleManager::open(const std::u16string& path) {
    Impl& impl = *impl_;
    // Closing first means that a failed open leaves no lines of the former source behind.
    impl.close();
    if (path.empty()) fail(kResultInvalidFileName);
    if (const PathCheck check = checkFilePath(path, true); check != kPathUsable) fail(toFilePathErrorCode(check));
    ferro::platform::FileStamp stamp;
    // The size is checked before reading, so an oversized file is never loaded. A failed stat is
    // not an error here; the reader below then decides.
    if (ferro::platform::statFile(ferro::platform::toUtf8(path), stamp) && stamp.size > kMaxRegexSourceBytes) {
        logWarning(u"正規表現ルールソースが大きすぎます: " + path);
        fail(kResultWrongFormat);
    }
    UnicodeTextReader reader;
    std::vector<std::u16string> lines;
    if (!reader.readLines(DualString(path), lines)) {
        // fail never returns, so no case runs into the next one and the code below is reached only
        // after a successful read.
        switch (reader.errorCode()) {
            case kTextReaderBadPath:
            case kTextReaderCannotOpen:
                fail(lastErrorToResultCode());
            case kTextReaderUnknownEncoding:
                fail(kResultWrongFormat);
            case kTextReaderOutOfMemory:
                fail(kResultOutOfMemory);
            case kTextReaderCannotRead:
                fail(kResultReadWriteFailed);
            default:
                fail(kResultUnexpectedError);
        }
    }
    if (lines.empty()) fail(kResultWrongFormat);
    if (trimmed(lines.front()) != kRegexSourceHeader) {
        impl.close();
        fail(kResultWrongFormat);
    }
    // The extra one is the header: 5001 lines are kept, and comment and blank lines use up the
    // limit too.
    if (lines.size() > kMaxRegexSourceLines + 1) {
        logWarning(u"正規表現ルールソースの行数が上限を超えたため、以降の行を読みません: " + path);
        lines.resize(kMaxRegexSourceLines + 1);
    }
    impl.lines = std::move(lines);
    // Position 0 is the header, so no rule of this source is current until nextRule has returned
    // true.
    impl.current = 0;
    impl.spent = {};
    impl.opened = true;
    return true;
}

// The rule is changed in place and a rejected line can leave it half filled, so its contents count
// only after true is returned.
bool RegexRuleManager::parseRule(const std::u16string& line, RegexRule& rule) {
    rule.level = 1;
    rule.reason.clear();
    rule.detail.clear();
    rule.comment.clear();
    rule.candidates.clear();
    StringTokenizer fields(line, u"\t");
    std::vector<std::u16string> f;
    while (fields.hasMoreTokens() && f.size() < 16) f.push_back(fields.nextToken());
    if (f.empty()) return false;
    if (!f[0].empty()) {
        const int64_t level = readLevel(f[0]);
        if (level < 1 || level > 3) return false;
        rule.level = static_cast<uint32_t>(level);
    }
    if (f.size() < 2) return false;
    ferro::platform::RegexOptions options = ferro::platform::RegexOptions::dotExcludesNewline;
    if (f.size() >= 3) {
        // An empty third field ignores case just as "しない" does, but a line that ends before this
        // field skips the block and stays case-sensitive.
        if (f[2].empty() || f[2] == u"しない") {
            options = options | ferro::platform::RegexOptions::icase;
        } else if (f[2] != u"する") {
            return false;
        }
    }
    // Compiled into a local first, so a bad pattern does not replace the regex already in rule.
    ferro::platform::Regex regex(f[1], options);
    if (!regex.valid()) return false;
    rule.regex = std::move(regex);
    if (f.size() > 3) rule.reason = f[3];
    if (f.size() > 4) rule.comment = f[4];
    if (f.size() > 5) rule.detail = f[5];
    // Templates sit at 6, 8, 10 and so on, each followed by its comment. With nine fields, f[6]
    // pairs with f[7], and f[8] gets no comment. One empty template rejects the whole line.
    for (size_t i = 6; i < f.size() && rule.candidates.size() < 5; i += 2) {
        if (f[i].empty()) return false;
        RegexCandidate candidate;
        candidate.format = f[i];
        if (i + 1 < f.size()) candidate.comment = f[i + 1];
        rule.candidates.push_back(std::move(candidate));
    }
    return true;
}

bool RegexRuleManager::nextRule() {
    Impl& impl = *impl_;
    if (!impl.opened) return false;
    for (;;) {
        // Advancing before reading is what skips the header on the first call.
        ++impl.current;
        if (impl.current >= impl.lines.size()) {
            // Closing clears the lines, so progress then gives 1.0 and further calls return false.
            impl.close();
            return false;
        }
        const std::u16string& line = impl.lines[impl.current];
        if (line.size() >= 2 && line[0] == u'!' && line[1] == u'!') continue;
        // Tabs are not trimmed, so empty trailing fields survive, and a line of tabs alone still
        // goes to parseRule.
        const std::u16string text = trimmed(line);
        if (text.empty()) continue;
        if (parseRule(text, impl.rule)) return true;
    }
}

bool RegexRuleManager::evaluate(const std::u16string& text, ProofFunctionImpl& function, EventManager& events) {
    using Clock = std::chrono::steady_clock;
    const RegexRule& rule = impl_->rule;
    // Checked only before a rule starts: with 9900 ms spent the rule still runs, and may carry the
    // sum past the limit.
    if (impl_->spent >= std::chrono::milliseconds(kRegexRunBudgetMs)) {
        logWarning(u"正規表現ルールの照合時間が上限を超えたため、このルールを省きました: " + rule.regex.pattern());
        return false;
    }
    const Clock::time_point started = Clock::now();
    bool overTime = false;
    std::vector<std::u16string> formats;
    // Same order as the candidates, so expanded[i] below belongs to candidates[i].
    for (const RegexCandidate& c : rule.candidates) formats.push_back(c.format);
    bool found = false;
    std::string error;
    const ferro::platform::RegexStatus status = rule.regex.forEachNonEmpty(
        text, formats,
        [&](const ferro::platform::RegexMatch& match, const std::vector<std::u16string>& expanded) {
            // Cancelling stops without a log line; findings already notified stay reported.
            if (events.checkCancel()) return false;
            // The clock is read only when a match arrives, so a long search without matches is not
            // cut short here.
            if (Clock::now() - started >= std::chrono::milliseconds(kRegexRuleBudgetMs)) {
                overTime = true;
                return false;
            }
            counted_ptr<ProofElementImpl> element(function.createElement());
            const auto start = static_cast<uint32_t>(match.position());
            const auto length = static_cast<uint32_t>(match.length());
            // The end iterator stands on the last matched unit: a match at 4 of length 3 runs from
            // 4 to 6. Subtracting 1 cannot wrap, because empty matches are not delivered.
            element->setRange(CharIterator(0, text, start), CharIterator(0, text, start + length - 1));
            element->level = rule.level;
            element->reason = rule.reason.empty() ? kDefaultReason : rule.reason;
            if (!rule.comment.empty()) element->comment = rule.comment;
            element->detail = rule.detail.empty() ? kDefaultDetail : rule.detail;
            for (size_t i = 0; i < rule.candidates.size(); ++i) {
                // A template that expands to nothing is offered as its raw text, so the candidate
                // is never empty.
                CandidateWordImpl candidate(expanded[i].empty() ? rule.candidates[i].format : expanded[i]);
                candidate.addComment(rule.candidates[i].comment);
                addCandidateWord(candidate, element->candidates);
            }
            events.notifyElement(element);
            found = true;
            return true;
        },
        &error);
    // Added before the status is examined, so failed and cancelled runs use up the budget as well.
    impl_->spent += Clock::now() - started;
    if (status == ferro::platform::RegexStatus::error) {
        logWarning(u"正規表現ルールの照合を中止しました(" + ferro::platform::fromUtf8(error) + u"): " +
                   rule.regex.pattern());
    } else if (overTime) {
        logWarning(u"正規表現ルールの照合時間が上限を超えたため、照合を打ち切りました: " + rule.regex.pattern());
    }
    return found;
}

void RegexRuleManager::close() { impl_->close(); }

double RegexRuleManager::progress() const {
    const Impl& impl = *impl_;
    if (impl.lines.empty()) return 1.0;
    // The header counts as a line: at index 2 of 4 lines the share is 0.5.
    return static_cast<double>(impl.current) / static_cast<double>(impl.lines.size());
}

// ---- RegexFunc ----

RegexFunc::RegexFunc(const counted_ptr<RegexRuleManager>& manager)
    : ProofFunctionImpl(4, u"正規表現", 0, CheckSurfaceChars), manager_(manager) {}

RegexFunc::~RegexFunc() = default;

void RegexFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    // Disabled first, so the early returns and an exception from open all leave the function off.
    setEnabled(false);
    if (integerOptionOr(options, u"正規表現") == 0) return;
    const std::u16string path = textOptionOr(options, u"正規表現ルールソース");
    if (path.empty()) return;
    if (manager_->open(path)) setEnabled(true);
}

void RegexFunc::release() { manager_->close(); }

bool RegexFunc::checkSentence(Construction* sentence, EventManager& events) {
    // evaluate does not check that a rule is current, so this relies on an earlier nextRule that
    // returned true.
    return manager_->evaluate(sentence->text(), *this, events);
}

}  // namespace zmprf
