/*
 * Reduces failures of several kinds to the one code that a CDicFileException carries, and supplies
 * the text for it. Codes given directly and those of general base-library exceptions pass through
 * normalise, whereas file exceptions are mapped from their operating-system error and memory
 * exceptions get a fixed code. The rest manages the bytes a CDicRecord owns, whose allocation
 * failure is reported through the same exception.
 */
#include "engine/dicstore/dic_file_exception.h"

#include <cstdlib>
#include <cstring>

namespace zmprf {

const char* dicErrorText(int32_t code) {
    switch (code) {
        case kDicErrMemory:
            return "メモリ不足";
        case kDicErrAccess:
            return "ファイルアクセスエラー";
        case kDicErrNotFound:
            return "ファイルが見つからない";
        case kDicErrTooManyOpen:
            return "ファイルがオープンできない（オープン過多）";
        case kDicErrSharing:
            return "共有違反";
        case kDicErrReadOnlyFile:
            return "リードオンリーファイル";
        case kDicErrDiskFull:
            return "ディスクの空き容量不足";
        case kDicErrNotReady:
            return "ドライブの準備";
        case kDicErrWriteProtect:
            return "ライトプロテクトエラー";
        case kDicErrReadOnlyFolder:
            return "参照専用フォルダ";
        case kDicErrNotDictionary:
            return "辞書ファイルではない";
        case kDicErrVersion:
            return "辞書のバージョンが違う";
        case kDicErrBlockCount:
            return "ブロック個数が一杯";
        case kDicErrBlockSize:
            return "ブロックサイズ一杯";
        case kDicErrRecordSize:
            return "レコードサイズが一杯?";
        case kDicErrFileName:
            return "ファイル名が不適切";
        case kDicErrNotationLength:
            return "表記長が不適切";
        case kDicErrBlockSizeTail:
            return "ブロックサイズ一杯(Tail)";
        default:
            return "";
    }
}

// Anything from 0x1001 upwards passes, even a value without a text, for which dicErrorText returns
// an empty string. Smaller values are folded: -1 means memory, 0 means not found, and 5 or -7
// become an access error.
int32_t CDicFileException::normalise(int32_t code) {
    if (code >= kDicErrMemory) return code;
    if (code == -1) return kDicErrMemory;
    if (code == 0) return kDicErrNotFound;
    return kDicErrAccess;
}

// Returns 0 for "no error", which is not a DicError, so the caller must deal with it. Unlisted
// errors, such as 5 (access denied), become the general access error.
int32_t CDicFileException::fromWinError(uint32_t winError) {
    switch (winError) {
        case 0:
            return 0;
        case 2:
            return kDicErrNotFound;
        case 3:
        case 15:
        case 53:
        case 67:
            return kDicErrFileName;
        case 4:
            return kDicErrTooManyOpen;
        case 19:
            return kDicErrWriteProtect;
        case 21:
            return kDicErrNotReady;
        case 28:
        case 39:
        case 112:
            return kDicErrDiskFull;
        case 32:
            return kDicErrSharing;
        case 65:
            return kDicErrReadOnlyFolder;
        default:
            return kDicErrAccess;
    }
}

CDicFileException::CDicFileException(int32_t code) : CKPException(0) { SetErrorCode(code); }
CDicFileException::CDicFileException(const CKPException& e) : CKPException(0) { SetErrorCode(e.Code()); }
CDicFileException::CDicFileException(const CKPFileException& e) : CKPException(0) {
    // A file failure without an operating-system error still is a failure: it reports as an access error.
    int32_t code = fromWinError(e.OsError());
    // Assigned directly because SetErrorCode would turn a 0 into kDicErrNotFound.
    error_ = code == 0 ? kDicErrAccess : code;
}
CDicFileException::CDicFileException(const CKPMemException&) : CKPException(0), error_(kDicErrMemory) {}

void CDicFileException::SetErrorCode(int32_t code) { error_ = normalise(code); }

void throwDicFileException(int32_t code) { throw CDicFileException(code); }

// Frees only the copy made by SetData; the stored address is merely borrowed.
CDicRecord::~CDicRecord() { std::free(data_); }

// The new copy is complete before the old one is freed, so a failed allocation leaves the record
// unchanged and data may even point into the current buffer. A length of 0 drops the buffer
// without reading data.
void CDicRecord::SetData(const void* data, uint32_t length) {
    uint8_t* copy = nullptr;
    if (length > 0) {
        copy = static_cast<uint8_t*>(std::malloc(length));
        if (copy == nullptr) throw CDicFileException(kDicErrMemory);
        std::memcpy(copy, data, length);
    }
    std::free(data_);
    data_ = copy;
    length_ = length;
}

}  // namespace zmprf
