#include "tools/candidate-guard/guard.h"

#include <algorithm>
#include <sstream>

#include "engine/foundation/pos_table.h"
#include "engine/text/construction.h"
#include "outside/morvane/text_util.h"
#include "tools/ferrolint-analyze/analyze.h"
#include "tools/ferrolint-client/text_pieces.h"

namespace ferro::guard {

namespace {

using morvane::utf16ToUtf8;
using morvane::utf8ToUtf16;

const zmprf::PosCodeRow& rowOf(std::uint32_t code) {
    return *zmprf::posCodeInfo(code < zmprf::kPosCodeCount ? code : 0);
}

// Words the analyser does not know, written in kana or kanji (not Latin words, digits or symbols, which
// technical prose is full of).
bool isUnknownWord(std::uint32_t code) { return code == 680 || code == 681 || code == 684 || code == 690; }

// The plain continuative of a five-step verb (選び, 書き), whose te-form is sound-changed except in the サ row.
bool isPlainFiveStepContinuative(const Morph& m) {
    const zmprf::PosCodeRow& r = rowOf(m.code);
    return (r.word[0] & zmprf::pos::kEnding) != 0 && (r.word[2] & 0x8000) != 0 && (r.word[4] & 0x0040) != 0 &&
           (r.word[4] & 0x0002) == 0 && m.text != u"し";
}

// What follows only a te-form or a past stem: the particles て, で, たり, だり, the auxiliaries た and だ, and the
// contracted auxiliaries (てる, ちゃう, とく, てく, とる).
bool needsTeForm(const Morph& m) {
    const std::uint32_t c = m.code;
    if (c == 591 || c == 595 || c == 598 || c == 599) return true;
    if (c == 233 || c == 234 || (c >= 751 && c <= 754) || (c >= 762 && c <= 765)) return true;
    return (rowOf(c).word[0] & zmprf::pos::kAmpersandGroup) != 0 && (m.text == u"た" || m.text == u"だ");
}

std::string join(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

struct Mended {
    std::size_t finding = 0;  // the finding's number in the check
    std::string candidate;
    std::u16string sentence, mended;
    std::size_t offset = 0, length = 0;  // the candidate's place in the mended sentence
};

}  // namespace

std::vector<Morph> morphsOf(tools::EngineChain& chain, const std::u16string& text) {
    std::vector<Morph> morphs;
    chain.analyse(text, [&](const zmprf::ConstructionImpl& sentence) {
        if (!sentence.morphemes()) return;
        for (const auto& m : sentence.morphemes()->items()) morphs.push_back({m->text(), m->posCode()});
    });
    return morphs;
}

Reading readMorphs(const std::vector<Morph>& morphs) {
    Reading reading;
    for (std::size_t i = 0; i < morphs.size(); ++i) {
        const Morph& m = morphs[i];
        if (isUnknownWord(m.code)) reading.unknown.insert(m.text);
        const zmprf::PosCodeRow& row = rowOf(m.code);
        const Morph* next = i + 1 < morphs.size() ? &morphs[i + 1] : nullptr;
        const std::u16string pair = m.text + u"+" + (next ? next->text : u"");
        if ((row.word[0] & zmprf::pos::kHasConjugableStem) != 0) {
            const bool nextIsEnding = next && (rowOf(next->code).word[0] & zmprf::pos::kEnding) != 0;
            const bool needsEnding =
                (row.word[2] & 0x8060) != 0 && (row.word[0] & (zmprf::pos::kNounLike | zmprf::pos::kGroup43)) == 0;
            // お or ご, a verb's continuative and する make the humble form (お勧めする, ご案内します).
            const bool humble = i > 0 && (morphs[i - 1].code == 95 || morphs[i - 1].code == 96) && nextIsEnding &&
                                (rowOf(next->code).word[2] & 0x0400) != 0;
            if (nextIsEnding ? (rowOf(next->code).word[2] & row.word[2]) == 0 && !humble : needsEnding) {
                reading.broken.insert(pair);
            }
        }
        if (next && isPlainFiveStepContinuative(m) && needsTeForm(*next)) reading.broken.insert(pair);
        // The stem い of the auxiliary いる takes an ending, an auxiliary or a particle of the te-form; a particle
        // such as のみ after it (終わりでいのみ) or a second いる after its te-form (突き出ていている) is broken.
        if (next && m.code == 215 && m.text == u"い") {
            const bool particle = (rowOf(next->code).word[0] & zmprf::pos::kParticle) != 0;
            const bool teForm = next->text == u"て" || next->text == u"ながら" || next->text == u"つつ";
            const bool doubled = next->code == 591 && i + 2 < morphs.size() && morphs[i + 2].code == 215;
            if ((particle && !teForm) || doubled) reading.broken.insert(pair);
        }
    }
    return reading;
}

std::vector<std::string> newFaults(const Reading& before, const Reading& after, const std::u16string& sentence) {
    std::vector<std::string> faults;
    auto added = [&](const std::multiset<std::u16string>& was, const std::multiset<std::u16string>& is,
                     const char* what) {
        std::vector<std::u16string> more;
        std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(more));
        for (const std::u16string& text : more) {
            // An unknown word the sentence already held, cut otherwise (リア+タッチします, リアタッチする), is no new
            // one.
            if (what[0] == 'u' && !sentence.empty() && sentence.find(text) != std::u16string::npos) continue;
            faults.push_back(std::string(what) + " " + utf16ToUtf8(text));
        }
    };
    added(before.unknown, after.unknown, "unknown word");
    added(before.broken, after.broken, "broken conjugation");
    return faults;
}

std::u16string sentenceAround(const std::u16string& line, std::size_t start, std::size_t end, std::size_t& offset) {
    auto endsAt = [&](std::size_t i) {  // whether a sentence ends after line[i]
        const char16_t c = line[i];
        if (c == u'。' || c == u'．' || c == u'！' || c == u'？') return true;
        if (c != u'.' && c != u'!' && c != u'?') return false;
        return i + 1 == line.size() || line[i + 1] == u' ';
    };
    std::size_t from = 0;
    for (std::size_t i = 0; i < start && i < line.size(); ++i) {
        if (endsAt(i)) from = i + 1;
    }
    while (from < start && line[from] == u' ') ++from;
    std::size_t to = line.size();
    for (std::size_t i = std::max(end, start); i < line.size(); ++i) {
        if (endsAt(i)) {
            to = i + 1;
            break;
        }
    }
    offset = start - from;
    return line.substr(from, to - from);
}

SuspectKey keyOf(const Suspect& s) { return {s.rule, s.flagged, s.candidate, s.mended, whyText(s)}; }

std::string whyText(const Suspect& s) { return join(s.why, "; "); }

bool parseAccepted(const std::string& tsv, std::map<SuspectKey, std::string>& accepted, std::string& error) {
    std::vector<std::pair<int, std::string>> rows;
    if (!corpus::tsvRows(tsv, "rule\tflagged\tcandidate\tmended\twhy\treason", rows, error)) return false;
    for (const auto& [line, text] : rows) {
        const std::vector<std::string> cells = corpus::splitTabs(text);
        if (cells.size() != 6 || cells[5].empty()) {
            error = "line " + std::to_string(line) + ": expected six columns with a reason";
            return false;
        }
        accepted[{cells[0], cells[1], cells[2], cells[3], cells[4]}] = cells[5];
    }
    return true;
}

std::string acceptedLine(const Suspect& s, const std::string& reason) {
    return s.rule + "\t" + s.flagged + "\t" + s.candidate + "\t" + s.mended + "\t" + whyText(s) + "\t" + reason;
}

bool guardTexts(const corpus::Settings& settings, const std::vector<int>& presets, const std::vector<GuardText>& texts,
                tools::EngineChain& chain, GuardReport& report, std::string& error) {
    std::set<SuspectKey> seen;
    for (int preset : presets) {
        corpus::Settings s = settings;
        s.preset = preset;
        s.optionsJson.clear();
        for (const GuardText& text : texts) {
            for (const client::TextPiece& piece : client::splitAtParagraphs(text.text, corpus::kPieceBytes)) {
                std::vector<corpus::Finding> findings;
                if (!corpus::checkText(s, piece.text, findings, error)) {
                    error = text.name + ", preset " + std::to_string(preset) + ": " + error;
                    return false;
                }
                report.findings += findings.size();
                // Each candidate in its sentence; the mended sentences go back to the host in one request,
                // each a paragraph of its own.
                std::vector<std::string> lines;
                std::stringstream in(piece.text);
                for (std::string l; std::getline(in, l);) lines.push_back(l);
                std::vector<Mended> mended;
                for (std::size_t k = 0; k < findings.size(); ++k) {
                    const corpus::Finding& f = findings[k];
                    if (f.line < 0 || static_cast<std::size_t>(f.line) >= lines.size()) continue;
                    if (f.endLine >= 0 && f.endLine != f.line) continue;
                    const std::u16string line = utf8ToUtf16(lines[static_cast<std::size_t>(f.line)]);
                    const std::size_t start = static_cast<std::size_t>(f.start),
                                      end = static_cast<std::size_t>(f.end) + 1;
                    if (start >= end || end > line.size()) continue;
                    for (const std::string& candidate : f.candidates) {
                        Mended m;
                        m.finding = k;
                        m.candidate = candidate;
                        std::size_t offset = 0;
                        m.sentence = sentenceAround(line, start, end, offset);
                        const std::u16string word = utf8ToUtf16(candidate);
                        m.mended = m.sentence.substr(0, offset) + word + m.sentence.substr(offset + (end - start));
                        m.offset = offset;
                        m.length = word.size();
                        mended.push_back(std::move(m));
                    }
                }
                std::string request;
                for (const Mended& m : mended) request += utf16ToUtf8(m.mended) + "\n\n";
                std::map<std::size_t, std::vector<corpus::Finding>> again;
                for (const client::TextPiece& part : client::splitAtParagraphs(request, corpus::kPieceBytes)) {
                    std::vector<corpus::Finding> more;
                    if (!corpus::checkText(s, part.text, more, error)) {
                        error = text.name + ", preset " + std::to_string(preset) + ", mended: " + error;
                        return false;
                    }
                    for (const corpus::Finding& f : more) {
                        again[(part.firstLine + static_cast<std::size_t>(f.line)) / 2].push_back(f);
                    }
                }
                for (std::size_t i = 0; i < mended.size(); ++i) {
                    const Mended& m = mended[i];
                    const corpus::Finding& f = findings[m.finding];
                    ++report.candidates;
                    ++report.candidatesPerRule[f.rule];
                    Suspect suspect;
                    suspect.why = newFaults(readMorphs(morphsOf(chain, m.sentence)),
                                            readMorphs(morphsOf(chain, m.mended)), m.sentence);
                    for (const corpus::Finding& g : again[i]) {
                        if (g.rule != f.rule) continue;
                        const auto from = static_cast<std::size_t>(g.start), to = static_cast<std::size_t>(g.end) + 1;
                        const std::size_t last = m.offset + std::max<std::size_t>(m.length, 1);
                        if (from < last && to + (m.length == 0 ? 1 : 0) > m.offset) {
                            suspect.why.push_back("flagged again");
                            break;
                        }
                    }
                    if (suspect.why.empty()) continue;
                    suspect.source =
                        text.name + ":" + std::to_string(piece.firstLine + static_cast<std::size_t>(f.line) + 1);
                    suspect.rule = f.rule;
                    const std::u16string line = utf8ToUtf16(lines[static_cast<std::size_t>(f.line)]);
                    suspect.flagged = utf16ToUtf8(
                        line.substr(static_cast<std::size_t>(f.start), static_cast<std::size_t>(f.end - f.start + 1)));
                    suspect.candidate = m.candidate;
                    suspect.sentence = utf16ToUtf8(m.sentence);
                    suspect.mended = utf16ToUtf8(m.mended);
                    suspect.preset = preset;
                    if (seen.insert(keyOf(suspect)).second) report.suspects.push_back(std::move(suspect));
                }
            }
        }
    }
    return true;
}

std::string formatGuardReport(const GuardReport& report) {
    std::ostringstream out;
    out << report.findings << " findings, " << report.candidates << " candidates put back and read, "
        << report.suspects.size() << " suspect\n";
    for (const auto& [rule, count] : report.candidatesPerRule) out << "  " << rule << "\t" << count << "\n";
    for (const Suspect& s : report.suspects) {
        out << "  " << s.source << " (preset " << s.preset << "): " << s.rule << " «" << s.flagged << "» → "
            << s.candidate << ": " << s.mended << " [" << whyText(s) << "]\n";
    }
    return out.str();
}

}  // namespace ferro::guard
