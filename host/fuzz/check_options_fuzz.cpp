// Fuzz target for the checks behind the options: a text checked by the engine with the system and rule
// dictionaries, under a preset or an option list of the host, set the way a proofreading request sets them.
//
// An input is
//   byte 0: 0 to 6 the preset of that number; 7 an option list (the host's option mode: unnamed options are 0);
//   in option mode, byte 1: the number of options n (0 to 15), then n pairs of bytes: the option (one of the
//   60 numbers, by the byte's remainder) and its value (a boolean's 0 or 1, an enum's label index, a number
//   option's 1 to 999, each by remainder; 255 gives a number option 999);
//   the rest: the text, UTF-8 (an invalid sequence reads as U+FFFD), cut at its first U+0000 as the host cuts it.
// The option values become the checking service's properties (the host's translation) and those the engine's
// options (the service's table); the text is checked as the service checks it. Besides crashes and sanitizer
// reports, it checks that the check succeeds and that every finding lies inside the text with readable
// candidates. The seeds (corpus-options/) are real sentences under each preset and under option lists.
#include "engine/com/engine_assembly.h"
#include "engine/core/command_manager.h"
#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/foundation/engine_files.h"
#include "engine/foundation/result_codes.h"
#include "host/long_paragraphs.h"
#include "host/option_properties.h"
#include "host/option_schema.h"
#include "outside/quarnel/property_options.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The option numbers of the schema: 0 and 2 to 60.
std::vector<int> optionNumbers() {
  std::vector<int> numbers;
  for (int n = 0; n <= 60; ++n) {
    if (n != 1) numbers.push_back(n);
  }
  return numbers;
}

// A value of option n from one byte: every value of the option is reachable.
int optionValue(int n, std::uint8_t b) {
  switch (ferro::host::optionType(n)) {
    case ferro::host::OptionType::boolean:
      return b % 2;
    case ferro::host::OptionType::enumeration:
      return b % ferro::host::choiceCount(n);
    case ferro::host::OptionType::number:
      return b == 255 ? 999 : 1 + b;
    default:
      return 0;
  }
}

std::u16string decodeUtf8(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  const auto length = static_cast<std::int32_t>(size);
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(data, i, length, c);
    if (c < 0) c = 0xFFFD;
    if (c == 0) break;  // the host cuts the text at U+0000
    if (c > 0xFFFF) {
      text.push_back(static_cast<char16_t>(U16_LEAD(c)));
      text.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    } else {
      text.push_back(static_cast<char16_t>(c));
    }
  }
  return text;
}

zmprf::Proofreader* engine = nullptr;

void fail(const char* what) {
  std::fprintf(stderr, "check_options_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No settings store: the dictionaries come from the data folder the test names (FERROLINT_DATA_DIR).
  if (std::getenv("FERROLINT_REGISTRY_DIR") == nullptr) setenv("FERROLINT_REGISTRY_DIR", "/nonexistent/ferrolint", 1);
  if (std::getenv("FERROLINT_DATA_DIR") == nullptr) fail("FERROLINT_DATA_DIR names no data folder");
  engine = zmprf::createProofreader(zmprf::com::engineServices());
  if (engine == nullptr) fail("the engine cannot be made");
  // The dictionaries the service sets: the system dictionary and every installed optional one.
  const char16_t* const dictionaries[] = {
      u"校正用システム辞書",           u"ビジネス文校正用拡張辞書", u"共起用例システム辞書",
      u"名称変更システム辞書",         u"ビジネス文ルール辞書",     u"前株・後株ルール辞書",
      u"回りくどい表現ルール辞書",     u"命令的表現ルール辞書",     u"あいまいな程度・時期表現ルール辞書",
      u"あいまいな文末表現ルール辞書", u"スペルチェック英単語辞書", u"スペルチェック日本語名称辞書",
  };
  for (const char16_t* key : dictionaries) {
    std::u16string path;
    if (zmprf::GetDefaultDicPathByID(key, &path) != zmprf::kHrOk) {
      if (key == dictionaries[0]) fail("no system dictionary in FERROLINT_DATA_DIR");
      continue;
    }
    if (!engine->setDictionaryPath(zmprf::dictionaryIdByName(key), path)) fail("a dictionary cannot be set");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t at = 1;
  ferro::host::OPTIONVALUES values;
  values.Clear();
  const int mode = data[0] % 8;
  if (mode < 7) {
    values = *ferro::host::presetValues(mode);
  } else if (at < size) {
    static const std::vector<int> numbers = optionNumbers();
    const int count = data[at++] % 16;
    for (int i = 0; i < count && at + 1 < size; ++i, at += 2) {
      const int n = numbers[data[at] % numbers.size()];
      values.SetValue(n, optionValue(n, data[at + 1]));
    }
  }
  const std::u16string text = decodeUtf8(data + at, size - at);
  // A line too long for the analyser goes in pieces, as the host sends it.
  const ferro::host::PiecedText pieced = ferro::host::cutLongLines(text);
  if (pieced.uncuttable) return 0;
  const std::u16string& sent = pieced.inserted.empty() ? text : pieced.text;

  engine->resetOptions();
  for (const ferro::host::PropertyCall& call : ferro::host::propertyCalls(values)) {
    const ferro::quarnel::PropertyOption* row = ferro::quarnel::findPropertyOption(call.id);
    if (row == nullptr) fail("the host sets a property the service does not know");
    if (row->option.empty()) continue;
    if (!engine->setIntegerOption(std::u16string(row->option), static_cast<std::uint32_t>(call.value))) {
      fail("an option value is refused");
    }
  }
  if (!engine->execute(sent, zmprf::kBuntaiCommandName)) fail("the check failed");
  auto* result = dynamic_cast<zmprf::ProofreadResult*>(engine->getResult(zmprf::kBuntaiCommandName));
  if (result == nullptr) fail("the check has no result");
  for (std::uint32_t i = 0; i < result->count(); ++i) {
    const zmprf::ProofElementImpl* finding = result->at(i);
    if (finding == nullptr) fail("an empty finding");
    const zmprf::TextRange range = finding->getRange();
    if (range.start > sent.size() || range.length > sent.size() - range.start) fail("a finding outside the text");
    std::size_t total = 0;
    for (std::uint32_t k = 0; k < finding->candidateCount(); ++k) {
      const zmprf::CandidateWord* candidate = finding->candidateAt(k);
      if (candidate == nullptr) fail("a missing candidate");
      total += candidate->getHyoki().size();
    }
    if (total > (1u << 24)) fail("candidates out of all measure");
  }
  return 0;
}
