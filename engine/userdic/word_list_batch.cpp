// Batch registration, deletion and editing of user words and ignore keys from a word-list file, with a failure
// report naming every line that could not be handled. Each runs inside a request frame (runRequest) while the
// user dictionary is attached and open for editing; a failing line never stops the loop, and what was done
// before a failure or a cancellation stays done.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/foundation/log.h"
#include "engine/userdic/pos_names.h"
#include "engine/userdic/user_dic_engine.h"
#include "engine/userdic/word_list_file.h"
#include "engine/userdic/word_list_writer.h"
#include "engine/userdic/word_texts.h"
#include "platform/codec.h"

namespace zmprf {

using userdic::ZmProofDicUTFileTesmoV2Reader;
using userdic::ZmProofDicUTFileTesmoV2Writer;

namespace {

constexpr uint32_t kFilePosition = 7;    // error position of the word-list file
constexpr uint32_t kReportPosition = 10;  // error position of the failure report
constexpr uint32_t kIgnoreFileNotForEdit = 131;
constexpr uint32_t kBadReportPath = 101;

// Two records belong to the same word when Hyoki, Yomi and Part all agree; other fields such as
// the comment or the candidates may differ from line to line, and such lines are merged into one
// word.
bool sameWordKey(const DicWordRecord& a, const DicWordRecord& b) {
    return a.Hyoki == b.Hyoki && a.Yomi == b.Yomi && a.Part == b.Part;
}

}  // namespace

// Checks come first (list file, list type, report path, report header), then the lines are
// counted, handled one by one and summed up in the report. Each early return closes the reader,
// and the report too once it is open. The result tells whether the batch ran; how the single lines
// fared is told by counts, which is reset here and so is valid after an early return as well.
bool ZmProofDicUT::runWordListBatch(WordListBatch kind, const std::u16string& dictionaryPath,
                                    const std::u16string& sourceName, const std::u16string& filePath,
                                    const std::u16string& reportPath, uint16_t reportMode, bool fromDictionary,
                                    WordListCounts& counts, ZmProofDicUTStatusCallBack* callback) {
    counts = {};
    // A request may run several batches as phases: the opening progress call belongs to the first
    // phase and the closing status to the last. With a single phase both flags are true.
    const bool first = phase_ <= 1, last = phase_ >= phaseCount_;
    ZmProofDicUTFileTesmoV2Reader reader;
    // The false refuses spelling lists, so a "!!SPELL" header fails here as a bad format. The
    // error is taken over before close(), as closing clears part of the file's error state.
    if (!reader.open(filePath, false)) {
        setError(reader.getLastError(), kFilePosition);
        reader.close();
        return false;
    }
    const uint16_t type = reader.getFileType();
    if (kind == WordListBatch::edit && type == userdic::kIgnoreKeyList) {
        setError(kIgnoreFileNotForEdit, kFilePosition);
        reader.close();
        return false;
    }

    // Binds to one of the two parameters without copying; the copy is made by the capture in
    // writeHeader.
    const std::u16string& shown = sourceName.empty() ? filePath : sourceName;
    // Captures by value because a copy of this lambda is kept in onRequestFailed_ and runs after
    // this function has returned, when references to the parameters or to shown would dangle.
    auto writeHeader = [kind, type, shown, dictionaryPath, filePath, fromDictionary](ZmProofDicUTFileTesmoV2Writer& w) {
        switch (kind) {
        case WordListBatch::append:
            return type == userdic::kIgnoreKeyList ? w.writeAppendIgnoreReportHeader(shown, dictionaryPath, fromDictionary)
                   : type == userdic::kInputMethodWordList ? w.writeMergeReportHeader(shown, dictionaryPath)
                                                           : w.writeAppendReportHeader(shown, dictionaryPath, fromDictionary);
        case WordListBatch::remove:
            return type == userdic::kIgnoreKeyList ? w.writeDeleteIgnoreReportHeader(filePath, dictionaryPath)
                                                   : w.writeDeleteReportHeader(filePath, dictionaryPath);
        case WordListBatch::edit: return w.writeEditReportHeader(filePath, dictionaryPath);
        }
        return false;
    };
    // For ignore keys everything but append means removal, since edit has already been refused for
    // that list type. The counts come in as an argument so that the same lambda can write the real
    // totals now and the "nothing stored" totals later.
    auto writeTrailer = [kind, type](ZmProofDicUTFileTesmoV2Writer& w, const WordListCounts& c) {
        if (type == userdic::kIgnoreKeyList)
            return kind == WordListBatch::append ? w.writeAppendIgnoreTrailer(c.ignoreFailed)
                                                 : w.writeDeleteIgnoreTrailer(c.ignoreFailed);
        if (kind == WordListBatch::append) return w.writeAppendTrailer(c.failed);
        if (kind == WordListBatch::remove) return w.writeDeleteTrailer(c.failed);
        return w.writeEditTrailer(c.failed);
    };

    // A report path no file can have (relative, a folder, a reserved device name, a missing folder) is a refused
    // argument, told after the list's own failures and before anything is done: no line is counted.
    if (!reportPath.empty() && userdic::ZmProofDicUTFile().checkPath(reportPath) != 0) {
        setError(kBadReportPath, kReportPosition);
        reader.close();
        return false;
    }

    std::optional<ZmProofDicUTFileTesmoV2Writer> failures;
    // The report's size before this batch (it may be appended to): a request that fails afterwards writes the
    // batch's part again, saying that nothing was stored.
    std::uintmax_t reportStart = 0;
    // reportStart stays 0 when the report is overwritten or does not exist yet; the failure
    // handler below reads 0 as "remove the file" and a larger value as "cut the file back to this
    // size".
    if (!reportPath.empty()) {
        std::error_code ignored;
        const std::filesystem::path reportFile(ferro::platform::toUtf8(reportPath));
        if (reportMode != 0 && std::filesystem::is_regular_file(reportFile, ignored)) {
            reportStart = std::filesystem::file_size(reportFile, ignored);
        }
        failures.emplace();
        bool ok = failures->open(reportPath, reportMode != 0) && writeHeader(*failures);
        if (!ok) {
            // Nothing is stored without its report: every line of the list counts as failed.
            const uint32_t code = failures->errorCode();
            const int lines = std::max(reader.countDataLines(), 0);
            (type == userdic::kIgnoreKeyList ? counts.ignoreFailed : counts.failed) += lines;
            setError(code, kReportPosition);
            reader.close();
            failures->close();
            return false;
        }
    }

    // Counting reads from behind the header to the end and then rewinds to the start of the file,
    // so the loop below meets the header line again and drops it through isSkipLine(). The number
    // serves as the divisor for progress.
    const int lines = reader.countDataLines();
    if (lines < 0) {
        reader.close();
        if (failures) failures->close();
        return false;
    }
    if (first) report(callback, 0, 0);

    // The line as read when the report may show it so, else the word built from it.
    auto reportWord = [&](const DicWordRecord& record, bool raw, uint32_t code) {
        if (!failures) return;
        if (raw)
            failures->writeRawLine(reader);
        else
            failures->writeWordLine(record);
        failures->writeMessageLine(code);
    };
    // Carries out one word and books it as exactly one success or one failure, unless an exception
    // leaves it first. The failure code is the one the called operation left in errorCode_. The
    // record is taken by value, so the lambda owns what it may still have to report.
    auto handleWord = [&](DicWordRecord record, bool raw, uint32_t warning) {
        bool ok = false;
        switch (kind) {
        case WordListBatch::append: {
            // Works on a copy, so that whatever appendWord does to its argument, a failure report
            // still shows the word as it was read.
            DicWordRecord appended = record;
            ok = appendWord(appended);
            break;
        }
        case WordListBatch::remove: ok = deleteWord(record); break;
        case WordListBatch::edit: {
            // The stored entry gives way to the line's content; editWord puts it back when the append fails.
            CMorphWord key;
            std::vector<uint16_t> further;
            bool analyserName = false;
            DicWordRecord stored;
            // When no key can be built, ok stays false and the code already in errorCode_ is the
            // one reported.
            if (!storedKey(record, key, further, analyserName)) break;
            if (!findUserWord(key, &stored)) {
                // Passing errorPosition_ back in changes the error code and leaves the position as
                // it was.
                setError(userdic_error::kNotStored, errorPosition_);
                break;
            }
            DicWordRecord destination = record;
            ok = editWord(stored, destination);
            break;
        }
        }
        if (ok) {
            ++counts.succeeded;
            // A word stored with a warning counts as succeeded and is still listed in the report.
            // If the operation fails, its error code takes the place of the warning.
            if (warning != 0) reportWord(record, raw, warning);
        } else {
            ++counts.failed;
            reportWord(record, raw, errorCode_);
        }
    };
    std::vector<DicWordRecord> group;  // the lines of one word of an input-method text list
    // Merges the collected lines and handles them as one word, so three lines of one word raise
    // the counts by one, not by three. The group is emptied before the word is handled, which
    // keeps a later call from handling the same lines again.
    auto closeGroup = [&] {
        if (group.empty()) return;
        DicWordRecord merged;
        mergeWordRecords(group, merged);
        group.clear();
        // Never raw: when a group is closed by the next word, the reader already holds that next
        // word's line, and quoting it would show the wrong word.
        handleWord(std::move(merged), false, 0);
    };

    bool threw = false;
    try {
        // One pass handles one line. Empty lines and lines beginning with "!!" were left out of
        // the count and are skipped here by the same test, so progress and count agree on what a
        // line is.
        while (reader.readLine()) {
            if (reader.isSkipLine()) continue;
            if (type == userdic::kIgnoreKeyList) {
                ProofElementKeyImpl key;
                reader.readIgnoreKey(key);
                bool ok = kind == WordListBatch::append ? appendIgnoreKey(key) : deleteIgnoreKey(key);
                if (ok) {
                    ++counts.ignoreSucceeded;
                } else {
                    ++counts.ignoreFailed;
                    if (failures) {
                        // When an append has a source name, the report header names that source
                        // instead of filePath, so the line is rebuilt from the key rather than
                        // quoted from the file.
                        if (kind == WordListBatch::append && !sourceName.empty())
                            failures->writeIgnoreKeyLine(key);
                        else
                            failures->writeRawLine(reader);
                        failures->writeMessageLine(errorCode_);
                    }
                }
            } else {
                DicWordRecord record;
                reader.readWord(record);
                if (type == userdic::kInputMethodTextList) {
                    // Only neighbouring lines are merged. With lines for the words A, A, B, A the
                    // groups are A (two lines), B and A (one line), so the last A is handled as a
                    // word of its own.
                    if (!group.empty() && !sameWordKey(group.front(), record)) closeGroup();
                    group.push_back(std::move(record));
                } else {
                    // The line is quoted as it stands just for the full word list, and on append
                    // only if the report header names the file itself. In the other cases the
                    // report line is built from the record.
                    const bool raw = type == userdic::kFullWordList &&
                                     (kind != WordListBatch::append || sourceName.empty());
                    // The reader's error must be looked at right after readWord(), which clears it
                    // at the start of each word. An ignored cost does not stop the word from being
                    // appended; it is passed on as a warning, and for removal and edit it is not
                    // mentioned.
                    const uint32_t warning = kind == WordListBatch::append &&
                                                     reader.getLastError() == userdic::kWordListCostIgnored
                                                 ? static_cast<uint32_t>(userdic::kWordListCostIgnored)
                                                 : 0;
                    handleWord(std::move(record), raw, warning);
                }
            }
            // Tested after the line has been handled and counted, so a cancellation does not leave
            // a line done but uncounted.
            if (cancelled_) break;
            if (callback && lines > 0) {
                // For edit the ignore counters are left out, as that list type was refused at the
                // start. The share is cut to whole percent: 1 of 3 lines gives 33. In a text list
                // whose lines are merged, words are set against lines, so the figure runs behind.
                const int done = kind == WordListBatch::edit
                                     ? counts.succeeded + counts.failed
                                     : counts.succeeded + counts.failed + counts.ignoreSucceeded + counts.ignoreFailed;
                const auto own = static_cast<uint16_t>(static_cast<float>(done) / static_cast<float>(lines) * 100.0f);
                if (!report(callback, 1, own)) break;
            }
        }
        // The last word of a text list has no following line to close its group, so it is handled
        // here. For the other list types the group is empty and the call does nothing.
        closeGroup();
    } catch (const CMorphException& e) {
        errorCode_ = mapMorphError(e.nGetErrorCode());
        threw = true;
    } catch (...) {
        Logger::instance().fatal(0, kLogMaskEngine).printLine(u"Exception ...");
        errorCode_ = userdic_error::kUnexpected;
        threw = true;
    }
    reader.close();
    if (failures) {
        // Written after the loop because the trailer holds the final number of failures; this
        // point is reached after a cancellation or an exception too.
        writeTrailer(*failures, counts);
        failures->close();
        // Should the request fail after this batch (its dictionary cannot be written), no line was stored: the
        // report is written again with the request's error and every line counted as failed.
        onRequestFailed_.push_back([reportPath, reportMode, reportStart, writeHeader, writeTrailer,
                                    counts](uint32_t code) {
            const std::filesystem::path reportFile(ferro::platform::toUtf8(reportPath));
            std::error_code ignored;
            if (reportMode != 0 && reportStart > 0) {
                std::filesystem::resize_file(reportFile, reportStart, ignored);
            } else {
                std::filesystem::remove(reportFile, ignored);
            }
            WordListCounts none = counts;
            // With 7 succeeded and 2 failed the new trailer is given 9 failed and 0 succeeded. The
            // sum has to be formed before succeeded is set to 0. The changes are made to a copy,
            // as the captured counts are constant.
            none.failed += none.succeeded;
            none.succeeded = 0;
            none.ignoreFailed += none.ignoreSucceeded;
            none.ignoreSucceeded = 0;
            ZmProofDicUTFileTesmoV2Writer again;
            if (again.open(reportPath, reportMode != 0) && writeHeader(again)) {
                if (code != 0) again.writeMessageLine(code);
                writeTrailer(again, none);
            }
            again.close();
        });
    }

    // Closing status for the whole request, sent from its last phase: 4 after an exception, 3
    // after a cancellation, 2 when the list was worked through. The first two carry the share
    // reached, the last one 100.
    if (callback && last) {
        // An empty list counts as fully done, which also avoids a division by 0.
        const int own = lines > 0 ? static_cast<int>((counts.succeeded + counts.failed + counts.ignoreSucceeded +
                                                      counts.ignoreFailed) * 100 / lines)
                                  : 100;
        if (threw) {
            callback->notifyStatus(4, calcProgress(own));
            return false;
        }
        if (cancelled_) {
            callback->notifyStatus(3, calcProgress(own));
            // A cancellation is no error: this also wipes the code that an earlier failing line
            // may have left in errorCode_.
            setError(0, 0);
            return true;
        }
        callback->notifyStatus(2, calcProgress(100));
    }
    return true;
}

// The caller's counts, moved to "failed" when the request that runs this batch fails afterwards. They are the
// caller's variables, which outlive the request (runRequest is called with work that refers to them).
void ZmProofDicUT::countNothingStoredOnFailure(int32_t& succeeded, int32_t& failed) {
    // The values are read when the handler runs, not when it is registered. For 5 succeeded and 1
    // failed it leaves 0 and 6. Running it twice on the same pair does no harm to the sum, since
    // succeeded is 0 by then.
    onRequestFailed_.push_back([&succeeded, &failed](uint32_t) {
        failed += succeeded;
        succeeded = 0;
    });
}

bool ZmProofDicUT::appendWordsFromFile(const std::u16string& dictionaryPath, const std::u16string& sourceName,
                                       const std::u16string& filePath, const std::u16string& reportPath,
                                       uint16_t reportMode, int32_t& succeeded, int32_t& failed,
                                       int32_t& ignoreSucceeded, int32_t& ignoreFailed,
                                       ZmProofDicUTStatusCallBack* callback, uint16_t fromDictionary) {
    WordListCounts counts;
    bool ok = runWordListBatch(WordListBatch::append, dictionaryPath, sourceName, filePath, reportPath, reportMode,
                               fromDictionary != 0, counts, callback);
    // The counts are handed over even when the batch failed: if the report could not be opened,
    // they tell that all data lines count as failed. The variables must hold their values before
    // the request ends, because the handlers registered next work on them.
    succeeded = counts.succeeded;
    failed = counts.failed;
    ignoreSucceeded = counts.ignoreSucceeded;
    ignoreFailed = counts.ignoreFailed;
    countNothingStoredOnFailure(succeeded, failed);
    countNothingStoredOnFailure(ignoreSucceeded, ignoreFailed);
    return ok;
}

bool ZmProofDicUT::deleteWordsFromFile(const std::u16string& dictionaryPath, const std::u16string& filePath,
                                       const std::u16string& reportPath, uint16_t reportMode, int32_t& succeeded,
                                       int32_t& failed, int32_t& ignoreSucceeded, int32_t& ignoreFailed,
                                       ZmProofDicUTStatusCallBack* callback) {
    WordListCounts counts;
    // The empty source name makes the report refer to the file itself, and the false marks the
    // words as not coming from a dictionary.
    bool ok = runWordListBatch(WordListBatch::remove, dictionaryPath, u"", filePath, reportPath, reportMode, false,
                               counts, callback);
    succeeded = counts.succeeded;
    failed = counts.failed;
    ignoreSucceeded = counts.ignoreSucceeded;
    ignoreFailed = counts.ignoreFailed;
    countNothingStoredOnFailure(succeeded, failed);
    countNothingStoredOnFailure(ignoreSucceeded, ignoreFailed);
    return ok;
}

// Returns no ignore-key counts, as a batch of this kind refuses an ignore-key list before it reads
// any line.
bool ZmProofDicUT::editWordsFromFile(const std::u16string& dictionaryPath, const std::u16string& filePath,
                                     const std::u16string& reportPath, uint16_t reportMode, int32_t& succeeded,
                                     int32_t& failed, ZmProofDicUTStatusCallBack* callback) {
    WordListCounts counts;
    bool ok = runWordListBatch(WordListBatch::edit, dictionaryPath, u"", filePath, reportPath, reportMode, false,
                               counts, callback);
    succeeded = counts.succeeded;
    failed = counts.failed;
    countNothingStoredOnFailure(succeeded, failed);
    return ok;
}

}  // namespace zmprf

namespace zmprf {

// Opens the wanted files and writes their headers first, then walks the dictionary once and sends
// each entry to the word file or the ignore-key file. Entries left out because of the character
// set are logged and counted in leftOut, but do not make the result false; the result is that of
// the walk.
bool ZmProofDicUT::exportText(const std::u16string& dictionaryPath, const std::u16string& wordFilePath,
                              const std::u16string& ignoreFilePath, uint16_t kind, uint16_t openMode,
                              uint16_t codeMode, const std::u16string& start, const std::u16string& end,
                              int32_t& wordsWritten, int32_t& ignoreKeysWritten, int32_t& leftOut,
                              ZmProofDicUTStatusCallBack* callback) {
    constexpr uint32_t kWordFilePosition = 8, kIgnoreFilePosition = 9;
    wordsWritten = 0;
    ignoreKeysWritten = 0;
    leftOut = 0;
    if (getWordCount() < 0) return errorCode_ = userdic_error::kEntryCount, false;
    // A kind of 0 writes words only, 1 writes ignore keys only, and any other value writes both.
    const bool words = kind != 1, keys = kind != 0;
    ZmProofDicUTFileTesmoV2Writer wordFile, ignoreFile;
    if (words) {
        // The code mode is set before open() and before the header is written, so the header is
        // already subject to it.
        wordFile.setCodeMode(codeMode);
        if (!wordFile.open(wordFilePath, openMode != 0) || !wordFile.writeWordListHeader(dictionaryPath, start, end)) {
            setError(wordFile.errorCode(), kWordFilePosition);
            wordFile.close();
            return false;
        }
    }
    if (keys) {
        ignoreFile.setCodeMode(codeMode);
        if (!ignoreFile.open(ignoreFilePath, openMode != 0) ||
            !ignoreFile.writeIgnoreListHeader(dictionaryPath, start, end)) {
            setError(ignoreFile.errorCode(), kIgnoreFilePosition);
            ignoreFile.close();
            // The word file may have been opened just above, so it is closed along with the
            // failing one.
            wordFile.close();
            return false;
        }
    }
    // Entries come in the walk's order from start; the first key above end ends the range (entries sharing the
    // previous key are not tested again). The rest of the walk only counts.
    bool pastEnd = false;
    auto unwritable = [&](const std::u16string& what) {
        Logger::instance().warning(0, kLogMaskEngine).printLine(u"export: not representable in CP932, left out: %s",
                                                                what);
        ++leftOut;
    };
    std::u16string previousKey;
    bool first = true;
    bool ok = walkEntries(start, callback, [&](const CMorphWord& entry, bool&) {
        if (pastEnd) return true;
        const std::u16string key = userdic::hyokiOf(entry);
        // The end key itself still belongs to the range, but longer keys that begin with it do
        // not: with end "ab", "ab" is written and "abc" ends the range. An empty end means no
        // upper limit. Returning true keeps the walk going, so its progress still covers the whole
        // dictionary.
        if ((first || key != previousKey) && !end.empty() && end < key) {
            pastEnd = true;
            return true;
        }
        first = false;
        previousKey = key;
        const int code = entry.nGetHinCode();
        // Ignore keys are stored as dictionary entries with part-of-speech codes of their own, so
        // the code decides which file an entry goes to. One entry can hold several keys, and each
        // is written and counted as a line of its own.
        if (userdic::isIgnoreEntryPosCode(static_cast<uint32_t>(code))) {
            if (!keys) return true;
            std::vector<ProofElementKeyImpl> read;
            if (!readIgnoreKeys(entry, read)) return true;
            for (const ProofElementKeyImpl& k : read) {
                if (ignoreFile.writeIgnoreKeyLine(k)) {
                    ++ignoreKeysWritten;
                } else if (ignoreFile.unrepresentable()) {
                    unwritable(k.textKey);
                } else {
                    break;
                }
            }
            return true;
        }
        if (!words) return true;
        DicWordRecord record;
        if (!wordToRecord(entry, record)) return true;
        // An entry whose code is displayed under a different code is passed over, unless its Part
        // is an analyser name. This is a matter of selection and does not raise leftOut.
        if (!userdic::isAnalyserPosName(record.Part) &&
            userdic::posDisplayCode(static_cast<uint32_t>(code)) != static_cast<uint32_t>(code)) {
            return true;
        }
        if (wordFile.writeWordLine(record)) {
            ++wordsWritten;
        } else if (wordFile.unrepresentable()) {
            unwritable(record.Hyoki);
        }
        return true;
    });
    wordFile.close();
    ignoreFile.close();
    if (leftOut > 0) {
        Logger::instance().warning(0, kLogMaskEngine).printLine(u"export: %d entries left out", leftOut);
    }
    return ok;
}

}  // namespace zmprf
