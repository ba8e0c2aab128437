/*
 * Reads, searches, updates and writes rule dictionary files. A container file holds the notation
 * keys in blocks; beside them lie an application header and a data area with four tables, both
 * XORed with one running keystream, so they must be read and written in the same order. load
 * checks a file and parses the tables into memory, and searches combine the container's keys with
 * those tables. In update mode, deletions and additions only queue up; commit applies them, flush
 * rewrites header and tables, and the file is then opened afresh. The mode decides which calls are
 * answered.
 */
#include "engine/ruledic/rule_dic.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <stdexcept>

#include "engine/dicstore/dic_file.h"
#include "engine/dicstore/dic_length_record.h"
#include "engine/dicstore/le_bytes.h"
#include "engine/foundation/format_string.h"
#include "platform/codec.h"

namespace zmprf {

namespace {

// The keystream's constants: any values serve as long as reader and writer share them.
constexpr uint64_t kMultiplier = 0x5851F42Du;
constexpr uint64_t kIncrement = 0x14057B7Fu;
// Replaces a seed of 0 in reseed, and is the state from which fileSeed starts.
constexpr uint32_t kDefaultSeed = 0x2545F491u;

constexpr uint8_t kRuleDicId = 0x13;
constexpr uint8_t kRuleDicVersion = 1;
// IDs start at 0, so this admits at most 65535 rules and the rule count still fits in 16 bits.
constexpr uint16_t kHighestRuleLimit = 65534;
// Steps also count from 0, which gives a rule at most 20 steps.
constexpr uint8_t kHighestStepLimit = 19;
// flush grows the rule data area in multiples of this.
constexpr uint32_t kAreaBlockUnit = 256;

// Offsets in the application header.
enum AplOffset : uint32_t {
    // Positions are in bytes while the texts are 16-bit units: the 256 units of the summary fill
    // 512 to 1535, right up to kAplWord.
    kRights = 0,
    kSummary = 512,
    kAplWord = 1536,
    kVersionText = 1538,
    kInternalVersion = 1602,
    // The first of five 16-bit revisions. Revision 5 lies at 1604 + 2 * 4 = 1612 and ends where
    // kProofOffset begins.
    kRevision1 = 1604,
    // From here to kNum2 come the places and sizes of the tables, counted from the start of the
    // rule data area. load takes both proof parts as one run from this offset, so they must lie
    // next to each other; the same holds for the two numeral parts.
    kProofOffset = 1614,
    kProofPart1 = 1618,
    kProofPart2Offset = 1622,
    kProofPart2 = 1626,
    kStep1Offset = 1630,
    kStep1 = 1634,
    kStep2Offset = 1638,
    kStep2 = 1642,
    kStep3Offset = 1646,
    kStep3 = 1650,
    kUnspecOffset = 1654,
    kUnspec = 1658,
    kNumOffset = 1662,
    kNum1 = 1666,
    kNum2Offset = 1670,
    kNum2 = 1674,
    kRuleCount = 1678,
    kTotalSteps = 1680,
    // Must be the rule count less one, or 0 when there are no rules; load refuses anything else
    // and setRuleCount keeps the two in step.
    kHighestRule = 1684,
    kHighestStep = 1686,
};

using AplHeader = std::array<uint8_t, kAplHeaderSize>;

// Adds in 64 bits so that the sum cannot wrap before the division. With unit 256, 300 gives 555 /
// 256 = 2 units, or 512; 512 stays 512 and 0 stays 0.
uint32_t roundUp(uint64_t v, uint32_t unit) { return static_cast<uint32_t>((v + unit - 1) / unit * unit); }

std::string pathBytes(const std::u16string& path) { return ferro::platform::toUtf8(path); }

// Turns a container error into a RuleDicException with the matching code and the caller's line.
// Being noreturn, it lets a function that must return a value end its catch block with this call.
[[noreturn]] void rethrowContainer(int line, const CDicFileException& e, const std::u16string& note) {
    throw RuleDicException(line, __FILE__, toRuleDicErrorCode(e.ErrorCode()), note);
}

// Keeps the last two decimal digits, one per nibble: 25 becomes 0x25, and so does 125.
uint8_t toBcd(uint32_t v) { return static_cast<uint8_t>((v / 10 % 10) << 4 | (v % 10)); }
// The nibbles are not checked to be digits: 0xFF gives 15 * 10 + 15 = 165, which is why getDate
// reduces the year once more.
uint8_t fromBcd(uint8_t b) { return static_cast<uint8_t>((b >> 4) * 10 + (b & 0x0F)); }

// One dictionary object. mode_ starts at kClosed; open leads to kRead, openForUpdate to kUpdate,
// and readInfo passes through kInfo and back to kClosed. apl_ and cmn_ are working copies of the
// two headers: setters change the copies, and flush carries them to the file.
class RuleDicImpl : public RuleDic {
public:
    // Closes without flushing, so changes that were not committed are dropped. Exceptions are
    // swallowed because one that leaves a destructor ends the program.
    ~RuleDicImpl() override {
        if (mode_ != kClosed) {
            try {
                close();
            } catch (...) {}
        }
    }

    void checkFile(const std::u16string& path) override {
        CDicFile file(kShareNone);
        file.SetSealAt(kDicSealOffset);
        acceptanceCheck(file, path);
    }

    uint32_t getOpenMode() const override { return mode_; }

    // When the container fails to close, the answer is false and mode and file are kept, so the
    // call can be repeated. The parsed tables stay in memory until the next load replaces them.
    bool close() override {
        if (file_) {
            try {
                file_->Close();
            } catch (const CDicFileException&) {
                return false;
            }
            file_.reset();
        }
        mode_ = kClosed;
        firstUnits_.clear();
        path_.clear();
        deletions_.clear();
        cmnState_ = ruleState_ = 0;
        return true;
    }

    // The mode changes only after load has returned, so a file that is refused leaves the object
    // closed.
    bool open(const std::u16string& path) override {
        if (mode_ != kClosed) return false;
        load(path, false);
        mode_ = kRead;
        return true;
    }

    bool findStepsByNotation(std::vector<R_LOCATION>& out, const char16_t* notation, uint32_t length,
                             uint16_t pos) override {
        return findSteps(out, notation, length, pos, true);
    }

    bool findStepsOfNoKey(std::vector<R_LOCATION>& out, const char16_t* notation, uint32_t length,
                          uint16_t pos) override {
        return findSteps(out, notation, length, pos, false);
    }

    // Tries each numeral entry in one of two ways. An entry with more than 2 pattern bytes must
    // equal the text's packed decimal form in length and content. A shorter one is judged by
    // attributes: the bits of its mask must be among those of the analysis block.
    bool findNumeralSteps(std::vector<R_LOCATION>& out, const std::u16string& text,
                          const uint8_t* analysisBlock) override {
        if (mode_ != kRead) return false;
        const size_t before = out.size();
        uint8_t pattern[65];
        const uint32_t used = wcsToPackedDecimal(text.data(), static_cast<uint32_t>(text.size()), pattern, 65);
        // Without an analysis block no attribute is set, so an attribute entry is met only when
        // its own mask is 0.
        const uint32_t mask = analysisBlock != nullptr ? numeralAttributeMask(analysisBlock) : 0;
        for (uint32_t i = 0; i < numerals_.count(); ++i) {
            NumeralTable::EntryView e;
            numerals_.entry(i, e);
            const bool patternEntry = e.patternSize > 2;
            // For the mask case, entry 0x05 against text 0x07 leaves 0 and is met; against 0x01
            // the bit 0x04 is left over and it is not.
            const bool met = patternEntry ? used == e.patternSize && std::memcmp(pattern, e.pattern, used) == 0
                                          : (e.mask & ~mask) == 0;
            if (met) out.push_back({e.rule, e.step});
        }
        // out may already hold steps of earlier searches; the answer tells whether this call added
        // some.
        return out.size() > before;
    }

    bool hasNumeralSteps() const override { return mode_ == kRead && numerals_.count() != 0; }

    bool testStepValue(uint16_t rule, uint8_t step, uint16_t mask) override {
        return (getStepValue(rule, step) & mask) == mask;
    }

    // Answers 0xFFFF for a closed dictionary, an unknown rule or an unknown step. The values of
    // the rules share one array: if rule 1 begins at index 3, its step 1 is values[4].
    uint16_t getStepValue(uint16_t rule, uint8_t step) override {
        if (mode_ == kClosed || rule >= steps_.counts.size() || step >= steps_.counts[rule]) return 0xFFFF;
        return steps_.values[steps_.firstIndexes[rule] + step];
    }

    // Comes from the header copy, which setRuleCount updates at commit; queued deletions and
    // additions do not show in it.
    uint16_t getRuleCount() const override { return get16(kRuleCount); }
    uint32_t getKeyCount() const override { return file_ ? file_->Table().header.recordCount() : 0; }

    // Two refusals differ: a closed dictionary answers 0xFF, while an unknown rule in an open one
    // throws.
    uint8_t getStepCount(uint16_t rule) override {
        if (mode_ == kClosed) return 0xFF;
        if (rule >= steps_.counts.size()) throw std::out_of_range("rule ID");
        return steps_.counts[rule];
    }

    std::shared_ptr<const RuleProofInfo> getProofInfo(uint16_t rule) override { return proof_.get(rule); }

    // Answers -1 when not open for reading or without a text, which differs from the 0 of
    // searchLongestKey for a text that no key begins.
    int32_t searchLongest(const char16_t* text) override {
        if (mode_ != kRead || text == nullptr) return -1;
        try {
            return searchLongestKey(text);
        } catch (const CDicFileException& e) {
            rethrowContainer(__LINE__, e, formatString(u"bSearchLongest(%s) で失敗", text));
        }
    }

    // Opens the file twice. The first, read-only pass builds rep_ from the keys, which getRule
    // needs; the second loads the file for writing. If building fails, the object is closed before
    // the exception goes on.
    bool openForUpdate(const std::u16string& path) override {
        if (mode_ != kClosed) return false;
        if (!open(path)) return false;
        try {
            rep_.build(*file_);
        } catch (...) {
            close();
            throw;
        }
        // The reading container is given up before the same path is opened for writing.
        file_->Close();
        file_.reset();
        mode_ = kClosed;
        load(path, true);
        // Cleared after the load has succeeded, so the new session starts with nothing queued.
        deletions_.clear();
        additions_.clear();
        mode_ = kUpdate;
        return true;
    }

    // Only queues the ID, which counts in the numbering of the loaded file; rules are renumbered
    // at commit. The call is refused once the queue covers every rule.
    bool deleteRule(uint16_t rule) override {
        if (mode_ != kUpdate || getRuleCount() <= deletions_.size() || rule >= getRuleCount()) return false;
        // A repeated ID is refused, so the queue's size is the number of distinct rules that will
        // go.
        if (std::find(deletions_.begin(), deletions_.end(), rule) != deletions_.end()) return false;
        deletions_.push_back(rule);
        if (ruleState_ == 0) ruleState_ = 2;
        return true;
    }

    // Queues a copy, so later changes to the caller's object have no effect. The rule gets its
    // final ID during commit.
    bool addRule(const RRuleData& rule) override {
        if (mode_ != kUpdate) return false;
        additions_.push_back(std::make_shared<RRuleData>(rule));
        if (ruleState_ == 0) ruleState_ = 2;
        return true;
    }

    bool commit() override {
        if (mode_ != kUpdate) return false;
        // A copy, because the reopening below works through a reference while path_ itself is
        // being rewritten.
        const std::u16string path = path_;
        bool flushed = false;
        try {
            if (ruleState_ != 0) {
                // Deletions go first so that new rules follow the closed-up numbering: with 10
                // rules, 2 deleted and 1 added, the new IDs start at 8 and the count ends at 9.
                applyDeletions();
                applyAdditions();
                // The tables now hold the changes but the file does not; a value other than 0
                // makes flush write them.
                ruleState_ = 1;
            }
            flushed = flush();
            file_->Close();
        } catch (...) {
            // Nothing of this commit reaches the file: the private copy is dropped and the dictionary is
            // read again as it stands, with the pending changes kept for another try.
            const uint32_t cmn = cmnState_, rules = ruleState_ == 0 ? 0 : 2;
            file_.reset();
            mode_ = kClosed;
            try {
                load(path, true);
                mode_ = kUpdate;
                cmnState_ = cmn;
                ruleState_ = rules;
            } catch (...) {}
            throw;
        }
        // openForUpdate refuses an object that is not closed, so the state is brought back to
        // closed first. The reopening rebuilds rep_ and the tables from what was written.
        file_.reset();
        mode_ = kClosed;
        deletions_.clear();
        additions_.clear();
        openForUpdate(path);
        return flushed;
    }

    // Works in update mode only, since rep_ is built there. It shows the rule as loaded; queued
    // changes do not appear before commit.
    bool getRule(uint16_t rule, RRuleData& out) override {
        if (mode_ != kUpdate || rule >= getRuleCount() || rule >= steps_.counts.size()) return false;
        out.clear();
        out.ruleId = rule;
        out.stepCount = steps_.counts[rule];
        out.owner = this;
        for (uint8_t s = 0; s < out.stepCount; ++s) {
            // The conditions are copied, so the sorting below and changes by the caller leave rep_
            // alone.
            out.notations.push_back(std::make_shared<RRuleData::Conditions>(*rep_.get(rule, s)));
            out.stepValues.push_back(steps_.values[steps_.firstIndexes[rule] + s]);
        }
        // Takes the first numeral entry of the rule and stops there, as the result has room for
        // one.
        for (uint32_t i = 0; i < numerals_.count(); ++i) {
            NumeralTable::EntryView e;
            numerals_.entry(i, e);
            if (e.rule != rule) continue;
            out.numeralStep = e.step;
            out.numeralMask = e.mask;
            out.numeralPattern.assign(e.pattern, e.pattern + e.patternSize);
            break;
        }
        unspecific_.conditionsOf(rule, out.stepCount, out.unspecifics);
        proof_.fill(rule, out);
        for (auto* lists : {&out.notations, &out.unspecifics}) {
            for (auto& list : *lists) {
                // std::unique drops equal neighbours only, so the list must be sorted first.
                std::sort(list->begin(), list->end());
                list->erase(std::unique(list->begin(), list->end()), list->end());
            }
        }
        return true;
    }

    // ---- header values ----
    uint16_t getInternalVersion() const override { return get16(kInternalVersion); }
    // The revisions are numbered 1 to 5; another number answers 0.
    uint16_t getRevision(int which) const override {
        return which >= 1 && which <= 5 ? get16(kRevision1 + 2 * static_cast<uint32_t>(which - 1)) : 0;
    }
    bool setInternalVersion(uint16_t value) override {
        put16(kInternalVersion, value);
        touchRules();
        return true;
    }
    bool setRevision(int which, uint16_t value) override {
        if (which < 1 || which > 5) return false;
        const uint32_t at = kRevision1 + 2 * static_cast<uint32_t>(which - 1);
        // A revision cannot go down: with 7 stored, 6 is refused and 7 or 8 is accepted.
        if (value < get16(at)) return false;
        put16(at, value);
        touchRules();
        return true;
    }
    // Refuses a text of more than 32 units instead of cutting it, unlike setRightsNotice and
    // setSummary.
    bool setVersionText(const std::u16string& text) override {
        if (text.size() > 32) return false;
        putText(kVersionText, 32, text);
        touchRules();
        return true;
    }
    void getVersionText(std::u16string& out) const override { out = getText(kVersionText, 32); }
    bool setAplWord(uint16_t value) override {
        put16(kAplWord, value);
        touchRules();
        return true;
    }
    uint16_t getAplWord() override {
        if (ruleState_ == 0) ruleState_ = 2;
        return get16(kAplWord);
    }
    // The answer is the new setting, not a sign of success. acceptanceCheck looks at it, so it has
    // to be set before the file is opened.
    bool setSkipInternalVersionCheck(bool skip) override { return skipCheck_ = skip; }
    uint8_t getDicVersion() const override { return cmn_.appVersion; }
    uint8_t getHeaderFlag() const override { return cmn_.owner; }
    void getDate(uint8_t& year, uint8_t& month, uint8_t& day) const override {
        year = static_cast<uint8_t>(fromBcd(cmn_.date[0]) % 100);
        month = fromBcd(cmn_.date[1]);
        day = fromBcd(cmn_.date[2]);
    }
    void getTitle(std::string& out) const override { out = cmn_.comment.substr(0, 60); }
    void getRightsNotice(std::u16string& out) const override { out = getText(kRights, 128); }
    void getSummary(std::u16string& out) const override { out = getText(kSummary, 256); }
    void setDicVersion(uint8_t value) override {
        cmn_.appVersion = value;
        touchCommon();
    }
    bool setHeaderFlag(uint8_t value) override {
        cmn_.owner = value;
        touchCommon();
        return true;
    }
    void setDate(uint8_t year, uint8_t month, uint8_t day) override {
        // Stored as packed decimal with a two-digit year: year 124, month 12, day 5 become 0x24,
        // 0x12, 0x05. A month or day of 100 or more is stored as 0.
        cmn_.date = {toBcd(year % 100), month < 100 ? toBcd(month) : uint8_t{0}, day < 100 ? toBcd(day) : uint8_t{0}};
        touchCommon();
    }
    void setTitle(const char* title) override {
        // A null title clears the field. strnlen stops at 59, so a longer title is cut by bytes
        // and no more than 59 of them are read.
        cmn_.comment = title == nullptr ? std::string() : std::string(title, strnlen(title, 59));
        touchCommon();
    }
    bool setRightsNotice(const std::u16string& text) override {
        putText(kRights, 128, text.substr(0, 128));
        touchRules();
        return true;
    }
    bool setSummary(const std::u16string& text) override {
        putText(kSummary, 256, text.substr(0, 256));
        touchRules();
        return true;
    }

    // Reads three descriptive texts without loading the tables. It uses this object's own header
    // copies and ends in kClosed, so it belongs on an object that is not open.
    void readInfo(const std::u16string& path, std::u16string& title, std::u16string& rightsNotice,
                  std::u16string& summary) override {
        try {
            CDicFile file(kShareNone);
            file.SetSealAt(kDicSealOffset);
            acceptanceCheck(file, path);
            mode_ = kInfo;
            openContainer(file, path, kOpenRead);
            readAplArea(file);
            // Copied before Close, as the title is taken from the copy afterwards.
            cmn_ = *file.CommonHeader();
            file.Close();
        } catch (...) {
            mode_ = kClosed;
            throw;
        }
        title = ferro::platform::fromUtf8(cmn_.comment);
        rightsNotice = getText(kRights, 128);
        summary = getText(kSummary, 256);
        mode_ = kClosed;
    }

    // Works on a container of its own and leaves this object's mode and tables alone. After
    // success or failure the path can be opened as before.
    void compact(const std::u16string& path) override {
        CDicFile file(kShareBuild);
        file.SetSealAt(kDicSealOffset);
        try {
            file.Open(pathBytes(path).c_str(), kOpenReadWrite);
            compactOpen(file);
            file.Close();
        } catch (const CDicFileException& e) {
            rethrowContainer(__LINE__, e, u"PreopengabbageCollection で失敗");
        }
    }

    // For createFile: writes the header of a file without rules.
    void writeEmpty(const std::u16string& path) {
        CDicFile file(kShareBuild);
        file.SetSealAt(kDicSealOffset);
        openContainer(file, path, kOpenReadWrite);
        // A zeroed header describes a file without rules: count 0 together with highest rule 0 is
        // the pair that load accepts.
        apl_.fill(0);
        // The one internal version that acceptanceCheck lets through unless the check is switched
        // off.
        put16(kInternalVersion, 1);
        writeAplArea(file);
        file.Close();
    }

    void setDirectSearch(bool on) override {
        directSearch_ = on;
        // The remembered answers came from the direct search. With it switched off, mayBeginKey
        // must let every unit through to the container, so they may not be used.
        firstUnits_.clear();
    }

private:
    // ---- key searches ----
    // The container's key search picks the block to search by the text from the key to the end of the
    // sentence, which it copies on every call. The direct search picks the same block the same way without the
    // copy and searches that block's own index; whatever it does not cover (a top index, a text that begins
    // with NUL, a block that does not load) is left to the container's search, which raises its errors.
    static constexpr int32_t kUseContainer = -2;

    // The block the container's search visits for the text (CDicFile::FindBlockForKey without a top index), -1
    // for none, kUseContainer when the container must decide.
    int32_t directBlock(const char16_t* text) {
        // The answer has three kinds: a block number from 0 up, -1 for no block, and
        // kUseContainer.
        if (!directSearch_) return kUseContainer;
        DicBlockTable& table = file_->Table();
        const int32_t n = file_->BlockCount();
        if (table.topIndex || table.entries.size() < static_cast<size_t>(n)) return kUseContainer;
        if (n == 0) return -1;
        // With a single block there is nothing to choose, so its key is not compared.
        if (n < 2) return 0;
        const uint16_t head = static_cast<uint16_t>(text[0]);
        if (head == 0) return kUseContainer;
        int32_t lo = 0, hi = n;
        // Halves the range by first units until at most 3 blocks are left or a block with the same
        // first unit turns up; the loop below then compares whole keys. This relies on the blocks
        // being in ascending key order. For blocks starting at ぁ, さ, な, ァ, 一 and a text starting
        // with こ, mid 2 (な) lies above, so the range becomes 0 to 2.
        while (hi - lo > 3) {
            const int32_t mid = (lo + hi) / 2;
            const std::u16string& k = table.entries[static_cast<size_t>(mid)].key;
            const uint16_t c = static_cast<uint16_t>(k.empty() ? 0 : k[0]);
            if (c == head) break;
            if (c > head)
                hi = mid;
            else
                lo = mid;
        }
        for (int32_t b = lo; b < hi; ++b) {
            // Key order: unsigned 16-bit units, a prefix first (the text counts up to its NUL).
            const char16_t* a = table.entries[static_cast<size_t>(b)].key.c_str();
            const char16_t* t = text;
            for (;; ++a, ++t) {
                const uint16_t x = static_cast<uint16_t>(*a), y = static_cast<uint16_t>(*t);
                if (x != y) {
                    // The first block key above the text ends the search, and the block before it
                    // is the one to visit. In the example さ lies above こ, so the answer is 0; a
                    // text below the first block's key gives -1.
                    if (x > y) return b - 1;
                    break;
                }
                // Text and block key ended together, so the text is this block's own key.
                if (x == 0) return b;
            }
        }
        // No key in the range lies above the text, so it belongs to the last block of the range.
        return hi - 1;
    }

    // The block made current as the container's search makes it; null when the container must load it.
    CDicBlock* directBlockAt(int32_t b) {
        // Searches for neighbouring texts often need the same block, so the current one is used
        // again instead of being loaded anew.
        if (file_->CurrentBlockNo() == b && file_->CurrentBlock() != nullptr) return file_->CurrentBlock();
        return file_->createDicBlock(b, false, nullptr) == 1 ? file_->CurrentBlock() : nullptr;
    }

    // findStepsByNotation; withKeys false leaves out the key search (for a notation known to be no key).
    bool findSteps(std::vector<R_LOCATION>& out, const char16_t* notation, uint32_t length, uint16_t pos,
                   bool withKeys) {
        // Appends to out and answers whether something was added. A length of 0 means up to the
        // terminator. Without a notation, only the steps that hang on the part of speech alone are
        // looked up.
        if (mode_ != kRead) return false;
        const size_t before = out.size();
        if (notation != nullptr) {
            if (length == 0) length = static_cast<uint32_t>(std::char_traits<char16_t>::length(notation));
            if (length != 0) {
                // The key limit is in bytes and a unit takes two: a limit of 256 allows 128 units.
                // A longer notation ends the call here, before the lookup by part of speech. The
                // product is formed in 64 bits so that a large length cannot wrap.
                if (2ull * length > file_->Header()->maxKeyLength()) return false;
                if (withKeys && mayBeginKey(notation[0])) addKeySteps(out, notation, length, pos);
            }
        }
        // 0xFFFF stands for no particular part of speech: addKeySteps then takes each entry of the
        // key, and this lookup is left out.
        if (pos != 0xFFFF) unspecific_.lookup(out, pos);
        return out.size() > before;
    }

    // Appends the steps of the key `notation` (length units) that the part of speech takes.
    void addKeySteps(std::vector<R_LOCATION>& out, const char16_t* notation, uint32_t length, uint16_t pos) {
        CDicLengthRecord record;
        bool found = false;
        try {
            found = searchKey(notation, static_cast<int32_t>(length), record);
        } catch (const CDicFileException& e) {
            rethrowContainer(__LINE__, e,
                             formatString(u"bSearch(%s, %ul, %ul) で失敗", std::u16string(notation, length), length,
                                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(&record))));
        }
        if (!found) return;
        std::vector<RuleKeyEntry> entries;
        // The record comes from the file, so it is parsed within its available length, and a
        // failed parse raises an error instead of giving part of the steps.
        if (!parseKeyRecord(record.Address(), record.Available(), entries))
            FERRO_RULEDIC_THROW(kRuleDicRange,
                                formatString(u"bSearch(%s) の記録が壊れている", std::u16string(notation, length)));
        const uint16_t code = ruleCoreCode(static_cast<int16_t>(pos));
        for (const RuleKeyEntry& e : entries) {
            // A required part of speech other than 0 must equal pos exactly. Without one, a
            // condition whose top four bits are 9 takes any pos, for example 0x9123, since 0x9123
            // & 0xF000 is 0x9000; other conditions go to comparePartOfSpeech.
            const bool take = pos == 0xFFFF || (e.requiredPos != 0 && e.requiredPos == pos) ||
                              (e.requiredPos == 0 && (e.posCondition & 0xF000) == 0x9000) ||
                              (e.requiredPos == 0 && comparePartOfSpeech(e.posCondition, code) == 0);
            if (take) out.push_back({e.rule, e.step});
        }
    }

    // False when no block's index has a key that begins with the unit, so that no search can find one; true
    // when some may, or when a block does not load (then the container's search decides and raises). Answers
    // are kept per unit while the dictionary stays open.
    bool mayBeginKey(char16_t unit) {
        const uint16_t u = static_cast<uint16_t>(unit);
        if (!firstUnits_.empty()) {
            // Four units share a byte. Unit 0x3042 is in byte 0x0C10, and as 0x3042 % 4 is 2, its
            // two bits start at bit 4.
            const int known = (firstUnits_[u / 4] >> (2 * (u % 4))) & 3;
            if (known != 0) return known == 2;
        }
        return learnFirstUnit(u);
    }

    // Works out the answer for one unit by asking the blocks' indexes in turn, and stores it;
    // later questions about the unit take the short way in mayBeginKey. A doubtful case counts as
    // some, because a wrong no would hide keys.
    [[gnu::noinline]] bool learnFirstUnit(uint16_t u) {
        if (!directSearch_) return true;
        // 16384 bytes for the 65536 units, set up on the first question; zero bits mean not yet
        // known.
        if (firstUnits_.empty()) firstUnits_.assign(65536 / 4, 0);
        bool some = u == 0;
        try {
            const int32_t n = file_->BlockCount();
            for (int32_t b = 0; b < n && !some; ++b) {
                CDicBlock* block = directBlockAt(b);
                if (block == nullptr) {
                    some = true;
                    break;
                }
                const CDicKeyIndex& index = block->Index();
                // The index branches by bytes, high byte first, from node 1. For 0x3042 that is
                // child 0x30 and then child 0x42, and 0 means there is no such branch.
                const int64_t high = index.Child(1, u >> 8);
                some = high != 0 && index.Child(high, u & 0xFF) != 0;
            }
        } catch (const CDicFileException&) {
            some = true;
        }
        // The unit's two bits are still 0 at this point, so OR is enough to set them; the shift
        // binds before the OR.
        firstUnits_[u / 4] = static_cast<uint8_t>(firstUnits_[u / 4] | (some ? 2 : 1) << (2 * (u % 4)));
        return some;
    }

    // Tries the direct way first and falls through to the container's search when no block was
    // chosen for certain, the block did not load or an error came up.
    bool searchKey(const char16_t* key, int32_t length, CDicRecord& record) {
        try {
            const int32_t b = directBlock(key);
            // The key lies below the first block's key, so no block can hold it.
            if (b == -1) return false;
            if (b >= 0)
                if (CDicBlock* block = directBlockAt(b)) return block->bSearch(key, length, record) == 1;
        } catch (const CDicFileException&) {
            // The container's search repeats the step that failed and raises it.
        }
        return file_->bSearch(key, length, record);
    }

    int32_t searchLongestKey(const char16_t* text) {
        // An empty text or a first unit that begins no key is settled without touching a block;
        // most of the work for ordinary text can end here.
        if (text[0] == 0 || !mayBeginKey(text[0])) return 0;
        try {
            const int32_t b = directBlock(text);
            if (b == -1) return 0;
            // A negative answer of the block is raised to 0, the value for no key.
            if (b >= 0)
                if (CDicBlock* block = directBlockAt(b)) return std::max(0, block->SearchLongest(text));
        } catch (const CDicFileException&) {
        }
        return file_->bSearchLongest(text);
    }

    uint16_t get16(uint32_t at) const { return le::getU16(apl_.data() + at); }
    uint32_t get32(uint32_t at) const { return le::getU32(apl_.data() + at); }
    void put16(uint32_t at, uint16_t v) { le::putU16(apl_.data() + at, v); }
    void put32(uint32_t at, uint32_t v) { le::putU32(apl_.data() + at, v); }
    // Stops at the first zero unit or after units, so a text that fills its field needs no
    // terminator.
    std::u16string getText(uint32_t at, uint32_t units) const {
        std::u16string out;
        for (uint32_t i = 0; i < units; ++i) {
            const char16_t c = static_cast<char16_t>(get16(at + 2 * i));
            if (c == 0) break;
            out.push_back(c);
        }
        return out;
    }
    void putText(uint32_t at, uint32_t units, const std::u16string& text) {
        // The whole field is zeroed first; otherwise the tail of a longer old text would follow a
        // shorter new one.
        std::memset(apl_.data() + at, 0, 2 * units);
        for (size_t i = 0; i < text.size() && i < units; ++i) put16(at + 2 * static_cast<uint32_t>(i), text[i]);
    }
    // Marks the rule part as changed, but leaves a state that is already set as it is.
    void touchRules() {
        if (ruleState_ == 0) ruleState_ = 2;
    }
    void touchCommon() {
        if (cmnState_ == 0) cmnState_ = 2;
    }

    void openContainer(CDicFile& file, const std::u16string& path, int32_t access) {
        try {
            file.Open(pathBytes(path).c_str(), access);
        } catch (const CDicFileException& e) {
            rethrowContainer(__LINE__, e, formatString(u"Open(\"%s\") で失敗", path));
        }
    }

    // Reads and unscrambles the application header area into apl_ (the keystream is reseeded first).
    void readAplArea(CDicFile& file) {
        const uint32_t offset = file.Header()->AreaOffset(17);
        const uint32_t size = file.Header()->AreaSize(17);
        if (size < kAplHeaderSize)
            FERRO_RULEDIC_THROW(kRuleDicRange, formatString(u"アプリケーションヘッダー領域の長さ:%u", size));
        // The whole area is read, even if it is longer than the header, because the keystream runs
        // over all of it and goes on from its end into the tables.
        std::vector<uint8_t> area(size);
        try {
            file.ReadAt(offset, size, area.data());
        } catch (const CDicFileException& e) {
            rethrowContainer(__LINE__, e,
                             formatString(u"Read(%lx, %lx, %p) で失敗", offset, size, static_cast<void*>(area.data())));
        }
        // The seed follows from the area's size, so nothing about it needs to be stored; reader
        // and writer must use the same size.
        scrambler_.reseed(RuleDicScrambler::fileSeed(size));
        scrambler_.apply(area.data(), size);
        std::copy(area.begin(), area.begin() + kAplHeaderSize, apl_.begin());
    }

    void writeAplArea(CDicFile& file) {
        const uint32_t offset = file.Header()->AreaOffset(17);
        const uint32_t size = file.Header()->AreaSize(17);
        if (size < kAplHeaderSize)
            FERRO_RULEDIC_THROW(kRuleDicRange, formatString(u"アプリケーションヘッダー領域の長さ:%u", size));
        // Bytes behind the header are written as scrambled zeros. Running the keystream over the
        // full size leaves it where readAplArea leaves it, which is where the tables begin.
        std::vector<uint8_t> area(size, 0);
        std::copy(apl_.begin(), apl_.end(), area.begin());
        scrambler_.reseed(RuleDicScrambler::fileSeed(size));
        scrambler_.apply(area.data(), size);
        writeRun(file, offset, area);
    }

    // Takes bytes that are already scrambled and writes them as they are.
    void writeRun(CDicFile& file, uint32_t offset, const std::vector<uint8_t>& bytes) {
        try {
            file.WriteAt(offset, static_cast<uint32_t>(bytes.size()), bytes.data());
        } catch (const CDicFileException& e) {
            rethrowContainer(__LINE__, e,
                             formatString(u"Write(%lx, %lx, %p) で失敗", offset, static_cast<uint32_t>(bytes.size()),
                                          static_cast<const void*>(bytes.data())));
        }
    }

    // Refuses a file step by step: first by the common header, then by the application header,
    // which needs a full open. The file is closed again on return; load opens it a second time for
    // its real use.
    void acceptanceCheck(CDicFile& file, const std::u16string& path) {
        try {
            file.Preopen(pathBytes(path).c_str());
        } catch (const CDicFileException& e) {
            rethrowContainer(__LINE__, e, formatString(u"Preopen(%s) で失敗", path));
        }
        const CCmnHeader* cmn = file.CommonHeader();
        if (cmn == nullptr || !cmn->IsDictionary()) FERRO_RULEDIC_THROW(kRuleDicNotDictionary, u"");
        const uint16_t word = cmn->AppPair();
        // The high byte is the dictionary ID and the low byte the version: 0x1301 gives ID 0x1300
        // and version 1, and passes both checks.
        if ((word & 0xFF00) != 0x1300 && (word & 0xFF00) != 0x1500)
            FERRO_RULEDIC_THROW(kRuleDicBadDictionaryId, formatString(u"辞書ID:%d", word & 0xFF00));
        if ((word & 0x00FF) != kRuleDicVersion)
            FERRO_RULEDIC_THROW(kRuleDicBadDictionaryVersion, formatString(u"辞書バージョン:%d", word & 0x00FF));
        openContainer(file, path, kOpenRead);
        try {
            readAplArea(file);
        } catch (...) {
            // The file is closed by hand before the error goes on, as it belongs to the caller and
            // is still open here.
            file.Close();
            throw;
        }
        if (!skipCheck_ && get16(kInternalVersion) != 1) {
            file.Close();
            FERRO_RULEDIC_THROW(kRuleDicBadInternalVersion, formatString(u"%X", get16(kInternalVersion)));
        }
        file.Close();
        // Set last, so a refused file does not replace the remembered path.
        path_ = path;
    }

    // A run of the rule data area, unscrambled; checked against the area.
    std::vector<uint8_t> takeRun(const std::vector<uint8_t>& area, uint32_t offset, uint32_t size,
                                 const char16_t* name) {
        // Place and size come from the file; without this check the copy below could read past the
        // area.
        if (!le::fits(offset, size, area.size()))
            FERRO_RULEDIC_THROW(kRuleDicRange, formatString(u"%s の範囲外: 位置:%u 長さ:%u 領域:%u", name, offset, size,
                                                            static_cast<uint32_t>(area.size())));
        std::vector<uint8_t> run(area.begin() + offset, area.begin() + offset + size);
        // Moves the shared keystream forward, so runs must be taken in the order in which they
        // were written. An empty run does not move it.
        scrambler_.apply(run.data(), size);
        return run;
    }

    // Checks the file, opens it for its use and parses the four tables. Nothing is taken over into
    // the tables of this object before every check has passed.
    void load(const std::u16string& path, bool forUpdate) {
        {
            // The checking container lives in a scope of its own, so it is gone before the file is
            // opened again with other sharing.
            CDicFile check(kShareNone);
            check.SetSealAt(kDicSealOffset);
            acceptanceCheck(check, path);
        }
        auto file = std::make_unique<CDicFile>(forUpdate ? kShareBuild : kShareImageOrCache);
        file->SetSealAt(kDicSealOffset);
        openContainer(*file, path, forUpdate ? kOpenReadWrite : kOpenRead);
        // Seeds the keystream anew; the runs below continue from where this call leaves it.
        readAplArea(*file);
        const uint16_t highestRule = get16(kHighestRule);
        if (highestRule > kHighestRuleLimit)
            FERRO_RULEDIC_THROW(kRuleDicRange,
                                formatString(u"ルールIDの上限違反. 上限:%u 格納値:%u", kHighestRuleLimit, highestRule));
        if (apl_[kHighestStep] > kHighestStepLimit)
            FERRO_RULEDIC_THROW(kRuleDicRange, formatString(u"ステップIDの上限違反. 上限:%u 格納値:%u",
                                                            kHighestStepLimit, apl_[kHighestStep]));
        const uint16_t n = get16(kRuleCount);
        const uint32_t total = get32(kTotalSteps);
        // Count and highest ID must agree: 5 rules need highest ID 4, and 0 rules need 0.
        if ((n == 0 && highestRule != 0) || (n != 0 && highestRule != n - 1))
            FERRO_RULEDIC_THROW(kRuleDicRange, formatString(u"ルール数:%u 最大ルールID:%u", n, highestRule));
        const uint32_t areaOffset = file->Header()->AreaOffset(18);
        const uint32_t areaSize = file->Header()->AreaSize(18);
        std::vector<uint8_t> area(areaSize);
        try {
            if (areaSize != 0) file->ReadAt(areaOffset, areaSize, area.data());
        } catch (const CDicFileException& e) {
            rethrowContainer(
                __LINE__, e,
                formatString(u"Read(%lx, %lx, %p) で失敗", areaOffset, areaSize, static_cast<void*>(area.data())));
        }
        const uint32_t proofSize = get32(kProofPart1) + get32(kProofPart2);
        // An unsigned sum that wrapped is smaller than its addends, so two huge sizes cannot pass
        // as a small one.
        if (proofSize < get32(kProofPart1)) FERRO_RULEDIC_THROW(kRuleDicRange, u"proofInfoTbl_ の長さ");
        // Proof, steps 1 to 3, unspecific and numeral runs come in the order in which flush writes
        // them. Exchanging two of these lines would unscramble both with the wrong part of the
        // keystream.
        const auto proof = takeRun(area, get32(kProofOffset), proofSize, u"proofInfoTbl_");
        const auto step1 = takeRun(area, get32(kStep1Offset), get32(kStep1), u"stepInfo_ 1");
        const auto step2 = takeRun(area, get32(kStep2Offset), get32(kStep2), u"stepInfo_ 2");
        const auto step3 = takeRun(area, get32(kStep3Offset), get32(kStep3), u"stepInfo_ 3");
        const auto unspec = takeRun(area, get32(kUnspecOffset), get32(kUnspec), u"unspcificDic_");
        const uint32_t numSize = get32(kNum1) + get32(kNum2);
        if (numSize < get32(kNum1)) FERRO_RULEDIC_THROW(kRuleDicRange, u"numDic_ の長さ");
        const auto num = takeRun(area, get32(kNumOffset), numSize, u"numDic_");

        // Parsed into local tables first, so damaged data leaves the tables of this object as they
        // were.
        ProofInfoTable proofTable;
        StepTable stepTable;
        UnspecificTable unspecTable;
        NumeralTable numTable;
        if (!proofTable.load(proof.data(), static_cast<uint32_t>(proof.size()), highestRule) || proofTable.count() != n)
            FERRO_RULEDIC_THROW(kRuleDicRange, formatString(u"proofInfoTbl_ が壊れている(ルール数:%u)", n));
        // stepTable.load gets bare pointers without sizes, so the sizes are compared here before
        // it runs: 4 bytes and 1 byte per rule, 2 bytes per step. With 3 rules and 7 steps that is
        // at least 12, 3 and 14 bytes.
        if (step1.size() < 4ull * n || step2.size() < n || step3.size() < 2ull * total ||
            !stepTable.load(step1.data(), step2.data(), step3.data(), n, total))
            FERRO_RULEDIC_THROW(kRuleDicRange,
                                formatString(u"stepInfo_ が壊れている(ルール数:%u ステップ数:%u)", n, total));
        if (!unspecTable.load(unspec.data(), static_cast<uint32_t>(unspec.size())))
            FERRO_RULEDIC_THROW(kRuleDicRange, u"unspcificDic_ が壊れている");
        if (!numTable.load(num.data(), static_cast<uint32_t>(num.size())))
            FERRO_RULEDIC_THROW(kRuleDicRange, u"numDic_ が壊れている");
        // These IDs reach callers through the lookups, so each must name a rule that exists.
        for (const auto& e : unspecTable.entries())
            if (e.rule >= n) FERRO_RULEDIC_THROW(kRuleDicRange, u"unspcificDic_ のルールID");
        // Everything has been checked; from here on the new state is only moved or copied in.
        proof_ = std::move(proofTable);
        steps_ = std::move(stepTable);
        unspecific_ = std::move(unspecTable);
        numerals_ = std::move(numTable);
        cmn_ = *file->CommonHeader();
        file_ = std::move(file);
        // The answers belonged to the keys of the file opened before.
        firstUnits_.clear();
        path_ = path;
        cmnState_ = ruleState_ = 0;
    }

    // Sets the four header values that depend on the rules. It sums over steps_, so the step table
    // must be updated first. Step counts 3, 1 and 2 give a total of 6 and a highest step of 2.
    void setRuleCount(uint16_t n) {
        put16(kRuleCount, n);
        put16(kHighestRule, n == 0 ? 0 : static_cast<uint16_t>(n - 1));
        uint32_t total = 0;
        uint8_t largest = 0;
        for (uint16_t r = 0; r < n && r < steps_.counts.size(); ++r) {
            total += steps_.counts[r];
            largest = std::max(largest, steps_.counts[r]);
        }
        put32(kTotalSteps, total);
        apl_[kHighestStep] = total == 0 || largest == 0 ? 0 : static_cast<uint8_t>(largest - 1);
    }

    // Removes the queued rules from the key records and then from the four tables, and closes the
    // gaps in the numbering. Keys and tables must get the same list, or their IDs would no longer
    // name the same rules.
    void applyDeletions() {
        if (deletions_.empty()) return;
        RuleDeletions deletions = deletions_;
        std::sort(deletions.begin(), deletions.end());
        deletions.erase(std::unique(deletions.begin(), deletions.end()), deletions.end());
        // The keys are collected before one is changed, so that the walk does not run over a
        // container that is being altered.
        std::vector<std::u16string> keys;
        CDicLengthRecord record;
        std::u16string from;
        try {
            while (const char16_t* key = file_->pGetNext(from.c_str(), record)) {
                from = key;
                keys.push_back(from);
            }
        } catch (const CDicFileException& e) {
            rethrowContainer(__LINE__, e, formatString(u"pGetNext(%s) で失敗", from));
        }
        for (const std::u16string& key : keys) {
            std::vector<RuleKeyEntry> entries, kept;
            try {
                // A key that is not found is passed over.
                if (!file_->bSearchForUpdate(key.c_str(), static_cast<int32_t>(key.size()), record)) continue;
            } catch (const CDicFileException& e) {
                rethrowContainer(__LINE__, e, formatString(u"pSearch(%s) で失敗", key));
            }
            if (!parseKeyRecord(record.Address(), record.Available(), entries))
                FERRO_RULEDIC_THROW(kRuleDicRange, formatString(u"pSearch(%s) の記録が壊れている", key));
            bool changed = false;
            // Taken by value, since the ID is changed before the entry is kept.
            for (RuleKeyEntry e : entries) {
                if (isDeleted(deletions, e.rule)) {
                    changed = true;
                    continue;
                }
                // With rules 2 and 5 deleted, rule 7 has two below it and becomes 5, rule 3
                // becomes 2, and rule 1 stays as it is.
                const uint16_t below = deletedBelow(deletions, e.rule);
                if (below != 0) {
                    e.rule = static_cast<uint16_t>(e.rule - below);
                    changed = true;
                }
                kept.push_back(e);
            }
            // A record that no deletion touches is not written again.
            if (!changed) continue;
            try {
                // A key left without entries is taken out of the container, not stored with an
                // empty record.
                if (kept.empty()) {
                    if (!file_->bDelete(key.c_str()))
                        FERRO_RULEDIC_THROW(kRuleDicRange, formatString(u"bDelete(%s,) で失敗", key));
                } else {
                    CDicLengthRecord replacement;
                    const auto bytes = serializeKeyRecord(kept);
                    replacement.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
                    if (!file_->bReplace(key.c_str(), replacement))
                        FERRO_RULEDIC_THROW(kRuleDicRange, formatString(u"bReplace(%s,) で失敗", key));
                }
            } catch (const CDicFileException& e) {
                rethrowContainer(__LINE__, e,
                                 formatString(kept.empty() ? u"bDelete(%s,) で失敗" : u"bReplace(%s,) で失敗", key));
            }
        }
        steps_.removeRules(deletions);
        proof_.removeRules(deletions);
        unspecific_.removeRules(deletions);
        numerals_.removeRules(deletions);
        // Runs after removeRules, because setRuleCount adds up the step counts that are left.
        setRuleCount(static_cast<uint16_t>(getRuleCount() - deletions.size()));
        deletions_.clear();
    }

    // Adds entries to a key's record. Entries already there stay in front and the new ones follow;
    // a key not yet present gets a new record.
    void storeRecord(const std::u16string& key, const std::vector<RuleKeyEntry>& added) {
        CDicLengthRecord record;
        bool found = false;
        std::vector<RuleKeyEntry> entries;
        try {
            found = file_->bSearchForUpdate(key.c_str(), static_cast<int32_t>(key.size()), record);
        } catch (const CDicFileException& e) {
            rethrowContainer(__LINE__, e,
                             formatString(u"pSearch(%s, %ul) で失敗", key,
                                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(&record))));
        }
        if (found && !parseKeyRecord(record.Address(), record.Available(), entries))
            FERRO_RULEDIC_THROW(kRuleDicRange, formatString(u"pSearch(%s) の記録が壊れている", key));
        entries.insert(entries.end(), added.begin(), added.end());
        const auto bytes = serializeKeyRecord(entries);
        CDicLengthRecord replacement;
        replacement.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // Ends by return or by throw. If the block has no room, the blocks are compacted and the
        // store is tried once more; another failure, or an error of a different kind, goes to the
        // caller.
        for (int attempt = 0;; ++attempt) {
            try {
                const bool ok =
                    found ? file_->bReplace(key.c_str(), replacement) : file_->bAppend(key.c_str(), replacement);
                if (!ok) FERRO_RULEDIC_THROW(kRuleDicRange, formatString(u"appendPOS で失敗(%s)", key));
                return;
            } catch (const CDicFileException& e) {
                if (e.ErrorCode() != kDicErrBlockSize || attempt > 0)
                    rethrowContainer(__LINE__, e, u"appendPOS で失敗");
                compactOpen(*file_);
            }
        }
    }

    // Checks the queued rules first and changes keys and tables afterwards, so an unfit rule is
    // refused before a key has been written.
    void applyAdditions() {
        if (additions_.empty()) return;
        const uint16_t first = getRuleCount();
        // Added in 32 bits, as 16 could wrap. The limit of 65534 for the ID means at most 65535
        // rules.
        if (static_cast<uint32_t>(first) + additions_.size() > kHighestRuleLimit + 1u)
            FERRO_RULEDIC_THROW(kRuleDicRange, formatString(u"ルールIDの上限違反. 上限:%u", kHighestRuleLimit));
        for (const auto& rule : additions_) {
            // A rule needs 1 to 20 steps and no more condition lists than steps, since a list's
            // index is stored as its step number.
            if (rule->stepValues.empty() || rule->stepValues.size() > kHighestStepLimit + 1u ||
                rule->notations.size() > rule->stepValues.size() || rule->unspecifics.size() > rule->stepValues.size())
                FERRO_RULEDIC_THROW(kRuleDicRange,
                                    formatString(u"ステップ数:%u", static_cast<uint32_t>(rule->stepValues.size())));
            for (const auto& list : rule->notations)
                if (list)
                    for (const auto& c : *list)
                        if (c.notation.empty() || 2 * c.notation.size() > file_->Header()->maxKeyLength())
                            FERRO_RULEDIC_THROW(11, formatString(u"表記:%s", c.notation));
        }
        // Gives the rules their IDs from first on; the entries collected below already use them.
        assignRuleIds(additions_, first);
        // Gathers the entries by notation, so a notation that several new rules share is read and
        // written once.
        std::map<std::u16string, std::vector<RuleKeyEntry>> byNotation;
        for (const auto& rule : additions_) {
            // The check above limits the number to 20, so the narrowing loses nothing.
            rule->stepCount = static_cast<uint8_t>(rule->stepValues.size());
            for (size_t s = 0; s < rule->notations.size(); ++s) {
                if (!rule->notations[s]) continue;
                for (const auto& c : *rule->notations[s])
                    byNotation[c.notation].push_back(
                        {rule->ruleId, static_cast<uint8_t>(s), c.posCondition, c.requiredPos});
            }
        }
        for (const auto& [key, entries] : byNotation) storeRecord(key, entries);
        steps_.addRules(additions_);
        proof_.addRules(additions_);
        unspecific_.addRules(additions_);
        numerals_.addRules(additions_);
        setRuleCount(static_cast<uint16_t>(first + additions_.size()));
        additions_.clear();
    }

    // Answers false without writing when nothing has changed. A change of the common header alone
    // leaves the application header and the tables in the file untouched.
    bool flush() {
        if (cmnState_ == 0 && ruleState_ == 0) return false;
        // With a null buffer serialize only gives the size; the bytes are produced further down,
        // when the area has its room.
        const uint32_t a = proof_.serialize(nullptr);
        const std::vector<uint8_t> stepBytes = steps_.serialize();
        const uint32_t b = static_cast<uint32_t>(stepBytes.size());
        const uint32_t c = unspecific_.serialize(nullptr);
        const uint32_t d = numerals_.serialize(nullptr);
        // The tables lie back to back. With a = 100, b = 40 and c = 12 the steps begin at 100, the
        // unspecific table at 140 and the numerals at 152. These values must be in apl_ before
        // writeAplArea stores it.
        put32(kProofOffset, 0);
        put32(kProofPart1, proof_.part1Size());
        put32(kProofPart2Offset, proof_.part1Size());
        put32(kProofPart2, a - proof_.part1Size());
        put32(kStep1Offset, a);
        put32(kStep1, steps_.part1Size());
        put32(kStep2Offset, a + steps_.part1Size());
        put32(kStep2, steps_.part2Size());
        put32(kStep3Offset, a + steps_.part1Size() + steps_.part2Size());
        put32(kStep3, steps_.part3Size());
        put32(kUnspecOffset, a + b);
        put32(kUnspec, c);
        put32(kNumOffset, a + b + c);
        put32(kNum1, numerals_.part1Size());
        put32(kNum2Offset, a + b + c + numerals_.part1Size());
        put32(kNum2, d - numerals_.part1Size());
        if (cmnState_ != 0) {
            CCmnHeader* target = file_->CommonHeader();
            target->appVersion = cmn_.appVersion;
            target->owner = cmn_.owner;
            target->date = cmn_.date;
            target->comment = cmn_.comment;
            cmnState_ = 0;
        }
        if (ruleState_ != 0) {
            // Comes first because it seeds the keystream; the four runs below continue it in the
            // order in which load reads them.
            writeAplArea(*file_);
            const uint64_t total = static_cast<uint64_t>(a) + b + c + d;
            try {
                file_->ExtendAplDicData(roundUp(total, kAreaBlockUnit));
                // Moving the blocks up leaves the last block's free reserve unwritten, so the file can end
                // before the end its block table records; fill it up to there.
                const DicBlockTable& table = file_->Table();
                // The entry behind the last block; its offset marks where the blocks end.
                const uint32_t usedEnd = table.entries.at(static_cast<size_t>(file_->BlockCount())).offset;
                if (usedEnd > 0 && file_->Length() < static_cast<int64_t>(usedEnd)) {
                    const uint8_t zero = 0;
                    // One byte written at the last position is enough to stretch the file to its
                    // recorded end.
                    file_->WriteAt(usedEnd - 1, 1, &zero);
                }
            } catch (const CDicFileException& e) {
                rethrowContainer(__LINE__, e,
                                 formatString(u"ExtendAplDicData(%u) で失敗", static_cast<uint32_t>(total)));
            }
            // Read after the extension, so the runs go to where the area now lies.
            const uint32_t base = file_->Header()->AreaOffset(18);
            std::vector<uint8_t> run(a);
            proof_.serialize(run.data());
            scrambler_.apply(run.data(), a);
            if (a != 0) writeRun(*file_, base, run);
            run = stepBytes;
            scrambler_.apply(run.data(), b);
            if (b != 0) writeRun(*file_, base + a, run);
            // Resized to the next table and zeroed before serialize fills it.
            run.assign(c, 0);
            unspecific_.serialize(run.data());
            scrambler_.apply(run.data(), c);
            if (c != 0) writeRun(*file_, base + a + b, run);
            run.assign(d, 0);
            numerals_.serialize(run.data());
            scrambler_.apply(run.data(), d);
            if (d != 0) writeRun(*file_, base + a + b + c, run);
            ruleState_ = 0;
        }
        return true;
    }

    // Collects garbage block by block along the chain of next links. It works on any container
    // open for writing, which serves both compact and the second try in storeRecord.
    static void compactOpen(CDicFile& file) {
        CDicLengthRecord judge;
        DicBlockTable& table = file.Table();
        const int32_t count = static_cast<int32_t>(table.header.blockCount());
        int32_t b = static_cast<int32_t>(table.header.firstBlock());
        // The guard allows count + 1 rounds, so links that form a ring cannot keep the loop going;
        // a link outside the table ends it as well.
        for (int32_t guard = 0; b >= 0 && b < count && guard <= count; ++guard) {
            // Read before the block is worked on, as the collection may change the table.
            const int32_t next = table.entries[static_cast<size_t>(b)].next;
            file.GabbageCollectionBlock(b, judge);
            b = next;
        }
    }

    uint32_t mode_ = kClosed;
    bool directSearch_ = true;
    std::vector<uint8_t> firstUnits_;  // two bits per unit for mayBeginKey: 0 not yet known, 1 no key, 2 some
    std::unique_ptr<CDicFile> file_;
    UnspecificTable unspecific_;
    NumeralTable numerals_;
    StepTable steps_;
    ProofInfoTable proof_;
    // The application header in plain form; it is scrambled on the way to the file.
    AplHeader apl_{};
    // Its position carries over from one call to the next, from the application header through the
    // tables.
    RuleDicScrambler scrambler_;
    std::u16string path_;
    bool skipCheck_ = false;
    // 0 means unchanged and 2 changed; flush copies the common header's fields when it is not 0.
    uint32_t cmnState_ = 0;
    // 0 means unchanged, 2 that changes are waiting, and 1 that commit has applied them to the
    // tables but not yet written them.
    uint32_t ruleState_ = 0;
    RepresentationMap rep_;
    // IDs in the numbering of the loaded file, without duplicates.
    std::vector<uint16_t> deletions_;
    std::vector<std::shared_ptr<RRuleData>> additions_;
    CCmnHeader cmn_;
};

}  // namespace

// ---- scrambler ----

uint32_t RuleDicScrambler::step() {
    // The state wraps at 64 bits by unsigned arithmetic, and the output is its bits 16 to 47.
    // Changing this or the constants makes existing files unreadable.
    state_ = state_ * kMultiplier + kIncrement;
    return static_cast<uint32_t>(state_ >> 16);
}

void RuleDicScrambler::reseed(uint32_t value) {
    if (value == 0) value = kDefaultSeed;
    seed_ = value;
    state_ = value;
}

// Runs the generator size % 16 times from the default seed and gives the last output: size 2050
// takes the second. A multiple of 16 gives 0, which reseed replaces with the default seed.
uint32_t RuleDicScrambler::fileSeed(uint32_t areaSize) {
    const int32_t k = static_cast<int32_t>(areaSize) % 16;
    if (k <= 0) return 0;
    RuleDicScrambler s;
    s.state_ = kDefaultSeed;
    uint32_t out = 0;
    for (int32_t i = 0; i < k; ++i) out = s.step();
    return out;
}

// XOR undoes itself, so the same call scrambles and unscrambles when the keystream stands at the
// same place.
void RuleDicScrambler::apply(uint8_t* bytes, uint32_t size) {
    uint32_t i = 0;
    for (; i + 4 <= size; i += 4) le::putU32(bytes + i, le::getU32(bytes + i) ^ step());
    // Each byte left over uses up a whole step. Six bytes in one call take 1 + 2 = 3 steps, but as
    // two calls of three bytes they take 6, so a run may only be split at multiples of 4.
    for (; i < size; ++i) bytes[i] ^= static_cast<uint8_t>(step());
}

// ---- factory ----

std::shared_ptr<RuleDic> RuleDic::create() { return std::make_shared<RuleDicImpl>(); }

void RuleDic::createFile(const std::u16string& path, const std::string& title) {
    createFile(path, title, {u"", u"ぁ", u"さ", u"な", u"ァ", u"一", u"心", u"末"});
}

// Creates the container and then writes an empty application header into it. The block keys must
// be in ascending order, since the choice of a block depends on it.
void RuleDic::createFile(const std::u16string& path, const std::string& title,
                         const std::vector<std::u16string>& blockKeys) {
    DicLayout layout;
    layout.kind = "DIC";
    layout.name = "RULEDIC";
    layout.appId = kRuleDicId;
    layout.appVersion = kRuleDicVersion;
    layout.comment = title.substr(0, 59);
    layout.appLeadSize = kDefaultAplAreaSize;
    // No room for tables yet; flush extends the area at the first commit with rules.
    layout.appDataSize = 0;
    // In bytes, so a notation can have up to 128 units.
    layout.maxKeyLength = 256;
    layout.blockKeys = blockKeys;
    layout.sealAt = kDicSealOffset;
    try {
        CDicFile::Create(pathBytes(path).c_str(), layout);
    } catch (const CDicFileException& e) {
        rethrowContainer(__LINE__, e, formatString(u"Create(%s) で失敗", path));
    }
    // A temporary object does the writing; it stays closed, so its destructor has nothing to do.
    RuleDicImpl().writeEmpty(path);
}

}  // namespace zmprf
