/*
 * Classifies each character it is given against code page 932 and reports the kinds the option
 * selects. configure stores the option bits in mode_; checkChars picks the message key from the
 * kind and, for two of the three kinds, adds replacements from a table. That table is parsed from
 * embedded text on first use and then shared by the lookup and size functions.
 */
#include "engine/rules/style/dependence_char_func.h"

#include <map>

#include "engine/core/rule_messages.h"
#include "engine/foundation/cp932_class.h"
#include "engine/rules/style/char_finding.h"

namespace zmprf {

namespace style::embedded {
extern const char16_t* const kDependentChars;
}  // namespace style::embedded

namespace {

using DependentCharMap = std::map<char16_t, std::vector<std::u16string>>;

// Parses the embedded table once: comment lines (#), a header, then "code<TAB>candidate..." rows.
const DependentCharMap& dependentCharMap() {
    // A static local is initialised once, even with concurrent first calls, and is constant
    // afterwards, so lookups need no lock.
    static const DependentCharMap map = [] {
        DependentCharMap out;
        const std::u16string text = style::embedded::kDependentChars;
        bool header = true;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find(u'\n', pos);
            // A last line without a newline ends at the end of the text; pos then passes
            // text.size() and stops the loop.
            if (end == std::u16string::npos) end = text.size();
            std::u16string line = text.substr(pos, end - pos);
            pos = end + 1;
            if (!line.empty() && line.back() == u'\r') line.pop_back();
            // Blank and comment lines are dropped before the header test, so the header is the
            // first line that is neither.
            if (line.empty() || line[0] == u'#') continue;
            if (header) {
                header = false;
                continue;
            }
            std::vector<std::u16string> fields;
            std::size_t start = 0;
            while (true) {
                const std::size_t tab = line.find(u'\t', start);
                fields.push_back(line.substr(start, tab == std::u16string::npos ? std::u16string::npos : tab - start));
                if (tab == std::u16string::npos) break;
                start = tab + 1;
            }
            std::uint32_t code = 0;
            // Reads the code as bare hexadecimal digits without checking them; h | 0x20 folds A-F
            // to a-f, so "2A" gives 2 * 16 + 10 = 42.
            for (char16_t h : fields[0]) {
                code = code * 16 + (h <= u'9' ? h - u'0' : (h | 0x20) - u'a' + 10);
            }
            // Rows repeating a code add to the same list. A row without candidates still makes an
            // entry, which counts in the table size though its lookup returns 0.
            std::vector<std::u16string>& candidates = out[static_cast<char16_t>(code)];
            for (std::size_t i = 1; i < fields.size(); ++i) {
                if (!fields[i].empty()) candidates.push_back(fields[i]);
            }
        }
        return out;
    }();
    return map;
}

}  // namespace

std::size_t lookupDependentChar(char16_t c, std::vector<std::u16string>& out) {
    const DependentCharMap& map = dependentCharMap();
    auto it = map.find(c);
    if (it == map.end()) return 0;
    out.insert(out.end(), it->second.begin(), it->second.end());
    return it->second.size();
}

std::size_t dependentCharTableSize() { return dependentCharMap().size(); }

DependenceCharFunc::DependenceCharFunc() : DependenceCharFunc(rosterEntry("DependenceCharFunc")) {}

DependenceCharFunc::DependenceCharFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void DependenceCharFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    mode_ = integerOptionOr(options, u"機種依存文字");
    setEnabled(mode_ != 0);
}

bool DependenceCharFunc::checkChars(CharIterator& chars, EventManager& events) {
    const char16_t c = *chars.text();
    const int kind = classifyCp932Char(c);
    const char* key = nullptr;
    bool candidates = false;
    // Bit 0 is in all three masks (1, 3, 5), so mode 1 reports every kind, mode 2 just
    // user-defined characters, mode 4 just those outside the code page, and mode 6 both of these.
    if (kind == kCp932MachineDependent && (mode_ & 1) != 0) {
        key = "machine";
        candidates = true;
    } else if (kind == kCp932UserDefined && (mode_ & 3) != 0) {
        key = "user";
    } else if (kind == kCp932ApplicationDependent && (mode_ & 5) != 0) {
        key = "application";
        candidates = true;
    }
    if (key == nullptr) return false;
    CharFinding finding;
    finding.reason = ruleMessage("DependenceCharFunc", std::string("reason.") + key);
    finding.detail = ruleMessage("DependenceCharFunc", std::string("detail.") + key);
    // A character missing from the table leaves the list empty and is still reported.
    if (candidates) lookupDependentChar(c, finding.candidates);
    return reportCharFinding(*this, events, chars, chars, finding);
}

}  // namespace zmprf
