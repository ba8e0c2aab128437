/*
 * Drives the converter library through one conversion: begin opens source and output, step is
 * repeated until it reports 100, fails or the callback cancels, and end closes. The library's
 * functions are resolved once and shared by all conversions, while each conversion has its own
 * work record. The phase and count given to setMode decide which notifications are sent and how
 * progress is scaled, so setMode belongs before readDic.
 */
#include "engine/userdic/older_dictionary.h"

#include <memory>
#include <new>
#include <vector>

#include "engine/foundation/path_utils.h"
#include "outside/brevon/brevon.h"
#include "platform/codec.h"

namespace zmprf {

namespace {

constexpr char kConverterLibrary[] = "libbrevon.so";
// 213 to 215 refuse the paths before the library is touched, 216 and 236 stand for a missing work
// record and a missing converter, and 166 and 218 to 220 translate statuses of begin.
constexpr uint16_t kBadParameter = 213, kBadOutputName = 214, kSameFile = 215, kNoMemory = 216,
                   kOutputFailed = 218, kStartWord = 219, kEndWord = 220, kWrongKind = 166, kUnexpected = 236;
constexpr size_t kOutputPathLimit = 256;  // CP932 bytes: the path must be shorter

struct Converter {
    ferro::platform::Library library;
    decltype(&brevon_beginConversion) begin = nullptr;
    decltype(&brevon_convertStep) step = nullptr;
    decltype(&brevon_endConversion) end = nullptr;
    decltype(&brevon_lastError) lastError = nullptr;
};

// Loaded on first use and kept for the process, as the library is bound once.
const Converter* converter() {
    // The initialiser runs once per process, also when it fails: a null result is kept, and later
    // conversions do not try to load again.
    static const std::unique_ptr<Converter> loaded = [] {
        auto c = std::make_unique<Converter>();
        c->library = loadLibraryWithFallback(kConverterLibrary);
        if (!c->library.isOpen()) return std::unique_ptr<Converter>();
        c->begin = c->library.function<decltype(&brevon_beginConversion)>("brevon_beginConversion");
        c->step = c->library.function<decltype(&brevon_convertStep)>("brevon_convertStep");
        c->end = c->library.function<decltype(&brevon_endConversion)>("brevon_endConversion");
        c->lastError = c->library.function<decltype(&brevon_lastError)>("brevon_lastError");
        if (!c->begin || !c->step || !c->end || !c->lastError) return std::unique_ptr<Converter>();
        return c;
    }();
    return loaded.get();
}

// A work record with its seven zeroed buffers.
struct WorkRecord {
    // work.text points into these vectors, so a copied record would still point at the buffers of
    // the first. The first six have the long size, the seventh the short one.
    std::vector<char> buffers[7];
    BrevonWork work{};
    WorkRecord() {
        for (int i = 0; i < 7; ++i) {
            buffers[i].assign(i < 6 ? kBrevonLongBuffer : kBrevonShortBuffer, 0);
            work.text[i] = buffers[i].data();
        }
    }
};

}  // namespace

void ZmProofDicUTPomekUtil::setMode(uint32_t phase, uint32_t count) {
    phase_ = phase;
    phaseCount_ = count;
    cancelled_ = false;
}

uint16_t ZmProofDicUTPomekUtil::readDic(const std::u16string& sourcePath, const std::u16string& outputPath,
                                        ZmProofDicUTStatusCallBack* callback) {
    // Clears a cancellation left by an earlier run, which would otherwise end the loop before its
    // first step.
    cancelled_ = false;
    if (outputPath.empty()) return kBadParameter;
    // Measured in CP932 bytes, not UTF-16 units: 255 bytes pass and 256 are refused, so 128
    // two-byte characters are already too many.
    if (ferro::platform::cp932ByteLength(outputPath) >= kOutputPathLimit) return kBadOutputName;
    if (sourcePath == outputPath) return kSameFile;
    // With the default phase 0 and count 0 both are true, so a conversion without setMode notifies
    // its own start and ending.
    const bool first = phase_ <= 1, last = phase_ >= phaseCount_;
    // Maps this phase's 0 to 100 onto its share of the whole. In phase 2 of 2, 40 gives 1 * 50 +
    // 40 / 2 = 70; a count of 0 means no scaling and avoids a division by zero.
    auto progressOf = [this](uint16_t own) -> int {
        if (phaseCount_ == 0) return own;
        const uint16_t count = static_cast<uint16_t>(phaseCount_);
        return static_cast<uint16_t>((phase_ - 1) * (100 / count) + own / count);
    };
    // A failure is notified in whatever phase it happens, a success or a cancellation only in the
    // last one. A cancelled run is not failed, so it returns 0.
    auto finish = [&](uint16_t result, bool failed) -> uint16_t {
        if (callback) {
            if (failed)
                callback->notifyStatus(4, 0);
            else if (last)
                callback->notifyStatus(cancelled_ ? 3 : 2, cancelled_ ? 0 : 100);
        }
        return failed ? result : 0;
    };
    if (callback && first) callback->notifyStatus(0, 0);
    const Converter* lib = converter();
    // A converter that cannot be loaded is an error the caller sees, not an exception.
    if (lib == nullptr) return finish(kUnexpected, true);
    std::unique_ptr<WorkRecord> record;
    try {
        record = std::make_unique<WorkRecord>();
    } catch (const std::bad_alloc&) {
        return finish(kNoMemory, true);
    }
    const std::string source = ferro::platform::toNarrowPath(sourcePath), output = ferro::platform::toNarrowPath(outputPath);
    int16_t status = 0;
    if (lib->begin(source.c_str(), output.c_str(), 0, &record->work, &status) == 0) {
        uint16_t result = status == kBrevonWrongKind     ? kWrongKind
                          : status == kBrevonOutputFailed ? kOutputFailed
                          : status == kBrevonStartWord    ? kStartWord
                          : status == kBrevonEndWord      ? kEndWord
                                                          : 0;
        return finish(result, true);
    }
    uint16_t result = 0;
    bool failed = false;
    while (!cancelled_) {
        const int16_t stepped = lib->step(&record->work);
        if (stepped == 0) {
            result = lib->lastError();
            failed = true;
            break;
        }
        // Only an answer of 1 carries progress. Other non-zero answers go straight to the next
        // step, without a callback and so without a chance to cancel.
        if (stepped != 1) continue;
        // Only the low 16 bits are the progress: 0x10032 gives 0x32, which is 50.
        const uint16_t progress = static_cast<uint16_t>(record->work.number[0] & 0xFFFF);
        if (progress >= 100) break;
        if (callback && !callback->notifyStatus(1, progressOf(progress))) cancelled_ = true;
    }
    record.reset();
    // end() is called after a failed or cancelled loop too. Its own error counts only if no step
    // failed before, so the first error is the one returned.
    if (lib->end() == 0 && !failed) {
        result = lib->lastError();
        failed = true;
    }
    return finish(result, failed);
}

}  // namespace zmprf
