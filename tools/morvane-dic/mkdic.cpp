/*
 * Turns the command-line options into one dictionary held in memory and writes it in a single step
 * at the end. The optional tables are read first and packed into the application data block; then
 * the lexicon is built up in place, each pass adding entries or records to what the passes before
 * it left. The order of the passes matters, since several of them look words up among the entries
 * present at that moment. Words the analyser has to join are gathered along the way and marked as
 * forced words once the word sources are merged. An exception in any step ends the run before the
 * success message is printed.
 */
#include "tools/morvane-dic/mkdic.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <stdexcept>

#include "outside/morvane/morvane.h"
#include "outside/morvane/text_util.h"
#include "tools/morvane-dic/forced_words.h"

namespace ferro::tools::mkdic {

namespace {

// The word id of the lexicon's words that the analyser joins from the pieces MeCab cuts them into.
constexpr uint32_t kJoinedWordId = 0x3400;

// The pairings named here as "needs" are enforced by the check after option parsing in mkdicMain,
// so a change to one belongs in the other too.
constexpr const char* kUsage =
    "usage: ferrolint-mkdic --out FILE [options]\n"
    "  --out FILE             dictionary to write (through a temporary file)\n"
    "  --name NAME            file name stored in the header (default: ZMPRF4ST)\n"
    "  --comment TEXT         header comment\n"
    "  --kind system|user     dictionary kind (default: system)\n"
    "  --identifier TEXT      identifier kind of the application block (default: STANDARD)\n"
    "  --apl-version N        application version of the identifier (default: 3)\n"
    "  --word-ids FILE        word-id registry (id, meaning, read_by)\n"
    "  --lexicon FILE         authored entries (surface, reading, code, word_ids); needs --word-ids\n"
    "  --ipadic-csv DIR       generate the engine lexicon from IPADIC's CSV entries in DIR\n"
    "  --messages FILE        message table rows (id, name, title, text, detail)\n"
    "  --units FILE           unit table rows (kind, symbol, name)\n"
    "  --print-standard FILE  print-standard table rows (character, form, groups)\n"
    "  --unihan FILE          Unihan_OtherMappings.txt (decompressed): the common-use kanji and old forms\n"
    "  --kanjidic FILE        kanjidic2.xml (decompressed): school grades and readings; needs --unihan\n"
    "  --old-forms FILE       reviewed old forms (old, new); needs --unihan\n"
    "  --word-records FILE    per-word notation records (surface, reading, code, record, forms); needs --word-ids\n"
    "  --variants FILE        notation-variant groups (group, surface, reading, conjugates, narrow)\n"
    "  --okurigana-groups FILE  okurigana groups of compound-verb nouns (group, surface, reading, noun, stem):\n"
    "                         added nouns become forced words; needs --word-ids\n"
    "  --system-replace FILE  replacement records (surface, reading, code, message, candidates, comment,\n"
    "                         word_ids); needs --word-ids\n"
    "  --idioms FILE          misused idioms (wrong, candidates, comment)\n"
    "  --homonyms FILE        homonym usage examples (group, head, reading, example); their words get the\n"
    "                         example numbers when the lexicon is generated\n"
    "  --doubled-words FILE   doubled-word records (carrier, partner, context, forms, span, replacements);\n"
    "                         needs --word-ids\n"
    "  --eras FILE            era names (name, first, last, line, reading): those the analyser cuts become\n"
    "                         forced words; needs --era-abbreviations\n"
    "  --era-abbreviations FILE  era abbreviations (era, ligature, kanji, letter, letter_stop): the letters\n"
    "                         with their stop become forced words\n";

}  // namespace

// Returns 0 after a successful build or a help request, 2 for a command line it rejects, and 1
// when reading, building or writing throws. Progress goes to `out` and errors to `err`.
int mkdicMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::string output, name = "ZMPRF4ST", comment, kind = "system", identifier = "STANDARD", wordIds, csv, messages,
                        units, printStandard, idioms, homonyms, eras, eraAbbreviations, okuriganaGroups;
    // Options stored in these vectors may be repeated, and their files are handled in the order
    // given. The options kept in plain strings hold one value, so a repeated one replaces the
    // earlier value.
    std::vector<std::string> lexicons, replacements, wordRecords, variants, doubledWords;
    std::string unihan, kanjidic, oldForms;
    uint32_t aplVersion = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and moves `i` onto it, so that the loop does not
        // read the value as an option. The value is not inspected: in "--out --name", "--name"
        // becomes the output path.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--out")
                output = value();
            else if (a == "--name")
                name = value();
            else if (a == "--comment")
                comment = value();
            else if (a == "--kind")
                kind = value();
            else if (a == "--identifier")
                identifier = value();
            else if (a == "--apl-version")
                aplVersion = static_cast<uint32_t>(std::stoul(value()));
            else if (a == "--word-ids")
                wordIds = value();
            else if (a == "--lexicon")
                lexicons.push_back(value());
            else if (a == "--ipadic-csv")
                csv = value();
            else if (a == "--messages")
                messages = value();
            else if (a == "--units")
                units = value();
            else if (a == "--print-standard")
                printStandard = value();
            else if (a == "--unihan")
                unihan = value();
            else if (a == "--kanjidic")
                kanjidic = value();
            else if (a == "--old-forms")
                oldForms = value();
            else if (a == "--word-records")
                wordRecords.push_back(value());
            else if (a == "--idioms")
                idioms = value();
            else if (a == "--homonyms")
                homonyms = value();
            else if (a == "--variants")
                variants.push_back(value());
            else if (a == "--okurigana-groups")
                okuriganaGroups = value();
            else if (a == "--system-replace")
                replacements.push_back(value());
            else if (a == "--doubled-words")
                doubledWords.push_back(value());
            else if (a == "--eras")
                eras = value();
            else if (a == "--era-abbreviations")
                eraAbbreviations = value();
            else if (a == "-h" || a == "--help") {
                // Help ends the run at once, so it works without --out; an error in an argument
                // before it has already returned 2.
                out << kUsage;
                return 0;
            } else {
                err << "ferrolint-mkdic: unknown option " << a << " (see --help)\n";
                return 2;
            }
        } catch (const std::exception& e) {
            // Catches a missing value and also what std::stoul throws when --apl-version gets text
            // that is no number or one out of range.
            err << "ferrolint-mkdic: " << e.what() << "\n";
            return 2;
        }
    }
    // An option whose companion is missing is refused before any input is read. The era test
    // compares the two emptiness flags: with --eras alone it is false != true, an error, while
    // both given or both absent pass.
    if (output.empty() || (kind != "system" && kind != "user") ||
        ((!lexicons.empty() || !replacements.empty() || !wordRecords.empty() || !doubledWords.empty() ||
          !okuriganaGroups.empty()) &&
         wordIds.empty()) ||
        ((!kanjidic.empty() || !oldForms.empty()) && unihan.empty()) || (eras.empty() != eraAbbreviations.empty())) {
        err << "ferrolint-mkdic: give --out FILE; --word-ids with word sources; --unihan with kanji sources; "
               "--eras with --era-abbreviations (see --help)\n";
        return 2;
    }
    try {
        morvane::DicContents dic;
        dic.fileName = name;
        dic.comment = morvane::utf8ToUtf16(comment);
        // The check above let only "system" and "user" through, so the else branch can only mean
        // "user".
        dic.kind = kind == "system" ? morvane::kDicKindSystem : morvane::kDicKindUser;
        zmprf::TblInfoMessage messageRows;
        // Holds pointers to the table objects declared around it. Those stand at the level of the
        // try block, not inside the ifs that fill them, because they must still exist when
        // applicationBlock reads them. Only tables whose option was given are listed.
        std::vector<const zmprf::PrfTableBase*> tables;
        if (!messages.empty()) {
            messageRows = messageTable(readMessages(messages));
            tables.push_back(&messageRows);
        }
        zmprf::TblInfoTani unitRows;
        if (!units.empty()) {
            unitRows = readUnitTable(units);
            tables.push_back(&unitRows);
        }
        zmprf::TblInfoKanjiOnPress printStandardRows;
        if (!printStandard.empty()) {
            printStandardRows = readPrintStandardTable(printStandard);
            tables.push_back(&printStandardRows);
        }
        zmprf::TblInfoKanjiKijyun kanjiStandard;
        zmprf::TblInfoKyuujiSinji oldFormPairs;
        std::set<uint32_t> commonUse;
        std::map<uint32_t, uint32_t> newForms;  // old form -> common-use form
        std::map<uint32_t, std::u16string> kanjiReadings;
        if (!unihan.empty()) {
            // Without --kanjidic the Unihan path is passed a second time, so the second argument
            // is never an empty path.
            KanjiSources sources = readKanjiSources(unihan, kanjidic.empty() ? unihan : kanjidic);
            kanjiStandard = kanjiStandardTable(sources);
            const std::map<uint32_t, uint32_t> reviewed =
                oldForms.empty() ? std::map<uint32_t, uint32_t>{} : readOldForms(oldForms);
            oldFormPairs = oldFormTable(sources, reviewed);
            // The widely used glyphs of listed kanji (叱 of 𠮟, 頬 of 頰) are no kanji to write otherwise.
            commonUse = sources.commonUse;
            commonUse.insert(sources.commonGlyphs.begin(), sources.commonGlyphs.end());
            newForms = sources.oldForms;
            // Assignment, not insertion, lets a reviewed pair win over the Unihan pair of the same
            // old form. If Unihan maps A to B and the reviewed file maps A to C, newForms ends
            // with A to C.
            for (const auto& [o, n] : reviewed) newForms[o] = n;
            kanjiReadings = sources.readings;
            tables.push_back(&kanjiStandard);
            tables.push_back(&oldFormPairs);
            out << "ferrolint-mkdic: " << kanjiStandard.firstKanjiSet.size() << " common-use kanji, "
                << kanjiStandard.grades.size() << " school kanji, " << oldFormPairs.sinjiMap.size() << " old forms\n";
        }
        zmprf::TblInfoKanyouAyamari idiomRows;
        if (!idioms.empty()) {
            const auto rows = readIdioms(idioms);
            idiomRows = idiomTable(rows);
            tables.push_back(&idiomRows);
            out << "ferrolint-mkdic: " << rows.size() << " idioms\n";
        }
        // Kept outside the if because the groups are used twice: here for the example table, and
        // near the end to number the lexicon's words. Both uses must see the same groups in the
        // same order for the numbers to agree.
        std::vector<HomonymGroup> homonymGroups;
        zmprf::TblInfoDouonYourei homonymRows;
        if (!homonyms.empty()) {
            homonymGroups = readHomonymExamples(homonyms);
            homonymRows = homonymTable(homonymGroups);
            tables.push_back(&homonymRows);
        }
        // The last use of `tables`; every table has to be filled and listed by this point. The
        // same comment text serves as the dictionary's header comment and as the title of this
        // block.
        dic.appData =
            applicationBlock(morvane::utf8ToUtf16(identifier), aplVersion, morvane::utf8ToUtf16(comment), tables);
        // Read ahead of the word-id block because both the noun additions inside it and the
        // variant numbering after it need these rows.
        const std::vector<OkuriganaRow> okurigana =
            okuriganaGroups.empty() ? std::vector<OkuriganaRow>{} : readOkuriganaGroups(okuriganaGroups);
        // Filled by generateLexicon alone, so both stay empty without --ipadic-csv and the steps
        // that use them have nothing to do.
        std::vector<AuthoredEntry> derivedIds, shortSpellings;
        if (!csv.empty()) dic.entries = generateLexicon(csv, out, &derivedIds, &shortSpellings);
        if (!wordIds.empty()) {
            const auto registry = readWordIdRegistry(wordIds);
            // The ids given by rule are merged only when the registry holds all three of these; if
            // one is missing, the whole list is left out.
            if (registry.count(0x2000) && registry.count(0x2001) && registry.count(0x2401)) {
                // Only the ids the registry holds (a small registry of a test leaves the negation ids out).
                for (AuthoredEntry& d : derivedIds) {
                    // Removes unregistered ids but keeps the entry itself in the list. With ids
                    // {0x2000, X} and X unregistered, the entry goes on with {0x2000}.
                    std::erase_if(d.wordIds, [&](uint32_t id) { return registry.count(id) == 0; });
                }
                mergeAuthored(dic.entries, derivedIds);
            }
            // Runs before the authored lexicons are merged, so only names and common words already
            // in the lexicon are compared. The names are computed in full into a separate vector
            // before the merge starts changing the entries.
            if (registry.count(0x3200)) mergeAuthored(dic.entries, commonWordNames(dic.entries));
            // Collects from all the sources below the words that markForcedWords receives at the
            // end of this block.
            std::vector<SystemReplaceRow> rows;
            std::vector<AuthoredEntry> allAuthored;
            for (const auto& l : lexicons) {
                const auto authored = readAuthoredEntries(l, registry);
                mergeAuthored(dic.entries, authored);
                allAuthored.insert(allAuthored.end(), authored.begin(), authored.end());
                // Words the analyser joins from MeCab's pieces (ありか from あり+か, 障がい from 障+が+い).
                for (const auto& a : authored) {
                    if (std::find(a.wordIds.begin(), a.wordIds.end(), kJoinedWordId) == a.wordIds.end()) continue;
                    // Only surface, reading and code are set, enough to name the word. These rows
                    // go to the forced words and not through mergeSystemReplace, so they give the
                    // entry no replacement record.
                    SystemReplaceRow row;
                    row.surface = a.surface;
                    row.reading = a.reading;
                    row.code = a.code;
                    rows.push_back(std::move(row));
                }
            }
            // Comes after the loop over the lexicon files because the rule starts from the
            // authored rows of all of them. agreementWords also takes `rows` by reference and
            // appends the spellings that have to become forced words.
            if (registry.count(0x254C) != 0 && registry.count(0x4100) != 0) {
                // The kana spellings of the agreement rule's words and the na-adjectives of a negative prefix.
                const std::vector<AuthoredEntry> agreement = agreementWords(dic.entries, allAuthored, rows);
                mergeAuthored(dic.entries, agreement);
                out << "ferrolint-mkdic: " << agreement.size() << " agreement words given their ids by rule\n";
            }
            for (const auto& r : replacements) {
                const auto some = readSystemReplace(r, registry);
                // Merges just the rows of this file; `rows` also holds joined words from the
                // earlier steps, which are no replacement records.
                mergeSystemReplace(dic.entries, some);
                rows.insert(rows.end(), some.begin(), some.end());
            }
            // Short spellings of compound-verb nouns that the analyser cuts into pieces (貸付け, 申立て).
            const std::vector<SystemReplaceRow> added = addOkuriganaNouns(dic.entries, okurigana);
            rows.insert(rows.end(), added.begin(), added.end());
            if (!okurigana.empty()) out << "ferrolint-mkdic: " << added.size() << " okurigana spellings added\n";
            // Compound-verb nouns spelt with their kanji alone (問合, 引落): joined as nouns read as the
            // continuative, but for those the okurigana groups add already (R122).
            std::set<std::pair<std::u16string, std::u16string>> spelt;
            // Words are compared by surface and reading only. If the okurigana groups added 問合
            // with the same reading, the loop below skips it and the word does not get a second
            // entry.
            for (const auto& r : added) spelt.emplace(r.surface, r.reading);
            size_t shortAdded = 0;
            for (const AuthoredEntry& a : shortSpellings) {
                if (spelt.count({a.surface, a.reading})) continue;
                morvane::WordRecord w;
                w.hyoki = a.surface;
                w.yomi = a.reading;
                w.code = a.code;
                dic.entries.push_back(std::move(w));
                SystemReplaceRow row;
                row.surface = a.surface;
                row.reading = a.reading;
                row.code = a.code;
                rows.push_back(std::move(row));
                ++shortAdded;
            }
            if (!shortSpellings.empty()) out << "ferrolint-mkdic: " << shortAdded << " compound-verb nouns spelt short\n";
            std::vector<WordRecordRow> records;
            for (const auto& r : wordRecords) {
                const auto some = readWordRecords(r);
                records.insert(records.end(), some.begin(), some.end());
            }
            // commonUse is filled only from --unihan, so without that option no forms are derived.
            // The authored records are passed in so that a word whose outside-list forms were
            // given by hand gets none by rule.
            if (!commonUse.empty()) {
                // Words with okurigana that hold a kanji outside the common-use list: their forms by rule.
                const auto derived = outsideKanjiForms(dic.entries, commonUse, newForms, kanjiReadings, records);
                records.insert(records.end(), derived.begin(), derived.end());
                out << "ferrolint-mkdic: " << derived.size() << " words with okurigana and a kanji outside the "
                                                                 "common-use list given their forms\n";
            }
            // Authored and derived records are merged in one call, since mergeWordRecords builds
            // one container item per word from the rows it is given.
            if (!records.empty()) mergeWordRecords(dic.entries, records);
            for (const auto& r : doubledWords) mergeDoubledWords(dic.entries, readDoubledWords(r));
            // Placed after the merges above so that the entries they added are already in the
            // dictionary when the collected rows are marked.
            markForcedWords(dic, rows, out);
        }
        // Stands outside the word-id block, so era names work without a registry.
        if (!eras.empty()) markForcedNames(dic, readEraNames(eras, eraAbbreviations), out);
        // The second half of the condition gives one round when there are okurigana groups but no
        // variant files: i = 0 runs with an empty variant list and i = 1 stops. With two files and
        // okurigana groups, round 0 takes the first file and the groups, round 1 the second file
        // alone.
        for (size_t i = 0; i < variants.size() || (i == 0 && !okurigana.empty()); ++i) {
            // The okurigana groups go with the first file of groups (their numbers must differ from its).
            const size_t marked =
                mergeVariantGroups(dic.entries, i < variants.size() ? readVariantGroups(variants[i]) : std::vector<VariantRow>{},
                                   i == 0 ? okurigana : std::vector<OkuriganaRow>{});
            out << "ferrolint-mkdic: " << marked << " entries with notation-variant numbers\n";
        }
        if (!homonymGroups.empty()) {
            // Follows every step that adds entries, so words from the authored files and the
            // okurigana groups can receive example numbers as well.
            const std::size_t marked = mergeHomonymNumbers(dic.entries, homonymGroups, out);
            out << "ferrolint-mkdic: " << homonymGroups.size() << " homonym groups on " << marked << " words\n";
        }
        // Counted before the write, because `dic` is moved from there and its entries can't be
        // relied on afterwards.
        const size_t count = dic.entries.size();
        morvane::DicFile::write(output, std::move(dic));
        out << "ferrolint-mkdic: wrote " << output << " (" << count << " entries)\n";
        return 0;
    } catch (const CMorphException& e) {
        err << "ferrolint-mkdic: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "ferrolint-mkdic: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace ferro::tools::mkdic
