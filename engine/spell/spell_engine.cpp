// The engine state's life cycle and the opening, checking and closing of the eight dictionary slots.
#include "engine/spell/spell_engine.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "engine/foundation/path_utils.h"
#include "engine/spell/spell_codes.h"
#include "engine/spell/spell_state.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/system.h"

namespace zmprf::spell {

namespace {

// Shared outcome of the entry points that need an engine state: the caller can return this call
// directly, with the status already set.
int noState(SplParam* param) {
    param->status = 43;
    return -1;
}

// The slot's path (the file system's own bytes in the block).
std::string slotPath(const SplParam* param, std::size_t slot) {
    // The length is bounded by the buffer size, so a path that fills its buffer without a
    // terminator yields its first 257 bytes. A null pointer gives an empty path.
    const char* path = param->paths[slot];
    if (path == nullptr) return {};
    return std::string(path, strnlen(path, kSplPathBuffer));
}

// Puts the block into the "nothing found" state. The leading 0xFF makes the candidate area an
// empty list, since that byte closes the strings. Buffers the caller left null are skipped.
void clearFinding(SplParam* param) {
    param->kind = kKindCorrect;
    param->learntFlag = 0;
    param->candidateCount = 0;
    if (param->word) param->word[0] = '\0';
    if (param->learntWord) param->learntWord[0] = '\0';
    if (param->candidates) param->candidates[0] = static_cast<char>(0xFF);
}

int readErrorCode(const ferro::platform::FileResult& read) {
    return read.errorCode == ENOENT ? kCodeNotFound : read.errorCode == EACCES ? kCodeSharing : kCodeReadWrite;
}

// How the dictionary of a slot is held for reading: the installed dictionaries of slots 6 and 7 are mapped; user
// and extension dictionaries, which their user may rewrite in place at any time, are copied.
SpellDictionary::Holding holdingOf(unsigned slot) {
    return slot >= 6 ? SpellDictionary::Holding::mapped : SpellDictionary::Holding::copied;
}

// The check of one file for a slot: the slot-time header check for slots 0, 6 and 7 (extension slots are
// checked as user dictionaries), and the protected flag of a user slot. The installed dictionaries are mapped,
// not copied; the others (and a pipe, a device) are read.
int checkSlotFile(const std::string& path, unsigned slot, bool userSlot) {
    // The file name is judged first, so a bad name is reported without the file being read.
    // `mapped` and `copy` are declared out here because `image` only views one of them and is used
    // after the branches.
    if (checkSpellFileName(path) != kCodeOk) return kCodeBadFileName;
    constexpr std::size_t kMaxBytes = std::size_t(64) << 20;
    std::shared_ptr<const ferro::platform::MappedFile> mapped;
    std::string copy;
    std::string_view image;
    ferro::platform::FileResult read;
    // Slots 0 to 5 skip this call, so `read` keeps its default value, which has to test false for
    // them to reach the copying branch.
    if (holdingOf(slot) == SpellDictionary::Holding::mapped) read = ferro::platform::mapFile(path, mapped, kMaxBytes);
    if (read) {
        image = std::string_view(reinterpret_cast<const char*>(mapped->data()), mapped->size());
    } else if (holdingOf(slot) == SpellDictionary::Holding::copied || read.errorCode == ENODEV) {
        read = ferro::platform::readFile(path, copy, kMaxBytes);
        if (!read) return readErrorCode(read);
        image = copy;
    } else {
        return readErrorCode(read);
    }
    int code = SpellDictionary::checkHeaderForSlot(image, slot >= 6 ? slot : 0);
    if (code != kCodeOk) return code;
    if (userSlot && SpellDictionary::imageIsProtected(image)) return kCodeNotUpdatable;
    return kCodeOk;
}

}  // namespace

// An earlier state is deleted here without SplCloseDic, so changed word lists must be written
// before a block is initialised again. The block's `state` must be null or come from an earlier
// call.
int SplCheckInit(SplParam* param) {
    param->status = 0;
    delete param->state;
    // Cleared before the allocation, so that a failed `new` leaves a null state and not a pointer
    // to the deleted one.
    param->state = nullptr;
    SplState* state = new (std::nothrow) SplState;
    if (state == nullptr) return noState(param);
    state->options = param->options;
    param->state = state;
    clearFinding(param);
    param->resultState = 0;
    param->resultFlags = 0;
    return 0;
}

// Frees the state only. Writing changed word lists is the work of SplCloseDic, which has to run
// before this.
int SplCheckTerm(SplParam* param) {
    param->status = 0;
    delete param->state;
    param->state = nullptr;
    return 0;
}

// Opens the wanted slots in order and loads the word lists of slots 0 to 5. A failing user or
// system slot stops the loop, while a failing extension slot lets it go on, so several can be
// reported: if 2 and 3 fail, failingSlots is 0x000C, the status is that of slot 3 and the result
// is -2. After a failure no slot stays open.
int SplOpenDic(int mode, SplParam* param) {
    param->status = 0;
    SplState* state = param->state;
    if (state == nullptr) return noState(param);
    // The mask and user slot are kept in the state, so SplCloseDic writes to the slot that was
    // user at opening even if the caller changes the block later.
    state->useMask = param->useMask;
    state->userSlot = param->userSlot;
    state->failingSlots = 0;
    state->slotCodes.fill(0);
    state->extensionLists.clear();
    uint16_t overall = 0;
    bool hardFailure = false, extensionFailed = false;
    for (unsigned slot = 0; slot < kSplSlots && !hardFailure; ++slot) {
        SpellDictionary& dictionary = state->dictionaries[slot];
        dictionary.close();
        bool wanted;
        // With mask 0x00C1 and user slot 0, mode 0 opens 0, 6 and 7, mode 1 opens 6 and 7, and
        // mode 2 opens 0. Modes 0 and 1 take the system slots whatever the mask says. With
        // kSplNoUserSlot, mode 2 matches no slot and succeeds with nothing open.
        if (mode == 1)
            wanted = slot >= 6;
        else if (mode == 2)
            wanted = slot == state->userSlot && (slot >= 6 || (state->useMask & (1u << slot)));
        else
            wanted = slot >= 6 || (state->useMask & (1u << slot));
        if (!wanted) continue;
        const bool isUser = slot == state->userSlot;
        auto fail = [&](int code) {
            state->failingSlots |= static_cast<uint16_t>(1u << slot);
            state->slotCodes[slot] = code;
            overall = spellStatusOf(code, slot);
            dictionary.close();
            if (isUser || slot >= 6)
                hardFailure = true;
            else
                extensionFailed = true;
        };
        int code = dictionary.open(slotPath(param, slot), SpellDictionary::Mode::read, holdingOf(slot));
        if (code != kCodeOk) {
            fail(code);
            continue;
        }
        // Refused even though it is opened for reading, because SplCloseDic may have to open the
        // same file for update to write its lists.
        if (isUser && dictionary.isProtected()) {
            fail(kCodeNotUpdatable);
            continue;
        }
        if (slot >= 6) continue;
        StoredWordLists lists;
        if (dictionary.loadWordLists(lists) != kCodeOk) {
            fail(kCodeReadWrite);
            continue;
        }
        if (isUser) {
            state->userLists = std::move(lists);
            state->listsModified = false;
        } else {
            // The lists are packed in slot order, so an index is not a slot number: with extension
            // slots 2 and 4 they are at 0 and 1.
            state->extensionLists.push_back(std::move(lists));
        }
    }
    param->status = overall;
    param->failingSlots = state->failingSlots;
    for (std::size_t slot = 0; slot < kSplSlots; ++slot)
        param->slotStatuses[slot] = spellStatusOf(state->slotCodes[slot], static_cast<unsigned>(slot));
    if (!hardFailure && !extensionFailed) return 0;
    // SplCloseDic starts by setting the status to 0, so the outcome is saved and put back around
    // it. The call also closes later slots that an earlier opening left open and that the stopped
    // loop did not reach.
    const uint16_t status = param->status, failing = param->failingSlots;
    uint16_t statuses[kSplSlots];
    std::memcpy(statuses, param->slotStatuses, sizeof statuses);
    SplCloseDic(param);
    param->status = status;
    param->failingSlots = failing;
    std::memcpy(param->slotStatuses, statuses, sizeof statuses);
    return hardFailure ? -1 : -2;
}

// Closes each open slot, writing the user lists first if they changed. A failed write gives -1 but
// the remaining slots are still closed.
int SplCloseDic(SplParam* param) {
    param->status = 0;
    SplState* state = param->state;
    if (state == nullptr) return noState(param);
    int result = 0;
    for (unsigned slot = 0; slot < kSplSlots; ++slot) {
        SpellDictionary& dictionary = state->dictionaries[slot];
        if (!dictionary.isOpen()) continue;
        if (slot == state->userSlot && state->listsModified) {
            // The path is copied and the reading handle closed before the same file is opened for
            // update. `listsModified` is cleared only after a successful write.
            const std::string path = dictionary.path();
            dictionary.close();
            SpellDictionary writer;
            int code = writer.open(path, SpellDictionary::Mode::update);
            if (code != kCodeOk) {
                param->status = 32;
                result = -1;
            } else if ((code = writer.writeWordLists(state->userLists)) != kCodeOk) {
                param->status = spellStatusOf(code, slot);
                result = -1;
            } else {
                state->listsModified = false;
            }
            writer.close();
            continue;
        }
        dictionary.close();
    }
    return result;
}

// Closes, then frees the state even if the lists could not be written. The status of the closing
// is carried over SplCheckTerm, which resets it.
int SplCheckEnd(SplParam* param) {
    param->status = 0;
    if (param->state == nullptr) return 0;
    const int closed = SplCloseDic(param);
    const uint16_t status = param->status;
    SplCheckTerm(param);
    param->status = status;
    return closed == 0 ? 0 : -1;
}

// Replaces any earlier state. When the opening fails the new state remains in the block, so the
// caller still has to end it with SplCheckEnd or SplCheckTerm.
int SplOpenUserDic(SplParam* param) {
    param->status = 0;
    if (SplCheckInit(param) != 0) return -1;
    return SplOpenDic(2, param) == 0 ? 0 : -1;
}

// Checks the files without opening the state's dictionaries. It stops at the first failure, so
// failingSlots names a single slot.
int SplCheckDic(SplParam* param) {
    param->status = 0;
    if (param->state == nullptr) return noState(param);
    param->failingSlots = 0;
    auto fail = [&](int code, unsigned slot) {
        param->failingSlots |= static_cast<uint16_t>(1u << slot);
        param->status = spellStatusOf(code, slot);
        return -1;
    };
    if (param->userSlot >= 6 && param->userSlot != kSplNoUserSlot) return fail(kCodeNoUserSlot, param->userSlot);
    for (unsigned slot = 0; slot < 6; ++slot) {
        const bool isUser = slot == param->userSlot;
        if (!(param->useMask & (1u << slot))) {
            if (isUser) return fail(kCodeNoUserSlot, slot);
            continue;
        }
        const int code = checkSlotFile(slotPath(param, slot), slot, isUser);
        if (code != kCodeOk) return fail(code, slot);
    }
    for (unsigned slot = 6; slot < kSplSlots; ++slot) {
        const int code = checkSlotFile(slotPath(param, slot), slot, false);
        if (code != kCodeOk) return fail(code, slot);
    }
    // Unused slots add an empty path, which keeps each index equal to its slot number; `second` is
    // reported as a slot below.
    std::vector<std::u16string> paths;
    for (unsigned slot = 0; slot < 6; ++slot) {
        const std::string path = (param->useMask & (1u << slot)) ? slotPath(param, slot) : std::string();
        paths.push_back(ferro::platform::fromUtf8(path));
    }
    int first = -1, second = -1;
    if (findSamePathPair(paths, &first, &second)) return fail(kCodeSameFile, static_cast<unsigned>(second));
    return 0;
}

// Checks one slot whatever the use mask says. Unlike SplCheckDic it does not clear failingSlots,
// so bits gather over successive calls until the caller resets them.
int SplCheckDicFile(SplParam* param, unsigned slot) {
    param->status = 0;
    if (param->state == nullptr) return noState(param);
    if (slot >= kSplSlots) {
        param->status = 32;
        return -1;
    }
    const std::string path = slotPath(param, slot);
    const bool isUser = slot == param->userSlot;
    int code = checkSlotFile(path, slot, isUser);
    // Tested only once the content has passed: the protected flag inside the file and the file
    // system's permission give different codes.
    if (code == kCodeOk && isUser && !ferro::platform::isWritableFile(path)) code = kCodeReadOnly;
    if (code == kCodeOk) return 0;
    param->failingSlots |= static_cast<uint16_t>(1u << slot);
    param->status = spellStatusOf(code, slot);
    return -1;
}

}  // namespace zmprf::spell
