/*
 * Puts a value type in front of a regular expression engine that lives in a library of its own.
 * The first non-empty construction of a Regex loads that library through engine(), and its compile
 * function returns the object that later calls are forwarded to. When loading fails, a Regex still
 * exists but is invalid and carries the reason. Matching calls on an invalid Regex return noMatch
 * and touch neither the match nor errorText, so callers that must tell the cases apart check
 * valid() first.
 */
#include "platform/regex.h"

#include "platform/library.h"
#include "platform/regex_impl.h"
#include "platform/system.h"

namespace ferro::platform {

namespace {

const std::string kEmptyText;
const std::u16string kEmptyPattern;

// Either compile is set or error says why it is not.
struct Engine {
  Library library;
  RegexCompile compile = nullptr;
  std::string error;
};

// Loaded once, from the folder of the platform library, and kept for the life of the process (compiled
// patterns may outlive every other owner).
const Engine& engine() {
  // Initialising a function's static runs once even when threads race for it. The Engine is never
  // deleted, so its Library never closes and the compiled code stays mapped. A failure is kept as
  // well: it is not tried again in this process.
  static const Engine* const loaded = [] {
    auto* e = new Engine();
    std::string why;
    const std::filesystem::path folder = moduleDirectory(&kEmptyText);
    e->library = Library::load({folder}, {kRegexLibraryName}, &why);
    if (e->library) e->compile = e->library.function<RegexCompile>(kRegexCompileSymbol, &why);
    // Covers both failures, a library that did not load and a missing symbol; `why` holds the
    // message of whichever occurred.
    if (e->compile == nullptr) {
      e->error = std::string("regular expressions unavailable: ") + kRegexLibraryName +
                 (why.empty() ? std::string() : ": " + why);
    }
    return e;
  }();
  return *loaded;
}

}  // namespace

// The result points into `text`, which must be the text that was searched and must outlive it.
std::u16string_view RegexMatch::str(std::u16string_view text, std::size_t i) const {
  if (i >= groups.size() || !groups[i].matched) return {};
  const RegexGroup& g = groups[i];
  // substr() throws for a start past the end but shortens a length that reaches too far: in 5
  // units, position 3 with length 4 gives the last 2.
  if (g.position > text.size()) return {};
  return text.substr(g.position, g.length);
}

// Holds no pattern: not valid, with empty error and pattern texts.
Regex::Regex() = default;

Regex::Regex(std::u16string_view pattern, RegexOptions options) {
  const Engine& e = engine();
  if (e.compile == nullptr) {  // invalid, with the loader's message
    auto unavailable = std::make_shared<Impl>();
    // Kept so that pattern() answers even though nothing was compiled.
    unavailable->pattern.assign(pattern);
    unavailable->error = e.error;
    impl_ = std::move(unavailable);
    return;
  }
  // Takes ownership of the object the engine returns; copies of this Regex then share it.
  impl_.reset(e.compile(pattern.data(), pattern.size(), static_cast<std::uint32_t>(options)));
}

Regex::~Regex() = default;
Regex::Regex(const Regex&) = default;
Regex& Regex::operator=(const Regex&) = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::valid() const { return impl_ && impl_->valid; }
// Returns a reference, so the case without an Impl needs a string that outlives the call.
const std::string& Regex::error() const { return impl_ ? impl_->error : kEmptyText; }
const std::u16string& Regex::pattern() const { return impl_ ? impl_->pattern : kEmptyPattern; }
std::size_t Regex::groupCount() const { return valid() ? impl_->groupCount() : 0; }

RegexStatus Regex::search(std::u16string_view text, RegexMatch& match, std::size_t start,
                          std::string* errorText) const {
  return valid() ? impl_->search(text, match, start, errorText) : RegexStatus::noMatch;
}

RegexStatus Regex::matchAt(std::u16string_view text, RegexMatch& match, std::size_t start,
                           std::string* errorText) const {
  return valid() ? impl_->matchAt(text, match, start, errorText) : RegexStatus::noMatch;
}

RegexStatus Regex::matchNonEmptyAt(std::u16string_view text, RegexMatch& match, std::size_t start,
                                   std::string* errorText) const {
  return valid() ? impl_->matchNonEmptyAt(text, match, start, errorText) : RegexStatus::noMatch;
}

RegexStatus Regex::matchWhole(std::u16string_view text, RegexMatch& match, std::string* errorText) const {
  return valid() ? impl_->matchWhole(text, match, errorText) : RegexStatus::noMatch;
}

RegexStatus Regex::forEach(std::u16string_view text, const std::function<bool(const RegexMatch&)>& onMatch,
                           std::string* errorText) const {
  return valid() ? impl_->forEach(text, onMatch, errorText) : RegexStatus::noMatch;
}

RegexStatus Regex::forEachNonEmpty(
    std::u16string_view text, const std::vector<std::u16string>& formats,
    const std::function<bool(const RegexMatch&, const std::vector<std::u16string>&)>& onMatch,
    std::string* errorText) const {
  return valid() ? impl_->forEachNonEmpty(text, formats, onMatch, errorText) : RegexStatus::noMatch;
}

RegexStatus Regex::findAll(std::u16string_view text, std::vector<RegexMatch>& matches, std::string* errorText) const {
  // Cleared first, so an invalid Regex leaves no matches from an earlier call.
  matches.clear();
  return forEach(
      text,
      [&](const RegexMatch& m) {
        matches.push_back(m);
        return true;
      },
      errorText);
}

}  // namespace ferro::platform
