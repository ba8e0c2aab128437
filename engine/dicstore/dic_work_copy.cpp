/*
 * Prepares temporary files beside a dictionary and puts them in its place, reporting failures as
 * CDicFileException.
 */
#include "engine/dicstore/dic_work_copy.h"

#include <cerrno>
#include <filesystem>

#include "engine/dicstore/dic_file_exception.h"
#include "platform/fs.h"

namespace zmprf {

namespace {

[[noreturn]] void throwErrno(int err) {
    // The errno goes through a Windows error code to a dictionary code; a result of 0 is replaced
    // by the access error.
    int32_t code = CDicFileException::fromWinError(winErrorFromErrno(err));
    throwDicFileException(code == 0 ? kDicErrAccess : code);
}

}  // namespace

std::string makeWorkFile(const std::string& path) {
    std::filesystem::path work;
    if (int err = ferro::platform::makeTemporaryBeside(path, work, 0644); err != 0) throwErrno(err);
    return work.string();
}

std::string makeWorkCopy(const std::string& path) {
    std::filesystem::path work;
    if (int err = ferro::platform::makeTemporaryBeside(path, work); err != 0) throwErrno(err);
    const int err = ferro::platform::copyFileInto(path, work);
    // ENOENT leaves the work file empty for a new dictionary; other errors remove the partial copy
    // before throwing.
    if (err != 0 && err != ENOENT) {
        ferro::platform::removeFile(work);
        throwErrno(err);
    }
    return work.string();
}

void commitWorkCopy(const std::string& work, const std::string& path) {
    if (int err = ferro::platform::commitFile(work, path); err != 0) {
        ferro::platform::removeFile(work);
        throwErrno(err);
    }
}

}  // namespace zmprf
