// Doubled-word records of the system dictionary (data/rules/doubled-words.tsv), written as add-info records
// of kind 13 on the later word of each pair (the carrier) with the dictionary-storage record classes.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "engine/dicstore/prf_kasane_kotoba.h"
#include "engine/dicstore/prf_record.h"
#include "engine/foundation/byte_archive.h"
#include "outside/morvane/text_util.h"
#include "tools/morvane-dic/mkdic.h"
#include "tools/morvane-dic/tsv_rows.h"

namespace ferro::tools::mkdic {

namespace {

// Reads one numeric cell and checks it against low and high, both inclusive. Base 0 lets the
// prefix choose the radix, so 0x1F reads as 31 and a leading zero means octal: 010 gives 8.
uint32_t parseNumber(const std::string& text, uint32_t low, uint32_t high, const std::string& where, const char* what) {
    size_t used = 0;
    unsigned long value = 0;
    try {
        value = std::stoul(text, &used, 0);
    } catch (const std::exception&) {
        // Text without a number and a value too large for unsigned long both land here; zero
        // characters used sends them to the error below, which names the row.
        used = 0;
    }
    // used must cover the whole cell, so 12a, where stoul stops after two characters, is refused.
    if (text.empty() || used != text.size() || value < low || value > high) {
        throw std::runtime_error(where + ": " + what + " must be " + std::to_string(low) + "-" + std::to_string(high) +
                                 ": " + text);
    }
    return static_cast<uint32_t>(value);
}

// "-" is the empty text.
std::u16string textCell(const std::string& cell) { return cell == "-" ? std::u16string() : morvane::utf8ToUtf16(cell); }

}  // namespace

std::vector<DoubledWordRow> readDoubledWords(const std::string& path) {
    const std::string header =
        "carrier\tcarrier_reading\tcarrier_code\tpartner\tpartner_reading\tpartner_code\tcontext\tpartner_forms\t"
        "carrier_forms\tspan\treplacements\texample";
    std::vector<DoubledWordRow> rows;
    readTsvRows(path, header, 12, [&](const std::vector<std::string>& cells, const std::string& where) {
        DoubledWordRow r;
        // The four word and reading cells are converted as they stand; only the context and the
        // replacement texts go through textCell, where a dash means empty.
        r.carrier = morvane::utf8ToUtf16(cells[0]);
        r.carrierReading = morvane::utf8ToUtf16(cells[1]);
        r.carrierCode = static_cast<int>(parseNumber(cells[2], 1, 836, where, "carrier code"));
        r.partner = morvane::utf8ToUtf16(cells[3]);
        r.partnerReading = morvane::utf8ToUtf16(cells[4]);
        r.partnerCode = parseNumber(cells[5], 1, 836, where, "partner code");
        if (r.carrier.empty() || r.carrierReading.empty() || r.partner.empty() || r.partnerReading.empty())
            throw std::runtime_error(where + ": empty word or reading");
        r.context = textCell(cells[6]);
        r.partnerForms = parseNumber(cells[7], 0, 0xFF, where, "partner forms");
        r.carrierForms = parseNumber(cells[8], 0, 0xFF, where, "carrier forms");
        r.span = parseNumber(cells[9], 0, 0xFFFF, where, "span flags");
        // Alternatives are parted by |, and each has five comma-separated parts, so none of its
        // texts can hold either character.
        for (const auto& item : splitCells(cells[10], '|')) {
            const auto parts = splitCells(item, ',');
            if (parts.size() != 5) {
                throw std::runtime_error(where + ": a replacement is partner,code,context,carrier,code: " + item);
            }
            DoubledWordRow::Replacement rep;
            rep.partner = textCell(parts[0]);
            rep.partnerCode = parseNumber(parts[1], 0, 836, where, "replacement code");
            rep.context = textCell(parts[2]);
            rep.carrier = textCell(parts[3]);
            rep.carrierCode = parseNumber(parts[4], 0, 836, where, "replacement code");
            r.replacements.push_back(rep);
        }
        if (r.replacements.empty()) throw std::runtime_error(where + ": no replacement");
        rows.push_back(std::move(r));
    });
    return rows;
}

// Works in three steps: build the records by carrier, make sure the carriers have entries, then
// attach the serialised records to those entries.
void mergeDoubledWords(std::vector<morvane::WordRecord>& lexicon, const std::vector<DoubledWordRow>& rows) {
    // One kind-13 record per carrier word (surface, code, reading); rows of one carrier join it in order.
    std::map<std::tuple<std::u16string, int, std::u16string>, zmprf::AddInfoKasaneKotoba> records;
    std::vector<AuthoredEntry> entries;
    for (const auto& r : rows) {
        zmprf::KasaneKotobaData entry;
        entry.set(r.partner, r.partnerReading, r.partnerCode, r.context, r.partnerForms, r.carrierForms, r.span);
        for (const auto& rep : r.replacements) {
            zmprf::KasaneKotobaReplaceData data;
            data.set(rep.partner, rep.partnerCode, rep.context, rep.carrier, rep.carrierCode);
            entry.addReplaceData(data);
        }
        // The first row of a carrier creates its record through operator[], and later rows extend
        // it, so two rows for one carrier end in one block item.
        records[{r.carrier, r.carrierCode, r.carrierReading}].addKasaneKotobaData(entry);
        entries.push_back({r.carrier, r.carrierReading, r.carrierCode, {}});
    }
    // A carrier the lexicon lacks becomes an entry.
    mergeAuthored(lexicon, entries);
    // This pass has to follow mergeAuthored, since only then can newly added carriers be found.
    // Each lexicon entry with the same notation, code and reading gets the record.
    for (auto& w : lexicon) {
        const auto it = records.find({w.hyoki, w.code, w.yomi});
        if (it == records.end()) continue;
        zmprf::PrfAddInfoContainer container;
        container.setAddInfo(it->second);
        zmprf::ByteArchive archive;
        container.write(archive);
        auto block = std::find_if(w.addInfo.begin(), w.addInfo.end(), [](const auto& b) { return b.number == 3; });
        if (block == w.addInfo.end()) {
            w.addInfo.push_back({3, {}});
            // push_back may reallocate the vector and invalidate block, so the iterator is taken
            // again at the new last element.
            block = w.addInfo.end() - 1;
        }
        // Appending keeps items already in block 3, such as those mergeWordRecords puts there; a
        // second call with the same rows would add them again.
        block->items.push_back(archive.bytes());
    }
}

}  // namespace ferro::tools::mkdic
