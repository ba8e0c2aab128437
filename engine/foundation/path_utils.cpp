/*
 * Checks file paths before use, finds two paths that lead to one file, and reads or writes bytes
 * at an offset. Paths come in as UTF-16, are examined as views into the caller's string, and pass
 * through osPath as UTF-8 on their way to the file system. The path check judges the text first
 * and asks the disk only when the text passes. Reads and writes open and close the file within
 * each call, so no handle is kept.
 */
#include "engine/foundation/path_utils.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/foundation/engine_files.h"
#include "platform/codec.h"
#include "platform/system.h"

namespace zmprf {

namespace fs = std::filesystem;

namespace {

// Characters refused in folder, name and extension parts. '/' separates folders here; '\' (the separator
// of the other platforms) is refused in its place.
bool isRefusedCharacter(char16_t c) {
    switch (c) {
        case u'\\':
        case u':':
        case u',':
        case u';':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
        case u'\0':
            return true;
        default:
            return false;
    }
}

bool hasRefusedCharacter(std::u16string_view part) {
    for (char16_t c : part)
        if (isRefusedCharacter(c)) return true;
    return false;
}

// Folds a to z only; other letters, such as full-width or accented ones, must match exactly.
char16_t asciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
    return true;
}

struct PathParts {
    std::u16string_view folder;     // up to and including the last '/'
    std::u16string_view name;       // file name without extension
    std::u16string_view extension;  // from the last '.' of the file name, dot included
};

// Splits "/tmp/a.tar.gz" into "/tmp/", "a.tar" and ".gz". The parts point into the given text, so
// they must not outlive it.
PathParts splitPath(std::u16string_view path) {
    PathParts parts;
    size_t slash = path.rfind(u'/');
    size_t nameStart = slash == std::u16string_view::npos ? 0 : slash + 1;
    parts.folder = path.substr(0, nameStart);
    std::u16string_view file = path.substr(nameStart);
    size_t dot = file.rfind(u'.');
    // A dot in first place starts a name, not an extension: "/home/.profile" has the name
    // ".profile" and no extension.
    if (dot == std::u16string_view::npos || dot == 0) {
        parts.name = file;
    } else {
        parts.name = file.substr(0, dot);
        parts.extension = file.substr(dot);
    }
    return parts;
}

constexpr std::u16string_view kReservedNames[] = {
    u"AUX",  u"CON",  u"PRN",  u"NUL",  u"CLOCK$", u"xmsxxxx0", u"COM1", u"COM2", u"COM3", u"COM4", u"COM5", u"COM6",
    u"COM7", u"COM8", u"COM9", u"LPT1", u"LPT2",   u"LPT3",     u"LPT4", u"LPT5", u"LPT6", u"LPT7", u"LPT8", u"LPT9",
};

bool isReservedName(std::u16string_view name) {
    for (std::u16string_view reserved : kReservedNames)
        if (equalsIgnoringCase(name, reserved)) return true;
    return false;
}

fs::path osPath(const std::u16string& path) { return fs::path(ferro::platform::toUtf8(path)); }

// The form two paths are compared in: absolute and normalised; an existing file's links resolved.
std::string normalisedPath(const std::u16string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(osPath(path), ec);
    if (ec) return ferro::platform::toUtf8(path);
    p = p.lexically_normal();
    // canonical succeeds only when the whole path exists; otherwise the textual form stands, where
    // "/a/b/../c" has become "/a/c".
    fs::path canonical = fs::canonical(p, ec);
    if (!ec) return canonical.string();
    return p.string();
}

}  // namespace

PathCheck checkFilePath(const std::u16string& path, bool expectFile) {
    if (path.empty()) return kPathEmpty;
    // Measured by cp932ByteLength rather than in UTF-16 units; a length equal to the limit is
    // already refused.
    if (ferro::platform::cp932ByteLength(path) >= kPathLimitBytes) return kPathTooLong;
    if (path[0] != u'/') return kPathUnusable;

    PathParts parts = splitPath(path);
    // The order decides which result a path with several faults gets: "/x/con.a?" is reported as a
    // reserved name, since the extension is examined last.
    if (hasRefusedCharacter(parts.folder) || hasRefusedCharacter(parts.name)) return kPathInvalidCharacter;
    if (isReservedName(parts.name)) return kPathReservedName;
    if (hasRefusedCharacter(parts.extension)) return kPathInvalidCharacter;
    if (path.find(u"//") != std::u16string::npos) return kPathUnusable;

    std::error_code ec;
    fs::path p = osPath(path);
    fs::file_status status = fs::status(p, ec);
    // A missing file may set ec as well, so this test must precede the plain ec test below. An
    // error that leaves the type at none also enters here, because exists() is false for it.
    if (status.type() == fs::file_type::not_found || (ec && !fs::exists(status))) {
        // A file that does not exist yet is fine when its folder exists; a missing folder is not.
        fs::path parent = p.parent_path();
        if (parent.empty()) parent = "/";
        return ferro::platform::isDirectory(parent) ? kPathUsable : kPathUnusable;
    }
    if (ec) return kPathUsable;  // e.g. no permission to look: left to the caller's open
    bool isFolder = fs::is_directory(status);
    if (expectFile && isFolder) return kPathUnusable;
    if (!expectFile && !isFolder) return kPathUnusable;
    return kPathUsable;
}

// Looks only at the last component without its extension, in any ASCII case: "/x/nul.txt" is
// reserved, "/nul/x.txt" is not.
bool isReservedDeviceName(const std::u16string& path) { return isReservedName(splitPath(path).name); }

bool findSamePathPair(const char16_t* const* paths, int count, int* first, int* second) {
    if (paths == nullptr || count <= 0) return false;
    std::vector<std::u16string> list;
    list.reserve(static_cast<size_t>(count));
    // Null entries become empty strings instead of being dropped, so the reported indexes still
    // fit the caller's array.
    for (int i = 0; i < count; ++i) list.emplace_back(paths[i] != nullptr ? paths[i] : u"");
    return findSamePathPair(list, first, second);
}

// Normalises each path once, then reports the pair with the lowest first index, and for that the
// lowest second: for a, b, a, b it gives 0 and 2. Without a match the outputs stay untouched.
bool findSamePathPair(const std::vector<std::u16string>& paths, int* first, int* second) {
    std::vector<std::string> forms(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        if (!paths[i].empty()) forms[i] = normalisedPath(paths[i]);
    for (size_t i = 0; i < paths.size(); ++i) {
        // Empty entries are skipped, so two unset paths do not count as the same file.
        if (forms[i].empty()) continue;
        for (size_t j = i + 1; j < paths.size(); ++j) {
            if (forms[j].empty()) continue;
            // Equal text also catches files that do not exist yet; isSameFile is asked only when
            // the forms differ.
            if (forms[i] == forms[j] || ferro::platform::isSameFile(forms[i], forms[j])) {
                if (first != nullptr) *first = static_cast<int>(i);
                if (second != nullptr) *second = static_cast<int>(j);
                return true;
            }
        }
    }
    return false;
}

// Returns the bytes read, fewer than count at the end of the file. A result of 0 is ambiguous, and
// opened tells a failed open from an empty read.
size_t readFileBytesAt(const std::u16string& path, void* buffer, uint64_t offset, size_t count, bool* opened) {
    if (opened != nullptr) *opened = false;
    if (buffer == nullptr && count > 0) return 0;
    std::FILE* file = std::fopen(osPath(path).c_str(), "rb");
    if (file == nullptr) return 0;
    if (opened != nullptr) *opened = true;
    size_t done = 0;
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && count > 0) done = std::fread(buffer, 1, count, file);
    std::fclose(file);
    return done;
}

size_t writeFileBytesAt(const std::u16string& path, const void* buffer, uint64_t offset, size_t count) {
    if (buffer == nullptr && count > 0) return 0;
    // "r+b" opens an existing file only.
    std::FILE* file = std::fopen(osPath(path).c_str(), "r+b");
    if (file == nullptr) return 0;
    size_t done = 0;
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && count > 0)
        done = std::fwrite(buffer, 1, count, file);
    // Written bytes may still sit in the stdio buffer, so a failing flush or close turns the whole
    // result into 0, even though part of the data may have reached the file.
    if (std::fflush(file) != 0) done = 0;
    if (std::fclose(file) != 0) done = 0;
    return done;
}

ferro::platform::Library loadLibraryWithFallback(const std::string& fileName) {
    return loadFromEngineFolders(fileName, kSetupValueLibraryFolderUpper);
}

}  // namespace zmprf
