/*
 * Works out which rule steps a word can fill, by part of speech or by notation, and keeps those
 * answers right while rules are added, deleted and renumbered. An analyser code is first turned
 * into a rule-core code, which is then weighed against the conditions in the unspecific table. The
 * result is cached per code, so whatever changes the entries also empties the caches. Keyed
 * records lead from a notation to steps; the representation map turns them round, from a step to
 * its notations. New rules need their IDs set before a table takes them, and deletions are given
 * as old IDs.
 */
#include "engine/ruledic/rule_records.h"

#include <algorithm>
#include <array>

#include "engine/dicstore/dic_file.h"
#include "engine/dicstore/dic_length_record.h"
#include "engine/dicstore/le_bytes.h"
#include "engine/foundation/format_string.h"
#include "engine/ruledic/rule_dic_exception.h"

namespace zmprf {

namespace {

struct CodeRow {
    uint16_t analyser;
    uint16_t ruleCore;
};

// Generated at build time from data/rule-core-codes.tsv.
constexpr CodeRow kCodeRows[] = {
#include "ruledic/rule_core_codes.inc"
};

// Filled once, at the first call. Codes without a row keep 0, the same answer ruleCoreCode gives
// for a code out of range.
const std::array<uint16_t, 837>& codeTable() {
    static const std::array<uint16_t, 837> table = [] {
        std::array<uint16_t, 837> t{};
        for (const CodeRow& row : kCodeRows)
            if (row.analyser < t.size()) t[row.analyser] = row.ruleCore;
        return t;
    }();
    return table;
}

}  // namespace

uint16_t ruleCoreCode(int16_t analyserCode) {
    if (analyserCode < 0 || analyserCode >= 837) return 0;
    return codeTable()[static_cast<size_t>(analyserCode)];
}

std::size_t ruleCoreCodeRows() { return std::size(kCodeRows); }

// The tests run from general to exact, and swapping the arguments only flips the sign. A value
// with nothing above its low three bits is compared by those bits alone, so 0x0002 accepts 0x1232.
// A bare class accepts the whole class (0x1000 and 0x1230), a bare group its group (0x1200 and
// 0x1230). Elsewhere the low three bits do not count: 0x1230 against 0x1231 gives 0, against
// 0x1238 it gives -8.
int comparePartOfSpeech(uint16_t a, uint16_t b) {
    if ((a & 0xfff8) == 0 || (b & 0xfff8) == 0) return static_cast<int>(a & 7) - static_cast<int>(b & 7);
    if ((a & 0xf000) == 0x9000 || (b & 0xf000) == 0x9000) return 0;
    if ((a & 0xf000) == (b & 0xf000) && ((a & 0xff8) == 0 || (b & 0xff8) == 0)) return 0;
    const int d = static_cast<int>(a & 0xfff8) - static_cast<int>(b & 0xfff8);
    if ((a & 0xff00) != (b & 0xff00)) return d;
    const auto wholeGroup = [](uint16_t v) {
        v &= 0xfff8;
        return (v & 0xff) == 0 && (v & 0x0f00) != 0;
    };
    if (wholeGroup(a) || wholeGroup(b)) return 0;
    return d;
}

void RRuleData::clear() { *this = RRuleData(); }

// IDs close up after a deletion, and a surviving rule moves down by this count: with deletions {2,
// 5}, rule 3 becomes 2 and rule 7 becomes 5.
uint16_t deletedBelow(const RuleDeletions& deletions, uint16_t rule) {
    return static_cast<uint16_t>(std::lower_bound(deletions.begin(), deletions.end(), rule) - deletions.begin());
}

bool isDeleted(const RuleDeletions& deletions, uint16_t rule) {
    return std::binary_search(deletions.begin(), deletions.end(), rule);
}

// ---- unspecific table ----

void UnspecificTable::clear() {
    entries_.clear();
    cache_.clear();
    byPos_.clear();
}

void UnspecificTable::lookup(std::vector<R_LOCATION>& out, uint16_t pos) {
    if (entries_.empty()) return;
    if (pos < byPos_.size() && byPos_[pos] != nullptr) {
        out.insert(out.end(), byPos_[pos]->begin(), byPos_[pos]->end());
        return;
    }
    auto it = cache_.find(pos);
    if (it == cache_.end()) {
        std::vector<R_LOCATION> found;
        const uint16_t code = ruleCoreCode(static_cast<int16_t>(pos));
        for (const Entry& e : entries_) {
            // A required part of speech is compared with the raw analyser code, and posCondition
            // then plays no part. Only without one does the rule-core comparison decide.
            const bool applies =
                e.requiredPos == 0 ? comparePartOfSpeech(e.posCondition, code) == 0 : e.requiredPos == pos;
            if (applies) found.push_back({e.rule, e.step});
        }
        // An empty result is stored too, so a code that fills no step costs the scan of all
        // entries only once.
        it = cache_.emplace(pos, std::move(found)).first;
    }
    if (pos < kDirectCodes) {
        if (byPos_.empty()) byPos_.assign(kDirectCodes, nullptr);
        byPos_[pos] = &it->second;
    }
    out.insert(out.end(), it->second.begin(), it->second.end());
}

bool UnspecificTable::load(const uint8_t* bytes, uint32_t size) {
    if (size < 4 || bytes == nullptr) return size == 0 && (clear(), true);
    const uint32_t n = le::getU32(bytes);
    // The size must match exactly, and the sum is done in 64 bits so that a huge count cannot wrap
    // round to a fitting one. Three entries need 28 bytes.
    if (static_cast<uint64_t>(n) * 8 + 4 != size) return false;
    std::vector<Entry> entries;
    entries.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* p = bytes + 4 + 8 * i;
        entries.push_back({le::getU16(p), p[2], le::getU16(p + 4), le::getU16(p + 6)});
    }
    entries_ = std::move(entries);
    cache_.clear();
    byPos_.clear();
    return true;
}

uint32_t UnspecificTable::serialize(uint8_t* out) const {
    const uint32_t size = 4 + 8 * static_cast<uint32_t>(entries_.size());
    if (out != nullptr) {
        le::putU32(out, static_cast<uint32_t>(entries_.size()));
        for (size_t i = 0; i < entries_.size(); ++i) {
            uint8_t* p = out + 4 + 8 * i;
            le::putU16(p, entries_[i].rule);
            p[2] = entries_[i].step;
            p[3] = 0;
            le::putU16(p + 4, entries_[i].posCondition);
            le::putU16(p + 6, entries_[i].requiredPos);
        }
    }
    return size;
}

// The position in `unspecifics` is the step number, and a null there means the step has no such
// condition. The caches go because a code already looked up may gain locations.
void UnspecificTable::addRules(const std::vector<std::shared_ptr<RRuleData>>& rules) {
    cache_.clear();
    byPos_.clear();
    for (const auto& rule : rules) {
        for (size_t j = 0; j < rule->unspecifics.size(); ++j) {
            if (!rule->unspecifics[j]) continue;
            for (const RRuleData::DE& c : *rule->unspecifics[j])
                entries_.push_back({rule->ruleId, static_cast<uint8_t>(j), c.posCondition, c.requiredPos});
        }
    }
}

// Entries carry their rule's ID, so those that stay must be renumbered. Both tests use the old ID,
// which is why it is overwritten last.
void UnspecificTable::removeRules(const RuleDeletions& deletions) {
    cache_.clear();
    byPos_.clear();
    std::vector<Entry> kept;
    for (Entry e : entries_) {
        if (isDeleted(deletions, e.rule)) continue;
        e.rule = static_cast<uint16_t>(e.rule - deletedBelow(deletions, e.rule));
        kept.push_back(e);
    }
    entries_ = std::move(kept);
}

void UnspecificTable::conditionsOf(uint16_t rule, uint8_t stepCount,
                                   std::vector<std::shared_ptr<RRuleData::Conditions>>& out) const {
    out.clear();
    // Each step gets a list, if only an empty one, so the caller can index `out` by step.
    for (uint8_t s = 0; s < stepCount; ++s) out.push_back(std::make_shared<RRuleData::Conditions>());
    for (const Entry& e : entries_) {
        if (e.rule != rule || e.step >= stepCount) continue;
        out[e.step]->push_back({u"", e.posCondition, e.requiredPos});
    }
}

// ---- keyed records ----

bool parseKeyRecord(const uint8_t* address, uint32_t available, std::vector<RuleKeyEntry>& out) {
    out.clear();
    if (address == nullptr || available < 4) return false;
    const uint32_t length = le::getU32(address);
    // The length leaves out its own four bytes: 16 means two entries and needs 20 bytes. The test
    // for fewer than 4 bytes above keeps this subtraction from wrapping.
    if (length % 8 != 0 || length > available - 4) return false;
    for (uint32_t i = 0; i < length / 8; ++i) {
        const uint8_t* p = address + 4 + 8 * i;
        out.push_back({le::getU16(p), p[2], le::getU16(p + 4), le::getU16(p + 6)});
    }
    return true;
}

std::vector<uint8_t> serializeKeyRecord(const std::vector<RuleKeyEntry>& entries) {
    std::vector<uint8_t> bytes(4 + 8 * entries.size(), 0);
    le::putU32(bytes.data(), static_cast<uint32_t>(8 * entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* p = bytes.data() + 4 + 8 * i;
        le::putU16(p, entries[i].rule);
        p[2] = entries[i].step;
        le::putU16(p + 4, entries[i].posCondition);
        le::putU16(p + 6, entries[i].requiredPos);
    }
    return bytes;
}

// ---- representation map ----

void RepresentationMap::build(CDicFile& file) {
    map_.clear();
    std::u16string from;
    CDicLengthRecord record;
    std::vector<RuleKeyEntry> entries;
    // Each key found becomes the starting point of the next call, beginning with the empty string,
    // until no key comes back. An exception on the way leaves the map with only the keys read so
    // far.
    while (true) {
        const char16_t* key = nullptr;
        try {
            key = file.pGetNext(from.c_str(), record);
        } catch (const CDicFileException& e) {
            throw RuleDicException(__LINE__, "RepresentationMap", toRuleDicErrorCode(e.ErrorCode()),
                                   formatString(u"pGetNext(%s, %ul) で失敗", from,
                                                static_cast<unsigned>(reinterpret_cast<uintptr_t>(&record))));
        }
        if (key == nullptr) break;
        from = key;
        if (!parseKeyRecord(record.Address(), record.Available(), entries))
            throw RuleDicException(__LINE__, "RepresentationMap", kRuleDicRange,
                                   formatString(u"pGetNext(%s) の記録が壊れている", from));
        for (const RuleKeyEntry& e : entries) {
            // Rule and step are packed into one number, rule 3 step 2 giving 0x00030002. The steps
            // of a rule are thus neighbours in the map, which notationsOf relies on.
            auto& list = map_[static_cast<uint32_t>(e.rule) << 16 | e.step];
            if (!list) list = std::make_shared<RRuleData::Conditions>();
            list->push_back({from, e.posCondition, e.requiredPos});
        }
    }
    // Orders each list by notation, then by the two conditions.
    for (auto& [key, list] : map_) std::sort(list->begin(), list->end());
}

bool RepresentationMap::add(uint16_t rule, uint8_t step, std::shared_ptr<RRuleData::Conditions> notations) {
    if (rule == 0xFFFF) return true;
    return map_.emplace(static_cast<uint32_t>(rule) << 16 | step, std::move(notations)).second;
}

std::shared_ptr<const RRuleData::Conditions> RepresentationMap::get(uint16_t rule, uint8_t step) const {
    static const auto empty = std::make_shared<const RRuleData::Conditions>();
    auto it = map_.find(static_cast<uint32_t>(rule) << 16 | step);
    if (it == map_.end() || !it->second) return empty;
    return it->second;
}

std::vector<std::u16string> RepresentationMap::notationsOf(uint16_t rule) const {
    std::vector<std::u16string> out;
    // Starts at step 0 of the rule and ends at the first key with another rule in its high half.
    auto it = map_.lower_bound(static_cast<uint32_t>(rule) << 16);
    for (; it != map_.end() && (it->first >> 16) == rule; ++it)
        for (const RRuleData::DE& c : *it->second) out.push_back(c.notation);
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void assignRuleIds(std::vector<std::shared_ptr<RRuleData>>& rules, uint16_t first) {
    for (auto& rule : rules) rule->ruleId = first++;
}

}  // namespace zmprf
