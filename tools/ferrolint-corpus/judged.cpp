/*
 * Measures the host's findings on fixed excerpts of prose against a list of stored verdicts.
 * runJudged drives the work: it loads an excerpt once, cuts it into pieces and sends these to the
 * host for each preset. judgeFindings then names a finding by its text instead of its offsets and
 * looks that identity up among the verdicts. The map of identities met so far is shared by all
 * excerpts and presets, so repeats count once, and at the end it shows which verdicts went unused.
 * meetsTargets and formatJudgedReport need only the finished report.
 */
#include "tools/ferrolint-corpus/judged.h"

#include "tools/ferrolint-client/text_pieces.h"

#include <zlib.h>

#include <cstdio>
#include <set>
#include <sstream>

namespace ferro::corpus {

namespace {

bool readMaybeCompressed(const std::string& path, std::string& out) {
    gzFile file = gzopen(path.c_str(), "rb");  // reads plain files as they are
    if (file == nullptr) return false;
    char buffer[65536];
    int n = 0;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    // gzread gives 0 at the end and a negative number on an error. Both end the loop, so the last
    // n tells a complete read from a broken one; after a failure out may hold a part of the file.
    const bool ok = n == 0;
    gzclose(file);
    return ok;
}

// Takes digits only, no sign or space. Nine digits at most keep the value within a 32-bit int, so
// std::stoi cannot throw. Zero passes; a caller that needs at least 1 tests for it.
bool parseCount(const std::string& text, int& out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(text);
    return true;
}

std::string escapeField(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

std::string unescapeField(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A pair is consumed at once, so a doubled backslash followed by t gives a backslash and a
        // t, not a tab. Any other escaped character stands for itself, and a single backslash at
        // the very end is kept.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char n = text[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The code points of a UTF-8 line, each with the UTF-16 offset it starts at.
struct Character {
    std::string bytes;
    int offset = 0;
};
std::vector<Character> charactersOf(const std::string& line) {
    std::vector<Character> out;
    int offset = 0;
    for (std::size_t i = 0; i < line.size();) {
        const unsigned char lead = static_cast<unsigned char>(line[i]);
        // The lead byte gives the length of the sequence. Four-byte characters lie outside the
        // Basic Multilingual Plane and take two UTF-16 units, the others one: the letter a, a
        // four-byte emoji and the letter b start at offsets 0, 1 and 3.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back({line.substr(i, length), offset});
        offset += length == 4 ? 2 : 1;
        i += length;
    }
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

bool parseExcerpts(const std::string& tsv, std::vector<Excerpt>& excerpts, std::string& error) {
    std::vector<std::pair<int, std::string>> rows;
    if (!tsvRows(tsv, "name\tpath\tfirst\tcount\tformat", rows, error)) return false;
    for (const auto& [number, line] : rows) {
        const auto cells = splitTabs(line);
        Excerpt e;
        if (cells.size() != 5 || cells[0].empty() || cells[1].empty() || !parseCount(cells[2], e.first) ||
            e.first < 1 || !parseCount(cells[3], e.count) || (cells[4] != "text" && cells[4] != "man")) {
            error = "line " + std::to_string(number) + ": expected name, path, first line, line count, text or man";
            return false;
        }
        e.name = cells[0];
        e.path = cells[1];
        e.man = cells[4] == "man";
        excerpts.push_back(std::move(e));
    }
    return true;
}

bool loadExcerpt(const Excerpt& excerpt, std::string& text, std::string& error) {
    std::string whole;
    if (!readMaybeCompressed(excerpt.path, whole)) {
        error = excerpt.path + ": cannot read";
        return false;
    }
    const std::vector<std::string> lines = linesOf(whole);
    std::string cut;
    const std::size_t first = static_cast<std::size_t>(excerpt.first - 1);
    const std::size_t end = excerpt.count == 0 ? lines.size() : first + static_cast<std::size_t>(excerpt.count);
    if (first >= lines.size()) {
        error = excerpt.path + ": has no line " + std::to_string(excerpt.first);
        return false;
    }
    for (std::size_t i = first; i < end && i < lines.size(); ++i) cut += lines[i] + "\n";
    text = excerpt.man ? manPageText(cut) : dropTableRows(cut);
    return true;
}

Identity identityOf(const std::string& source, const std::string& text, const Finding& finding) {
    Identity id;
    id.source = source;
    id.rule = finding.rule;
    id.candidate = finding.candidates.empty() ? "-" : finding.candidates.front();
    const std::vector<std::string> lines = linesOf(text);
    // An end line before the start line, such as the -1 of an answer that names none, places the
    // finding on its start line alone.
    const int last = finding.endLine < finding.line ? finding.line : finding.endLine;
    // A finding outside the text still gets an identity, with source, rule and candidate but no
    // words, so those that agree in these three count as one.
    if (finding.line < 0 || static_cast<std::size_t>(last) >= lines.size()) return id;
    for (int l = finding.line; l <= last; ++l) {
        const std::vector<Character> chars = charactersOf(lines[static_cast<std::size_t>(l)]);
        const int from = l == finding.line ? finding.start : 0;
        const int to = l == last ? finding.end : 1 << 30;
        if (l > finding.line) id.flagged += "\n";
        std::vector<std::string> before;
        std::size_t afterCount = 0;
        for (const Character& c : chars) {
            if (c.offset < from) {
                if (l == finding.line) before.push_back(c.bytes);
            } else if (c.offset <= to) {
                id.flagged += c.bytes;
            } else if (l == last && afterCount < kContextChars) {
                id.after += c.bytes;
                ++afterCount;
            }
        }
        // Keeps only the nearest characters. For the line abcdefghij with start 7 and end 8,
        // before is bcdefg, flagged is hi and after is j.
        const std::size_t keep = before.size() < kContextChars ? before.size() : kContextChars;
        for (std::size_t i = before.size() - keep; i < before.size(); ++i) id.before += before[i];
    }
    return id;
}

bool parseVerdicts(const std::string& tsv, std::map<Identity, Verdict>& verdicts, std::string& error) {
    std::vector<std::pair<int, std::string>> rows;
    if (!tsvRows(tsv, "source\trule\tflagged\tbefore\tafter\tcandidate\tverdict\treason", rows, error)) return false;
    for (const auto& [number, line] : rows) {
        const auto cells = splitTabs(line);
        // The ? that verdictLine writes for an unjudged finding is refused here, so such a line
        // needs a real verdict before it can be read.
        if (cells.size() != 8 || (cells[6] != "defensible" && cells[6] != "false") || cells[7].empty()) {
            error =
                "line " + std::to_string(number) + ": expected 8 columns, the verdict defensible or false, a reason";
            return false;
        }
        // The columns unescaped here must be the ones verdictLine escapes, or a stored identity
        // would no longer equal the one computed from a finding.
        Identity id{cells[0],
                    cells[1],
                    unescapeField(cells[2]),
                    unescapeField(cells[3]),
                    unescapeField(cells[4]),
                    unescapeField(cells[5])};
        if (!verdicts.emplace(id, Verdict{cells[6] == "defensible", cells[7], number}).second) {
            error = "line " + std::to_string(number) + ": the finding is judged twice";
            return false;
        }
    }
    return true;
}

std::string verdictLine(const Identity& id, const std::string& verdict, const std::string& reason) {
    return id.source + "\t" + id.rule + "\t" + escapeField(id.flagged) + "\t" + escapeField(id.before) + "\t" +
           escapeField(id.after) + "\t" + escapeField(id.candidate) + "\t" + verdict + "\t" + reason;
}

void judgeFindings(const std::string& source, const std::string& text, const std::vector<Finding>& findings,
                   const std::map<Identity, Verdict>& verdicts, std::map<Identity, bool>& seen, JudgedReport& report) {
    for (const Finding& f : findings) {
        const Identity id = identityOf(source, text, f);
        // Besides source, rule and candidate, only the words and their context tell two places
        // apart: the same words between the same six characters elsewhere in the source count as
        // one finding.
        if (!seen.emplace(id, true).second) continue;
        JudgedRule& rule = report.perRule[f.rule];
        ++rule.findings;
        const auto verdict = verdicts.find(id);
        if (verdict == verdicts.end()) {
            report.unjudged.push_back(verdictLine(id, "?", "-"));
            continue;
        }
        ++rule.judged;
        if (verdict->second.defensible) {
            ++rule.defensible;
        } else {
            report.falseReturned.push_back("verdicts line " + std::to_string(verdict->second.line) + ": " +
                                           verdictLine(id, "false", verdict->second.reason));
        }
    }
}

bool meetsTargets(const JudgedReport& report, std::string& why) {
    std::size_t judged = 0, defensible = 0;
    why.clear();
    for (const auto& [name, rule] : report.perRule) {
        judged += rule.judged;
        defensible += rule.defensible;
        // The 90 % test in whole numbers, free of rounding: 9 of 10 compares 90 < 90 and passes, 8
        // of 10 compares 80 < 90 and misses. Rules with fewer judged findings count only in the
        // total.
        if (rule.judged >= 10 && rule.defensible * 10 < rule.judged * 9) {
            why += name + ": " + percent(rule.defensible, rule.judged) + " defensible, under 90 %\n";
        }
    }
    // 19 of 20 compares 380 < 380 and passes, 18 of 20 misses. With nothing judged, 0 < 0 is false
    // too, so an empty report meets the targets.
    if (defensible * 20 < judged * 19) {
        why += "all rules: " + percent(defensible, judged) + " defensible, under 95 %\n";
    }
    return why.empty();
}

std::string formatJudgedReport(const JudgedReport& report) {
    std::ostringstream out;
    out << "  rule\tfindings\tjudged\tdefensible\t%\n";
    JudgedRule all;
    for (const auto& [name, rule] : report.perRule) {
        out << "  " << name << "\t" << rule.findings << "\t" << rule.judged << "\t" << rule.defensible << "\t"
            << percent(rule.defensible, rule.judged) << "\n";
        all.findings += rule.findings;
        all.judged += rule.judged;
        all.defensible += rule.defensible;
    }
    out << "  all\t" << all.findings << "\t" << all.judged << "\t" << all.defensible << "\t"
        << percent(all.defensible, all.judged) << "\n";
    out << "  findings judged false that came back: " << report.falseReturned.size()
        << "; verdicts whose finding no longer comes: " << report.verdictsUnused << "\n";
    return out.str();
}

bool runJudged(const Settings& settings, const std::vector<Excerpt>& excerpts, const std::vector<int>& presets,
               const std::map<Identity, Verdict>& verdicts, JudgedReport& report, std::string& error) {
    std::map<Identity, bool> seen;
    for (const Excerpt& excerpt : excerpts) {
        std::string text;
        if (!loadExcerpt(excerpt, text, error)) return false;
        for (int preset : presets) {
            Settings s = settings;
            s.preset = preset;
            s.optionsJson.clear();
            for (const client::TextPiece& piece : client::splitAtParagraphs(text, kPieceBytes)) {
                std::vector<Finding> findings;
                if (!checkText(s, piece.text, findings, error)) {
                    error = excerpt.name + ", preset " + std::to_string(preset) + ": " + error;
                    return false;
                }
                // The lines of the findings count within the piece, so the piece must be passed
                // on, not the whole text.
                judgeFindings(excerpt.name, piece.text, findings, verdicts, seen, report);
            }
        }
    }
    // Has to wait until every excerpt and preset has run, since seen is complete only then. A
    // verdict whose source is not among the excerpts counts as unused too.
    for (const auto& [id, verdict] : verdicts) report.verdictsUnused += seen.count(id) == 0 ? 1 : 0;
    return true;
}

}  // namespace ferro::corpus
