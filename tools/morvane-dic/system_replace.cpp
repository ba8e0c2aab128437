// Replacement records of the system dictionary (data/rules/system-replace.tsv), written as add-info
// records of kind 14 with the dictionary-storage record classes.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "engine/dicstore/prf_record.h"
#include "engine/dicstore/replace_data.h"
#include "engine/foundation/byte_archive.h"
#include "outside/morvane/text_util.h"
#include "tools/morvane-dic/mkdic.h"
#include "tools/morvane-dic/tsv_rows.h"

namespace ferro::tools::mkdic {

namespace {

// The whole cell must be a number: stoi reports in `used` how far it read, so "12x" gives 2
// against a size of 3 and is refused. An empty cell also ends in the throw, since code stays 0.
int parseCode(const std::string& text, const std::string& where) {
    size_t used = 0;
    int code = 0;
    try {
        code = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || code < 1 || code > 836)
        throw std::runtime_error(where + ": code must be 1-836: " + text);
    return code;
}

}  // namespace

// Reads the table row by row and throws at the first bad cell with its place, so a caller gets
// either every row or none. The registry is consulted only to check that the word ids exist.
std::vector<SystemReplaceRow> readSystemReplace(const std::string& path,
                                                const std::map<uint32_t, std::string>& registry) {
    const std::string header = "surface\treading\tcode\tmessage\tcandidates\tcomment\tword_ids\tsource";
    std::vector<SystemReplaceRow> rows;
    readTsvRows(path, header, 8, [&](const std::vector<std::string>& cells, const std::string& where) {
        // The source cell is required but not kept in the row.
        if (cells[7].empty()) throw std::runtime_error(where + ": every row names its source or reason");
        SystemReplaceRow r;
        r.surface = morvane::utf8ToUtf16(cells[0]);
        if (r.surface.empty()) throw std::runtime_error(where + ": empty surface");
        // A "*" leaves the reading empty, which mergeSystemReplace takes as matching a word
        // whatever its reading.
        if (cells[1] != "*") r.reading = morvane::utf8ToUtf16(cells[1]);
        r.code = parseCode(cells[2], where);
        size_t used = 0;
        unsigned long message = 0;
        try {
            message = std::stoul(cells[3], &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // The upper bound keeps the cast to uint8_t below from cutting the number.
        if (used != cells[3].size() || message < 1 || message > 255) {
            throw std::runtime_error(where + ": message must be 1-255");
        }
        r.message = static_cast<uint8_t>(message);
        for (const auto& candidate : splitCells(cells[4], '|')) {
            // The cell is cut at its first colon, so the notation may hold further colons:
            // "29:a:b" gives code 29 and "a:b". Nothing before the colon fails in parseCode.
            const size_t colon = candidate.find(':');
            if (colon == std::string::npos || colon + 1 >= candidate.size()) {
                throw std::runtime_error(where + ": candidate must be code:notation: " + candidate);
            }
            r.candidates.emplace_back(static_cast<uint16_t>(parseCode(candidate.substr(0, colon), where)),
                                      morvane::utf8ToUtf16(candidate.substr(colon + 1)));
        }
        if (r.candidates.empty()) throw std::runtime_error(where + ": no candidate");
        r.comment = morvane::utf8ToUtf16(cells[5]);
        if (cells[6] != "-") {
            for (const auto& id : splitCells(cells[6], ',')) {
                size_t n = 0;
                unsigned long v = 0;
                try {
                    // Base 0 lets the prefix choose the base, so 0x3200 and 12800 name the same
                    // id.
                    v = std::stoul(id, &n, 0);
                } catch (const std::exception&) {
                    n = 0;
                }
                if (n != id.size() || !registry.count(static_cast<uint32_t>(v))) {
                    throw std::runtime_error(where + ": word id " + id + " is not in the registry");
                }
                r.wordIds.push_back(static_cast<uint32_t>(v));
            }
        }
        rows.push_back(std::move(r));
    });
    return rows;
}

// Works in three steps: group the rows into records, merge the ids into the lexicon, then attach
// at most one record to each entry. The merge must precede the last loop so that entries it adds
// get their records too.
void mergeSystemReplace(std::vector<morvane::WordRecord>& lexicon, const std::vector<SystemReplaceRow>& rows) {
    // One kind-14 record per dictionary word (surface, code, reading); rows of one word join it.
    std::map<std::tuple<std::u16string, int, std::u16string>, zmprf::AddInfoSystemReplace> records;
    std::vector<AuthoredEntry> ids;
    for (const auto& r : rows) {
        zmprf::SystemReplaceData item;
        item.setReplaceKind(r.message);
        item.setComment(r.comment);
        for (const auto& [code, word] : r.candidates) {
            zmprf::ReplaceData data;
            data.setPosCode(code);
            data.setWord(word);
            item.addReplaceData(data);
        }
        records[{r.surface, r.code, r.reading}].addSystemReplaceData(item);
        ids.push_back({r.surface, r.reading, r.code, r.wordIds});
    }
    // Word ids (and entries for words the lexicon lacks) as authored entries.
    mergeAuthored(lexicon, ids);
    // A misspelling is one whatever part of speech the analyser gives it in a sentence (ギブス is a noun
    // here and a proper noun there): entries of the same surface (and reading, when the row names one)
    // with other codes carry the record of the row's code too.
    std::map<std::u16string, std::vector<decltype(records)::const_iterator>> bySurface;
    // The map is not changed from here on, so the stored iterators stay valid. Map order puts
    // lower codes first, and within a code the empty reading first.
    for (auto it = records.begin(); it != records.end(); ++it) bySurface[std::get<0>(it->first)].push_back(it);
    for (auto& w : lexicon) {
        // Tries go from narrow to wide: same code and reading, same code with any reading, then
        // the marker \x01 for any code of the surface. The first hit ends the search, so a record
        // naming the reading hides the one without a reading; they are not combined.
        for (const std::u16string& reading : {w.yomi, std::u16string(), std::u16string(u"\x01")}) {
            auto it = records.find({w.hyoki, w.code, reading});
            if (reading == u"\x01") {
                it = records.end();
                // With records under codes 1 and 17, an entry of code 29 takes that of code 1 if
                // its reading fits.
                for (auto candidate : bySurface[w.hyoki]) {
                    const std::u16string& wanted = std::get<2>(candidate->first);
                    if (wanted.empty() || wanted == w.yomi) {
                        // Looked up again because a const_iterator cannot be assigned to `it`.
                        it = records.find(candidate->first);
                        break;
                    }
                }
            }
            if (it == records.end()) continue;
            zmprf::PrfAddInfoContainer container;
            container.setAddInfo(it->second);
            zmprf::ByteArchive archive;
            container.write(archive);
            auto block = std::find_if(w.addInfo.begin(), w.addInfo.end(), [](const auto& b) { return b.number == 3; });
            if (block == w.addInfo.end()) {
                w.addInfo.push_back({3, {}});
                // push_back may move the blocks, so the iterator is taken afresh.
                block = w.addInfo.end() - 1;
            }
            // Appending keeps the items already in the block.
            block->items.push_back(archive.bytes());
            break;
        }
    }
}

}  // namespace ferro::tools::mkdic
