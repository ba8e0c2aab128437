// Shared pieces of the dictionary engine tests: the built system dictionary, tiny dictionaries written in
// the test, and dumps of analysed sentences.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/dicengine/morph_engine_impl.h"
#include "engine/dicstore/apl_headers.h"
#include "engine/foundation/byte_archive.h"
#include "engine/text/construction.h"
#include "outside/morvane/dic_file.h"
#include "platform/codec.h"
#include "platform/tests/temp_folder.h"

namespace zmprf::test {

inline std::u16string u16(const std::string& utf8) { return ferro::platform::fromUtf8(utf8); }
inline std::string u8(const std::u16string& text) { return ferro::platform::toUtf8(text); }

// The system dictionary the build compiled.
inline std::u16string systemDictionaryPath() {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    std::filesystem::path path = folder != nullptr ? folder : "share/ferrolint";
    return u16((path / "ZMPRF4ST.DIC").string());
}

// A folder of its own for each test, removed afterwards; file names as engine paths.
class TempFolder {
public:
    std::u16string file(const std::string& name) const { return u16(folder_.file(name)); }

private:
    ferro::platform::testing::TempFolder folder_;
};

// The application block of a dictionary: identifier kind and application version, with optional tables.
inline std::vector<uint8_t> applicationBlock(const std::u16string& kind, uint32_t version,
                                             const std::vector<const PrfTableBase*>& tables = {}) {
    PrfApliTableHeader header;
    PrfDicIdentifier identifier;
    identifier.setDicId(kind);
    identifier.setAplVersion(version);
    header.setDicIdentifier(identifier);
    for (const PrfTableBase* table : tables) header.directory().addTable(*table);
    ByteArchive archive;
    header.write(archive);
    return archive.bytes();
}

struct DictionaryPlan {
    std::string fileName = "ZMPRFUSR";
    uint8_t kind = morvane::kDicKindUser;
    std::u16string identifier = u"USER";
    uint32_t aplVersion = 1;
    uint8_t aplId = 0x10;
    uint8_t headerVersion = 0x10;
    bool isProtected = false;
    std::u16string extName = u"DIC";
    bool withApplicationBlock = true;
    std::vector<morvane::WordRecord> entries;
    std::vector<const PrfTableBase*> tables;
};

inline std::u16string writeDictionary(const std::u16string& path, const DictionaryPlan& plan) {
    morvane::DicContents contents;
    contents.fileName = plan.fileName;
    contents.aplId = plan.aplId;
    contents.aplVersion = plan.headerVersion;
    contents.kind = plan.kind;
    if (plan.isProtected) contents.protection[7] = 1;
    contents.extName = plan.extName;
    if (plan.withApplicationBlock) contents.appData = applicationBlock(plan.identifier, plan.aplVersion, plan.tables);
    contents.entries = plan.entries;
    morvane::DicFile::write(u8(path), contents);
    return path;
}

inline morvane::WordRecord word(const std::string& surface, const std::string& reading, int code,
                                std::vector<morvane::AddInfoBlock> addInfo = {}) {
    morvane::WordRecord record;
    record.hyoki = u16(surface);
    record.yomi = u16(reading);
    record.code = code;
    record.addInfo = std::move(addInfo);
    return record;
}

// One add-info element {varint length, kind, payload} of a record.
inline std::vector<uint8_t> addInfoElement(const PrfAddInfoBase& record) {
    ByteArchive payload;
    record.write(payload);
    ByteArchive element;
    element.writeVarUInt(static_cast<uint32_t>(payload.size() + 1));
    element.writeUInt8(static_cast<uint8_t>(record.getKind()));
    element.writeBytes(payload.bytes());
    return element.bytes();
}

// "surface/code" of each morpheme, separated by spaces.
inline std::string morphemeDump(const MorphemeSequence& sequence) {
    std::string out;
    for (const auto& m : sequence.items()) {
        if (!out.empty()) out += ' ';
        out += u8(m->text()) + "/" + std::to_string(m->posCode());
    }
    return out;
}

// The phrases' surfaces separated by "|".
inline std::string phraseDump(const PhraseSequence& phrases) {
    std::string out;
    for (uint32_t i = 0; i < phrases.count(); ++i) {
        if (i != 0) out += '|';
        const Phrase& phrase = phrases.at(i);
        for (uint32_t k = 0; k < phrase.morphemeCount(); ++k) out += u8(phrase.morphemeAt(k).text());
    }
    return out;
}

}  // namespace zmprf::test
