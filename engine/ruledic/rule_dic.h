// The rule dictionary: the data file of the rule-matching engine over the engine's dictionary container. It
// holds rules, each a numbered sequence of steps, indexed by the notations that fill their steps; the rule
// matcher looks words up in it, and the update operations add and delete rules and write the file back.
//
// The application header area and the rule data area are stored XOR-ed with a fixed keystream. That is
// obfuscation only: anyone with this source can read and write the file. It protects nothing.
//
// Every file carries the container's seal (bytes 108-115 of its dictionary header, the XXH3-64 digest of the
// whole file, platform/file_seal.h): a file cut or changed after it was written is refused before anything of
// it is read (code 32, the container's damaged image), and every write seals the file anew. Every length read
// from a file is checked against the bytes that hold it; a file that does not fit is refused with
// RuleDicException (code 19, or 3 / 14 / 15 / 17 for the header checks, 31-48 for container failures). Changes are written to a private copy of the file that replaces it atomically when the
// dictionary is committed, so a failure never leaves a half-written dictionary.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ruledic/rule_dic_exception.h"
#include "engine/ruledic/rule_records.h"
#include "engine/ruledic/rule_tables.h"

namespace zmprf {

// The bits of a step value that the rule matcher tests.
enum RuleStepBits : uint16_t {
    kStepBridge = 0x0002,    // prune a dangling chain / the previous step stretches up to this one
    kStepOptional = 0x0004,  // the step may be skipped
    kStepExclude = 0x0008,   // records of this step exclude chains
    kStepTextSpan = 0x0100,  // the whole text of the step counts in the reported range
    kStepKeySpan = 0x0200,   // the step's key text counts in the reported range
    kStepAfterKey = 0x0400,  // the range starts after the step's key
    kStepLast = 0x8000,      // the step ends the rule
};

class RuleDic {
public:
    enum OpenMode : uint32_t { kClosed = 0, kRead = 1, kUpdate = 2, kInfo = 3 };

    // A new dictionary object, closed.
    static std::shared_ptr<RuleDic> create();
    // Writes a new, empty rule dictionary (no rules, internal version 1) with the ANSI title; the file is
    // written to a temporary file beside the path and renamed into place. Failures as RuleDicException.
    static void createFile(const std::u16string& path, const std::string& title);
    // The same with the first keys of the container's blocks (ascending, the first one empty).
    static void createFile(const std::u16string& path, const std::string& title,
                           const std::vector<std::u16string>& blockKeys);

    virtual ~RuleDic() = default;

    // The acceptance check: the header, the identity and the internal version; the file stays closed.
    virtual void checkFile(const std::u16string& path) = 0;
    virtual uint32_t getOpenMode() const = 0;
    virtual bool close() = 0;
    // False when already open; otherwise loads the file for reading (failures raised).
    virtual bool open(const std::u16string& path) = 0;

    // ---- lookups (open for reading) ----
    // Appends the step positions the notation fills for the analyser part of speech `pos` (0xFFFF: any);
    // length 0 means NUL-terminated. Whether `out` grew.
    virtual bool findStepsByNotation(std::vector<R_LOCATION>& out, const char16_t* notation, uint32_t length,
                                     uint16_t pos) = 0;
    // findStepsByNotation for a notation the caller knows is no key (searchLongest over the text that begins
    // with it answered less than its length): the same answer, without searching the keys.
    virtual bool findStepsOfNoKey(std::vector<R_LOCATION>& out, const char16_t* notation, uint32_t length,
                                  uint16_t pos) = 0;
    // Appends the numeral steps whose condition the numeral meets: its normalised text equals the step's
    // pattern, or its analysis block (32 bytes) has every attribute bit of the step's mask. Whether `out` grew.
    virtual bool findNumeralSteps(std::vector<R_LOCATION>& out, const std::u16string& text,
                                  const uint8_t* analysisBlock) = 0;
    // Whether the dictionary, open for reading, has numeral steps (without them findNumeralSteps finds nothing).
    virtual bool hasNumeralSteps() const = 0;
    virtual bool testStepValue(uint16_t rule, uint8_t step, uint16_t mask) = 0;
    // 0xFFFF for a position that does not exist or a closed dictionary.
    virtual uint16_t getStepValue(uint16_t rule, uint8_t step) = 0;
    virtual uint16_t getRuleCount() const = 0;
    virtual uint32_t getKeyCount() const = 0;
    // 0xFF when closed; a rule out of range raises std::out_of_range.
    virtual uint8_t getStepCount(uint16_t rule) = 0;
    virtual std::shared_ptr<const RuleProofInfo> getProofInfo(uint16_t rule) = 0;
    // The length of the longest key that begins the text (NUL-terminated); -1 when not open for reading.
    virtual int32_t searchLongest(const char16_t* text) = 0;
    // For tests: whether key lookups search the container's blocks directly (the default) or go through the
    // container's own key search; both give the same answers.
    virtual void setDirectSearch(bool on) = 0;

    // ---- update ----
    virtual bool openForUpdate(const std::u16string& path) = 0;
    virtual bool deleteRule(uint16_t rule) = 0;
    virtual bool addRule(const RRuleData& rule) = 0;
    // Applies deletions, then additions, writes the file back and opens it for update again; false when
    // nothing had changed.
    virtual bool commit() = 0;
    virtual bool getRule(uint16_t rule, RRuleData& out) = 0;

    // ---- header values ----
    virtual uint16_t getInternalVersion() const = 0;
    virtual uint16_t getRevision(int which) const = 0;  // 1 to 5
    virtual bool setInternalVersion(uint16_t value) = 0;
    virtual bool setRevision(int which, uint16_t value) = 0;      // refuses a value below the stored one
    virtual bool setVersionText(const std::u16string& text) = 0;  // at most 32 units
    virtual void getVersionText(std::u16string& out) const = 0;
    virtual bool setAplWord(uint16_t value) = 0;
    virtual uint16_t getAplWord() = 0;
    virtual bool setSkipInternalVersionCheck(bool skip) = 0;
    virtual uint8_t getDicVersion() const = 0;
    virtual uint8_t getHeaderFlag() const = 0;
    virtual void getDate(uint8_t& year, uint8_t& month, uint8_t& day) const = 0;
    virtual void getTitle(std::string& out) const = 0;
    virtual void getRightsNotice(std::u16string& out) const = 0;
    virtual void getSummary(std::u16string& out) const = 0;
    virtual void setDicVersion(uint8_t value) = 0;
    virtual bool setHeaderFlag(uint8_t value) = 0;
    virtual void setDate(uint8_t year, uint8_t month, uint8_t day) = 0;
    virtual void setTitle(const char* title) = 0;
    virtual bool setRightsNotice(const std::u16string& text) = 0;
    virtual bool setSummary(const std::u16string& text) = 0;
    // Title (from CP932), rights notice and summary of a file, without keeping it open.
    virtual void readInfo(const std::u16string& path, std::u16string& title, std::u16string& rightsNotice,
                          std::u16string& summary) = 0;
    // Reclaims the space of replaced records in the file at the path.
    virtual void compact(const std::u16string& path) = 0;
};

// The keystream of the two scrambled areas (obfuscation, not protection).
class RuleDicScrambler {
public:
    void reseed(uint32_t value);
    // The seed of a file whose application header area is `areaSize` bytes.
    static uint32_t fileSeed(uint32_t areaSize);
    // XORs the buffer with the keystream (the same call unscrambles).
    void apply(uint8_t* bytes, uint32_t size);

private:
    uint32_t step();
    uint32_t seed_ = 0;
    uint64_t state_ = 0;
};

// Offsets of the application header.
inline constexpr uint32_t kAplHeaderSize = 1687;
inline constexpr uint32_t kDefaultAplAreaSize = 2048;

}  // namespace zmprf
