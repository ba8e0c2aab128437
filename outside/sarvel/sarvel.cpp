// The input-method dictionary library over dictionaries of our own text format (README.md).
#include "outside/sarvel/sarvel.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/system.h"

namespace {

// The text limits leave out the terminating zero, so a caller's reading buffer needs 129 bytes.
// sarvel_getDicConstant reports these figures and sarvel_listTangoNext cuts texts to them, so a
// change here reaches every caller that sizes its buffers from the constants.
constexpr uint32_t kReadingBytes = 128;
constexpr uint32_t kNotationUnits = 64;
constexpr uint32_t kEntryCount = 2;
constexpr uint32_t kEntryTextUnits = 256;
constexpr uint32_t kStringsPerEntry = 8;
constexpr uint32_t kStringUnits = 64;
constexpr uint32_t kAttributeTextUnits = 64;
constexpr std::size_t kMaxDictionaryBytes = std::size_t(64) << 20;
// The tab belongs to the header, so that what remains of the line is the version's digits alone.
constexpr char kHeader[] = "!!SARVEL-DIC\t";

// One line of the dictionary. A malformed line keeps its place in the list, and the error comes up
// only when the listing reaches it.
struct Word {
    std::string reading;  // CP932
    std::u16string notation;
    int32_t partOfSpeech = 0;
    std::u16string comment;
    std::vector<std::u16string> candidates;
    bool malformed = false;
};

// What a dictionary handle points to. lastError is set when a listing meets a malformed word, and
// a good word after it does not clear it.
struct Dictionary {
    uint32_t version = 0;
    std::u16string name;
    std::vector<Word> words;
    uint32_t lastError = 0;
};

// A position in a dictionary it does not own: the dictionary must outlive the listing. Several
// listings can walk one dictionary, each with its own next.
struct Listing {
    Dictionary* dictionary = nullptr;
    std::size_t next = 0;
};

// A failed open returns no handle that could hold its error, so the code is kept here per thread.
// It must be asked for on the thread that tried to open, and a later successful open does not
// reset it.
thread_local uint32_t lastOpenError = 0;

// Empty columns are kept, so positions stay fixed: "a<TAB><TAB>b" gives "a", "" and "b". An empty
// line gives one empty column.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

// Accepts plain digits only, with no sign or spaces. Nine digits give at most 999999999, which
// fits int32_t, so the sum below cannot overflow. On failure out keeps its value.
bool parseNumber(const std::string& text, int32_t& out) {
    if (text.empty() || text.size() > 9) return false;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// Walks a text file of our formats: the header "<name><TAB><version>" first, then every line that is neither
// empty nor a comment ('#'), without its line end. False when the header is missing or malformed, or when
// `onLine` answers false.
template <class OnLine>
bool readLines(const std::string& bytes, std::string_view header, uint32_t& version, OnLine onLine) {
    bool first = true;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? bytes.size() : end + 1;
        // Files with CRLF line ends read the same as those with LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            int32_t number = 0;
            // The header must be the very first line; even a comment or blank line before it
            // fails. "!!SARVEL-DIC<TAB>3" gives version 3, while a space after the 3 is refused.
            if (line.rfind(header, 0) != 0 || !parseNumber(line.substr(header.size()), number)) return false;
            version = static_cast<uint32_t>(number);
            first = false;
        } else if (!line.empty() && line[0] != '#' && !onLine(line)) {
            return false;
        }
    }
    // An empty file never reaches the header, so it fails here.
    return !first;
}

// Columns are reading, notation, part of speech number, comment, then any number of candidates;
// the first three are required.
Word parseWord(const std::string& line) {
    Word w;
    std::vector<std::string> columns = splitTabs(line);
    if (columns.size() < 3 || !parseNumber(columns[2], w.partOfSpeech)) {
        w.malformed = true;
        return w;
    }
    w.reading = ferro::platform::toCp932(ferro::platform::fromUtf8(columns[0]));
    w.notation = ferro::platform::fromUtf8(columns[1]);
    if (columns.size() > 3) w.comment = ferro::platform::fromUtf8(columns[3]);
    // Empty candidate columns are skipped, so later ones move up: columns "x", "", "y" give two
    // candidates.
    for (std::size_t i = 4; i < columns.size(); ++i) {
        if (!columns[i].empty()) w.candidates.push_back(ferro::platform::fromUtf8(columns[i]));
    }
    return w;
}

// Copies at most `units` units and a terminating zero into a buffer of units + 1.
void copyText(char16_t* buffer, uint32_t units, const std::u16string& text) {
    // A null buffer means that the caller does not want this text.
    if (buffer == nullptr) return;
    // With a limit of 64, a text of 70 units keeps its first 64 and the zero goes to buffer[64].
    std::size_t n = std::min<std::size_t>(text.size(), units);
    std::memcpy(buffer, text.data(), n * sizeof(char16_t));
    buffer[n] = 0;
}

// The names are string literals, so a pointer handed to a caller stays valid and must not be
// freed.
struct PartName {
    int32_t number;
    const char16_t* name;
};
constexpr PartName kPartNames[] = {
    {1, u"名詞"},       {2, u"名詞サ変"},   {3, u"固有人姓"},   {4, u"固有人名"},   {5, u"固有地名"},
    {6, u"固有組織"},   {7, u"固有一般"},   {8, u"副詞"},       {9, u"形容詞"},     {10, u"形容動詞"},
    {11, u"カ行五段"},  {12, u"ガ行五段"},  {13, u"サ行五段"},  {14, u"タ行五段"},  {15, u"ナ行五段"},
    {16, u"バ行五段"},  {17, u"マ行五段"},  {18, u"ラ行五段"},  {19, u"ワ行五段"},  {20, u"一段動詞"},
    {21, u"サ変動詞"},  {22, u"感動詞"},    {23, u"接頭語"},    {24, u"接尾語"},    {25, u"助数詞"},
    {26, u"連体詞"},    {27, u"接続詞"},    {28, u"単漢字"},
};

// The input-method product's settings (README.md): its user dictionaries and the current one.
constexpr char kSettingsHeader[] = "!!SARVEL-SETTINGS\t";
constexpr std::size_t kMaxSettingsBytes = std::size_t(1) << 20;

// current is an index into paths, which keep the order of the file's dictionary lines.
struct Settings {
    uint32_t version = 0;
    std::vector<std::string> paths;  // UTF-8
    int32_t current = -1;            // -1: no current user dictionary
};

// The settings file: "sarvel/settings.txt" in the user's configuration folder.
std::filesystem::path settingsFile() {
    std::filesystem::path folder = ferro::platform::configDirectory();
    // An empty folder is passed on as it is; appending to it would give a path relative to the
    // working directory.
    return folder.empty() ? folder : folder / "sarvel" / "settings.txt";
}

// False when the file is missing, unreadable or not settings of this format (a bad line, a current entry the
// list does not have).
bool readSettings(Settings& out) {
    const std::filesystem::path path = settingsFile();
    std::string bytes;
    if (path.empty() || !ferro::platform::readFile(path, bytes, kMaxSettingsBytes)) return false;
    // Filled locally and moved to out at the end, so a failed read leaves the caller's settings
    // unchanged.
    Settings settings;
    const bool read = readLines(bytes, kSettingsHeader, settings.version, [&](const std::string& line) {
        const std::vector<std::string> columns = splitTabs(line);
        if (columns.size() != 2) return false;
        if (columns[0] == "dictionary") {
            settings.paths.push_back(columns[1]);
            return true;
        }
        // Any other key fails the whole file. Since parseNumber takes no sign, -1 can only mean
        // that there was no current line; if there are several, the last one counts.
        return columns[0] == "current" && parseNumber(columns[1], settings.current);
    });
    if (!read) return false;
    // Checked after the whole file is read, because the current line may stand before the
    // dictionary lines. With two dictionaries, 0 and 1 pass and 2 fails.
    if (settings.current >= 0 && static_cast<std::size_t>(settings.current) >= settings.paths.size()) return false;
    out = std::move(settings);
    return true;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int sarvel_notifyInterfaceVersion(uint32_t version) {
    return version == kSarvelInterfaceVersion ? 1 : 0;
}

__attribute__((visibility("default"))) int sarvel_notifyTermination() { return 1; }

__attribute__((visibility("default"))) int sarvel_getAvailableNuvikVersionList(uint32_t* versions,
                                                                                uint32_t* count) {
    if (count == nullptr) return 0;
    // On entry count is the room in versions, so it must be read before it is overwritten with the
    // number available. A null versions asks for the count only.
    if (versions != nullptr && *count >= 1) versions[0] = 15;
    *count = 1;
    return 1;
}

__attribute__((visibility("default"))) int sarvel_setTargetNuvikVersion(uint32_t version) {
    return version >= 15 ? 1 : 0;
}

__attribute__((visibility("default"))) int sarvel_getDicComposition(void* dictionary, uint32_t* composition) {
    if (dictionary == nullptr || composition == nullptr) return 0;
    *composition = 1;
    return 1;
}

__attribute__((visibility("default"))) int sarvel_getDicConstant(SarvelConstants* constants) {
    if (constants == nullptr) return 0;
    // Fields not set below read as zero.
    std::memset(constants, 0, sizeof *constants);
    constants->field[kSarvelAttributeText1] = kAttributeTextUnits;
    constants->field[kSarvelAttributeText2] = kAttributeTextUnits;
    constants->field[kSarvelAttributeText3] = kAttributeTextUnits;
    constants->field[kSarvelReadingBytes] = kReadingBytes;
    constants->field[kSarvelNotationUnits] = kNotationUnits;
    constants->field[kSarvelEntryCount] = kEntryCount;
    constants->field[kSarvelEntryTextUnits] = kEntryTextUnits;
    constants->field[kSarvelStringsPerEntry] = kStringsPerEntry;
    constants->field[kSarvelStringUnits] = kStringUnits;
    return 1;
}

// Reads the whole file into memory, so later calls on the handle do not touch the file. The caller
// owns the handle and gives it back through sarvel_releaseDicHandle; on null,
// sarvel_getLastErrorCode(nullptr) tells why.
__attribute__((visibility("default"))) void* sarvel_getDicHandle(const SarvelDicRequest* request) {
    if (request == nullptr || request->path == nullptr) {
        lastOpenError = kSarvelNotFound;
        return nullptr;
    }
    std::string path = request->path;
    std::string bytes;
    ferro::platform::FileResult read = ferro::platform::readFile(path, bytes, kMaxDictionaryBytes);
    if (!read) {
        lastOpenError = read.errorCode == ENOENT ? kSarvelNotFound
                        : read.errorCode == EBUSY ? kSarvelInUse
                        : read.errorCode == ENOMEM ? kSarvelNoMemory
                                                   : kSarvelNotADictionary;
        return nullptr;
    }
    auto dictionary = std::make_unique<Dictionary>();
    // The callback accepts every line, even a malformed one, so only the header can make the open
    // fail here.
    if (!readLines(bytes, kHeader, dictionary->version, [&](const std::string& line) {
            dictionary->words.push_back(parseWord(line));
            return true;
        })) {
        lastOpenError = kSarvelNotADictionary;
        return nullptr;
    }
    dictionary->name = ferro::platform::fromUtf8(path);
    return dictionary.release();
}

// The request is ignored: a listing starts at the first word and covers them all. The caller frees
// it with sarvel_listTangoEnd.
__attribute__((visibility("default"))) void* sarvel_listTangoInit(void* dictionary, const SarvelListRequest*) {
    if (dictionary == nullptr) return nullptr;
    auto* listing = new Listing;
    listing->dictionary = static_cast<Dictionary*>(dictionary);
    return listing;
}

__attribute__((visibility("default"))) int sarvel_listTangoNext(void* listingHandle, SarvelListWord* word,
                                                                uint32_t* progress) {
    auto* listing = static_cast<Listing*>(listingHandle);
    if (listing == nullptr || word == nullptr || progress == nullptr) return 0;
    Dictionary& dictionary = *listing->dictionary;
    // Progress is the share of total already handed out, rounded down: three words give 33, 66 and
    // 100. The last word thus arrives together with 100.
    const std::size_t total = dictionary.words.size();
    word->partOfSpeech = 0;
    word->commentCount = 0;
    // This also catches a dictionary without words, which would otherwise divide by zero in the
    // progress below.
    if (listing->next >= total) {
        // Nothing (more) to list: an empty word with the listing complete.
        if (word->notation) word->notation[0] = 0;
        *progress = 100;
        return 1;
    }
    // The position moves on before the check for a malformed word, so a caller can call again
    // after an error and get the word that follows.
    const Word& w = dictionary.words[listing->next++];
    if (w.malformed) {
        dictionary.lastError = kSarvelBadFormat;
        return 0;
    }
    if (word->reading) {
        std::size_t n = std::min<std::size_t>(w.reading.size(), kReadingBytes);
        std::memcpy(word->reading, w.reading.data(), n);
        word->reading[n] = 0;
    }
    copyText(word->notation, kNotationUnits, w.notation);
    word->partOfSpeech = w.partOfSpeech;
    SarvelEntry* entries = word->entries;
    // Only entries[0] is filled, however many entries the caller offers.
    if (entries != nullptr && word->entryCount >= 1) {
        copyText(entries[0].text, kEntryTextUnits, w.comment);
        word->commentCount = w.comment.empty() ? 0 : 1;
        // The smaller of the caller's slots and our own limit: ten candidates with five slots fill
        // five, and the rest are dropped.
        const uint32_t slots = std::min(word->stringsPerEntry, kStringsPerEntry);
        uint32_t filled = 0;
        for (const std::u16string& candidate : w.candidates) {
            if (filled >= slots || entries[0].strings == nullptr) break;
            copyText(entries[0].strings[filled++], kStringUnits, candidate);
        }
        entries[0].filled = filled;
    }
    *progress = static_cast<uint32_t>(listing->next * 100 / total);
    return 1;
}

// Frees the position only; the dictionary stays open. A null listing is accepted.
__attribute__((visibility("default"))) int sarvel_listTangoEnd(void* listing) {
    delete static_cast<Listing*>(listing);
    return 1;
}

// Listings of this dictionary must not be advanced after this, as they still point to it.
__attribute__((visibility("default"))) int sarvel_releaseDicHandle(void* dictionary) {
    delete static_cast<Dictionary*>(dictionary);
    return 1;
}

// With a handle, the last listing error of that dictionary; with null, the last failed open on
// this thread.
__attribute__((visibility("default"))) uint32_t sarvel_getLastErrorCode(void* dictionary) {
    return dictionary ? static_cast<Dictionary*>(dictionary)->lastError : lastOpenError;
}

__attribute__((visibility("default"))) int sarvel_getDicAttribute(void* dictionaryHandle, SarvelAttributes* out) {
    auto* dictionary = static_cast<Dictionary*>(dictionaryHandle);
    if (dictionary == nullptr || out == nullptr) return 0;
    out->version = dictionary->version;
    // The name is the path the dictionary was opened with, cut to 64 units. The other texts are
    // left as the caller had them.
    copyText(out->text[0], kAttributeTextUnits, dictionary->name);
    return 1;
}

__attribute__((visibility("default"))) const char16_t* sarvel_convertHinsiNoToName(int32_t number) {
    for (const PartName& p : kPartNames) {
        if (p.number == number) return p.name;
    }
    // Numbers outside the table give null, including the 0 that an empty word carries.
    return nullptr;
}

// Each settings call reads the file afresh and keeps nothing between calls, so a change to the
// file shows at the next call.
__attribute__((visibility("default"))) int sarvel_getUserDicSetting(SarvelUserDicSetting* setting) {
    Settings settings;
    if (setting == nullptr || !readSettings(settings)) return 0;
    *setting = SarvelUserDicSetting{};
    setting->dictionaryCount = static_cast<uint32_t>(settings.paths.size());
    setting->inUse = settings.current >= 0 ? 1 : 0;
    return 1;
}

__attribute__((visibility("default"))) int sarvel_getDicListInfo(SarvelDicListInfo* info) {
    Settings settings;
    if (info == nullptr || !readSettings(settings)) return 0;
    *info = SarvelDicListInfo{};
    info->version = settings.version;
    info->entryCount = static_cast<uint32_t>(settings.paths.size());
    return 1;
}

__attribute__((visibility("default"))) int sarvel_getDicList(SarvelDicListRequest* request) {
    Settings settings;
    if (request == nullptr || !readSettings(settings)) return 0;
    // The list may have grown since its size was asked: never more entries than the caller reserved.
    if (settings.paths.size() > request->capacity || (!settings.paths.empty() && request->entries == nullptr))
        return 0;
    for (std::size_t i = 0; i < settings.paths.size(); ++i) {
        const std::string& path = settings.paths[i];
        // A path needs room for its zero as well. Entries before this one have already been
        // written when it fails, so the caller must not use the list after a 0 result.
        if (path.size() >= kSarvelDicPathBytes) return 0;
        SarvelDicEntry& entry = request->entries[i];
        entry.kind = 1;
        std::memcpy(entry.path, path.c_str(), path.size() + 1);
    }
    // 0 stands both for the first dictionary and for no current one; inUse from
    // sarvel_getUserDicSetting tells them apart.
    request->current = settings.current >= 0 ? static_cast<uint32_t>(settings.current) : 0;
    return 1;
}

}  // extern "C"
