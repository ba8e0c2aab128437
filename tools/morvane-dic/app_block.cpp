// The application data block of a proofreading dictionary, written with the dictionary-storage classes
// that also read it (application table header, dictionary identifier, table directory, information
// tables), so the layout has one owner.
#include "engine/foundation/byte_archive.h"
#include "tools/morvane-dic/mkdic.h"

namespace ferro::tools::mkdic {

zmprf::TblInfoMessage messageTable(const std::vector<MessageRow>& rows) {
    zmprf::TblInfoMessage table;
    for (const auto& r : rows) table.setRow(r.id, {r.name, r.title, r.text, r.detail});
    return table;
}

std::vector<uint8_t> tableBytes(const zmprf::PrfTableBase& table) {
    zmprf::ByteArchive archive;
    table.write(archive);
    return archive.bytes();
}

std::vector<uint8_t> applicationBlock(const std::u16string& identifier, uint32_t aplVersion,
                                      const std::u16string& title,
                                      const std::vector<const zmprf::PrfTableBase*>& tables) {
    zmprf::PrfDicIdentifier id;
    id.setDicId(identifier.substr(0, 16));
    id.setAplVersion(aplVersion);
    id.setTitle(title.substr(0, 256));
    zmprf::PrfApliTableHeader header;
    header.setDicIdentifier(id);
    for (const zmprf::PrfTableBase* table : tables) {
        if (table != nullptr) header.directory().addTable(*table);
    }
    zmprf::ByteArchive archive;
    header.write(archive);
    return archive.bytes();
}

}  // namespace ferro::tools::mkdic
