// Rule matrices: a rule's test cases as data, a row's surface in every form before every neighbour, each cell
// checked through the real host. A matrix is a folder of TSV files:
//
//   forms.tsv       row  form  prefix  surface  standard  options  note
//                   one line per (row, form): the text before the row's surface, the surface as written, the
//                   form a candidate must give in its place (several as "A | B", one candidate each in order; an
//                   alternative "«»" stands for a finding without candidate on the surface, "«text»" for one on
//                   text; "-": no finding, the note says why), the host options ("id=value,..."; empty or "-":
//                   the matrix's default; "preset=N" a preset).
//   neighbours.tsv  neighbour  suffix  forms
//                   the text after the surface and the forms that may stand before it: items between commas, each
//                   a pattern of a form's whole name (which may hold blanks; * any run, ? one byte: "*",
//                   "start/*元年/*") or of its slot (the part of the name before a ".", "past" for "past.書いてた"),
//                   or several such between blanks ("plain past te"); a suffix holding "{}" takes the prefix and
//                   the surface in its place (「{}」と言った).
//   overrides.tsv   row  form  neighbour  expected  reason
//                   cells whose answer is not prefix + standard + suffix.
//   extra.tsv       row  form  neighbour  options  sentence  expected  reason
//                   whole cells that do not fit the scheme.
//   judged.tsv      row  form  neighbour  [options]  expected  reason  (optional, the project's own)
//                   answers put over the writer's where the writer's is wrong, each with its reason; with the
//                   options column a judgement holds only for the cell of those options ("-": the default), where
//                   cells of one row, form and neighbour differ by their options.
//   left.tsv        row  form  neighbour  got  reason                (optional, the project's own)
//                   cells known wrong and left with their reason: counted apart, failing only when their answer
//                   changes.
//
// An expected answer lists the sentences that accepting each candidate of the rule under test makes, in the
// host's order, joined by " | "; «text» stands for a finding without a candidate (whose flagged phrase may be
// wider, «できんのだ» is met by «管理できんのだ»), "-" for no finding. The runner sends many cells per request (each a
// paragraph of its own), maps the findings back by line, looks only at the rule under test, puts every candidate
// back into its sentence and has the candidate guard judge every mended sentence; a mended sentence the rule
// flags again at the mended place is wrong too.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace ferro::tools {
class EngineChain;
}  // namespace ferro::tools

namespace ferro::testing {
class InstalledHost;
}  // namespace ferro::testing

namespace ferro::matrix {

struct Cell {
    std::string row, form, neighbour, options, sentence, expected, reason;
    std::string source;  // "forms.tsv:12 × neighbours.tsv:3", "extra.tsv:7"
    bool judged = false;
    bool left = false;
    std::string leftAnswer;  // the answer left.tsv records
};

// One line of forms.tsv.
struct FormLine {
    std::string row, form, prefix, surface, standard, options, note;
    int line = 0;
};

struct Matrix {
    std::string table;  // the folder's name
    std::vector<FormLine> forms;
    std::vector<Cell> cells;
};

// Reads and expands the matrix in `folder`; false with `error` naming the file and line of a malformed row, an
// override, judgement or left cell that names no cell, or a cell that holds a tab or a line break.
bool loadMatrix(const std::string& folder, Matrix& matrix, std::string& error);

// The options of a cell as a request: {"options": [...]} or {"presetID": n}; false for a malformed list.
bool requestOptions(const std::string& options, std::string& json, std::string& error);

// How a cell's answer is compared with the expected one: Exact, the same sentences in the host's order, but for
// a finding without candidate whose flagged phrase holds the expected «text»; Listed, a finding whose every
// candidate's sentence is one of those listed, or a finding without candidate (a rule whose candidate is its
// dictionary's choice among several right ones; "-" still means no finding).
enum class Answers { Exact, Listed };

// Whether the answer a cell got fits the one it expects.
bool answerFits(const std::string& got, const std::string& expected, Answers answers);

struct CellResult {
    const Cell* cell = nullptr;
    std::string got;                  // in the expected answer's notation
    std::vector<std::string> faults;  // the guard's, and the rule flagging a mended sentence again
    bool right = false;
};

struct MatrixSummary {
    std::size_t cells = 0, right = 0, wrong = 0, left = 0, judged = 0;
};

// Runs every cell through the host (rule: the rule's name as answers give it; defaultOptions for cells without
// their own), judges every mended sentence with the guard. Requests run on `workers` processes at a time.
std::vector<CellResult> runMatrix(const testing::InstalledHost& host, tools::EngineChain& chain, const Matrix& matrix,
                                  const std::string& rule, const std::string& defaultOptions, unsigned workers = 2,
                                  Answers answers = Answers::Exact);

MatrixSummary summarise(const std::vector<CellResult>& results);

// A failing cell as the test prints it: row, form, neighbour, sentence, expected, got, faults.
std::string describe(const CellResult& result);

// The standard side of a conjugable row checked by the project's conjugator: for each form of a paradigm slot
// (named plain, past, te, negative or neg, negative-past or negpast, polite, polite-past or politepast,
// polite-negative or politeneg, conditional or cond, volitional or vol, imperative or imp, tara; a name may go on
// after "-" or "_" with a spelling, "past-kana", and after "." with anything, "past.書いてた"), the plain form of the
// same row and spelling whose surface begins most like the form's is put after the form's prefix, its last
// conjugating word conjugated into the slot, and the result compared with the form's own standard. Answers one
// line per disagreement; `checked` counts the forms compared.
std::vector<std::string> paradigmFaults(tools::EngineChain& chain, const Matrix& matrix, std::size_t& checked);

// The conjugator's form of `text` (a sentence part ending in a conjugating word in its plain form) for a
// paradigm slot name; empty when the slot is unknown or the last word does not conjugate. Several answers where
// the language has several (the te-form of ない: なくて and ないで).
std::vector<std::u16string> conjugate(tools::EngineChain& chain, const std::u16string& text, const std::string& slot);

// The paradigm slot a form's name stands for ("negative-past-kana" → "negative-past", "vol.待ってよう" →
// "volitional"), and the rest of the name before any "." ("kana"); empty when it names none.
std::string paradigmSlot(const std::string& form, std::string* rest = nullptr);

// The whole matrix as a test: installs the host, loads and runs the matrix in `folder`, prints every failing cell
// and the summary line "matrix TABLE: cells N, right R, wrong W, left L (judged J); paradigm forms P, disagreeing
// D" to the test log, and fails on every wrong cell and every paradigm form that disagrees with the conjugator.
// Needs FERROLINT_VANTREL and FERROLINT_LIBRARY_DIR (ferrolint_rule_matrix_tests defines them).
void expectMatrixRight(const std::string& folder, const std::string& rule, const std::string& defaultOptions,
                       Answers answers = Answers::Exact);

// The same for a matrix made in the test (cells generated from the lexicon or a table; `table` names it in the
// summary line).
void expectCellsRight(const Matrix& matrix, const std::string& rule, const std::string& defaultOptions,
                      Answers answers = Answers::Exact);

}  // namespace ferro::matrix
