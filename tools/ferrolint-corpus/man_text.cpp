// A manual page's roff source as the plain text a reader sees (see manPageText in judged.h).
#include <algorithm>
#include <string>
#include <vector>

#include "tools/ferrolint-corpus/judged.h"

namespace ferro::corpus {

namespace {

// The text of a special character \(xx or \[xx]; unknown ones are dropped.
std::string special(const std::string& name) {
    static const std::pair<const char*, const char*> table[] = {
        {"em", "—"}, {"en", "–"},  {"hy", "-"}, {"bu", "•"}, {"lq", "“"}, {"rq", "”"}, {"oq", "‘"}, {"cq", "’"},
        {"aq", "'"}, {"dq", "\""}, {"co", "©"}, {"rg", "®"}, {"tm", "™"}, {"mi", "-"}, {"pl", "+"}, {"ti", "~"},
        {"ha", "^"}, {"rs", "\\"}, {"sl", "/"}, {"ga", "`"}, {"aa", "´"}, {"de", "°"}, {"mu", "×"}, {"di", "÷"},
        {"<=", "≤"}, {">=", "≥"},  {"->", "→"}, {"<-", "←"}, {"Fo", "«"}, {"Fc", "»"},
    };
    for (const auto& [key, text] : table) {
        if (name == key) return text;
    }
    return "";
}

// A text line without its escapes; `continues` tells whether it ended with \c (joins the next line).
std::string plain(const std::string& line, bool& continues) {
    std::string out;
    continues = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            out += line[i];
            continue;
        }
        // A lone backslash at the end of the line has nothing to escape and is dropped.
        if (++i >= line.size()) break;
        const char c = line[i];
        // On entry `at` is the position just before the name; on return it is the last character
        // consumed, so the loop's own ++i moves past it. In \fBFILE, `at` goes from f to B and
        // FILE is printed.
        auto name = [&](std::size_t& at) {  // the name after an escape: x, (xx or [xxx]
            std::string n;
            if (at + 1 >= line.size()) return n;
            if (line[at + 1] == '(') {
                n = line.substr(at + 2, 2);
                // Clamped so that a name cut short by the end of the line, as in \(x, leaves `at`
                // on the last character.
                at = std::min(line.size() - 1, at + 3);
            } else if (line[at + 1] == '[') {
                const std::size_t close = line.find(']', at + 2);
                const std::size_t stop = close == std::string::npos ? line.size() - 1 : close;
                n = line.substr(at + 2, stop - at - 2);
                at = stop;
            } else {
                n = line.substr(at + 1, 1);
                at = at + 1;
            }
            return n;
        };
        switch (c) {
            case '"':
            case '#':
                return out;  // a comment runs to the end of the line
            case 'f':
            case '*':
            case 'n':
            case 'g':
            case 'k':
            case 'V':
            case 'F':
            case 'm':
                // The name is read only to step over it: \*(Tx prints nothing, rather than leaving
                // (Tx in the text.
                name(i);
                break;
            case '(':
            case '[':
                // Back to the backslash, because name() looks one character ahead for the bracket:
                // for \(bu at the start of a line, i goes from 1 to 0, and name() returns bu with
                // i at 3.
                --i;
                out += special(name(i));
                break;
            case 's':  // \s+2, \s-1, \s0, \s(12, \s[12]
                if (i + 1 < line.size() && (line[i + 1] == '+' || line[i + 1] == '-')) ++i;
                if (i + 1 < line.size() && (line[i + 1] == '(' || line[i + 1] == '[')) {
                    name(i);
                } else {
                    while (i + 1 < line.size() && line[i + 1] >= '0' && line[i + 1] <= '9') ++i;
                }
                break;
            case 'e':
            case '\\':
                out += '\\';
                break;
            case '-':
                out += '-';
                break;
            case ' ':
            case '~':
            case '0':
                out += ' ';
                break;
            case 'c':
                continues = true;
                break;
            default:  // \& \, \/ \| \^ \: \) and the rest print nothing
                break;
        }
    }
    return out;
}

// The arguments of a request line, quotes removed.
std::vector<std::string> arguments(const std::string& rest) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
        if (i >= rest.size()) break;
        std::string arg;
        if (rest[i] == '"') {
            ++i;
            while (i < rest.size() && rest[i] != '"') arg += rest[i++];
            // Steps over the closing quote. If the quote is never closed, i ends up past the end,
            // where the outer loop still stops.
            ++i;
        } else {
            while (i < rest.size() && rest[i] != ' ' && rest[i] != '\t') arg += rest[i++];
        }
        out.push_back(arg);
    }
    return out;
}

// True for any byte outside ASCII, so “ and • count as well. Every byte of a multi-byte UTF-8
// character is 0x80 or above, so one byte from each side of a join is enough to decide.
bool japanese(unsigned char c) { return c >= 0x80; }

// Pieces gather in line_ and move to out_ only in endLine(), which trims the blanks at both ends;
// joinNext_ holds back the space before the next piece.
class Writer {
public:
    void text(const std::string& piece) {
        // Returning here leaves joinNext_ set, so in filled text a \c survives a line that prints
        // nothing.
        if (piece.empty()) return;
        if (!line_.empty() && !joinNext_) {
            // 内容を followed by リスト joins directly, while 。 followed by --sort gets a space.
            const bool bothJapanese = japanese(static_cast<unsigned char>(line_.back())) &&
                                      japanese(static_cast<unsigned char>(piece.front()));
            if (!bothJapanese && line_.back() != ' ') line_ += ' ';
        }
        line_ += piece;
        joinNext_ = false;
    }
    void joinNext() { joinNext_ = true; }
    void endLine() {
        while (!line_.empty() && (line_.back() == ' ' || line_.back() == '\t')) line_.pop_back();
        std::size_t start = line_.find_first_not_of(" \t");
        // A line of blanks writes nothing, so calling endLine() twice adds no empty line.
        if (start != std::string::npos) out_ += line_.substr(start) + "\n";
        line_.clear();
        joinNext_ = false;
    }
    void endParagraph() {
        endLine();
        // Looking at the last two bytes makes repeated calls harmless: .SH followed by .PP still
        // leaves one blank line, and nothing is added while out_ is empty.
        const bool blankBefore = out_.size() >= 2 && out_.compare(out_.size() - 2, 2, "\n\n") == 0;
        if (!out_.empty() && !blankBefore) out_ += "\n";
    }
    std::string finish() {
        endParagraph();
        return out_;
    }

private:
    std::string out_, line_;
    bool joinNext_ = false;
};

}  // namespace

std::string manPageText(const std::string& roff) {
    Writer w;
    bool fill = true;
    int tagLines = 0;  // lines still to come of a .TP tag
    std::size_t from = 0;
    while (from < roff.size()) {
        std::size_t end = roff.find('\n', from);
        if (end == std::string::npos) end = roff.size();
        std::string line = roff.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A text line that has to begin with a dot is written with \& in front, so it does not
        // match here.
        if (!line.empty() && (line[0] == '.' || line[0] == '\'')) {
            std::size_t n = 1;
            while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
            std::size_t stop = n;
            while (stop < line.size() && line[stop] != ' ' && line[stop] != '\t') ++stop;
            const std::string request = line.substr(n, stop - n);
            const std::vector<std::string> args = arguments(stop < line.size() ? line.substr(stop) : "");
            // plain() needs somewhere to report \c, which has no effect in the arguments of a
            // request. `produced` marks the requests that can serve as a .TP tag.
            bool unused = false, produced = false;
            if (request == "SH" || request == "SS") {
                w.endParagraph();
                for (const std::string& a : args) w.text(plain(a, unused));
                w.endParagraph();
            } else if (request == "TP") {
                w.endParagraph();
                // The next text line or font request becomes the tag and gets a line of its own; a
                // request such as .ft in between does not use up the count.
                tagLines = 1;
            } else if (request == "IP" || request == "HP") {
                w.endParagraph();
                // Only the first argument, the tag, is printed and the indent after it is ignored:
                // .IP \(bu 2 gives just •.
                if (!args.empty() && request == "IP") {
                    w.text(plain(args[0], unused));
                    w.endLine();
                }
            } else if (request == "B" || request == "I" || request == "SM" || request == "SB") {
                for (const std::string& a : args) w.text(plain(a, unused));
                produced = true;
            } else if (request.size() == 2 && std::string("BIR").find(request[0]) != std::string::npos &&
                       std::string("BIR").find(request[1]) != std::string::npos) {
                std::string joined;  // .BR, .IR, .RB ...: the arguments in turn, without spaces
                // Joined before text() sees them, so no spaces are put between: \-A ", " \-\-all
                // becomes -A, --all.
                for (const std::string& a : args) joined += plain(a, unused);
                w.text(joined);
                produced = true;
            } else if (request == "nf" || request == "EX") {
                w.endParagraph();
                fill = false;
            } else if (request == "fi" || request == "EE") {
                w.endParagraph();
                fill = true;
            } else if (request == "PP" || request == "P" || request == "LP" || request == "sp" || request == "RS" ||
                       request == "RE" || request == "br" || request == "ne") {
                w.endParagraph();
            }
            // Every other request (.TH, .ft, .in, .ad, .de …, comments) prints nothing of its own.
            if (produced && tagLines > 0 && --tagLines == 0) w.endLine();
            continue;
        }
        bool continues = false;
        const std::string text = plain(line, continues);
        // Tests the source line, not the stripped text: a line holding just \& is no paragraph
        // break.
        if (line.empty()) {
            w.endParagraph();
            continue;
        }
        w.text(text);
        if (continues) {
            // Must follow text(), which clears the flag. The `continue` below also keeps a .TP tag
            // open until the line that completes it.
            w.joinNext();
            continue;
        }
        // Without filling, each source line ends here, and the short circuit leaves tagLines
        // untouched.
        if (!fill || (tagLines > 0 && --tagLines == 0)) w.endLine();
    }
    return w.finish();
}

}  // namespace ferro::corpus
