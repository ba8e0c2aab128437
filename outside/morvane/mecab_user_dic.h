// User words that conjugate reach MeCab through a MeCab user dictionary of their own: each verb or adjective
// of an appended user-type dictionary gets the forms of a model word of its conjugation type (走る for ラ行五段,
// 食べる for 一段 …) with the model's context ids and costs, so that MeCab segments ググらない as ググら|ない and the
// converter splits the form into the stored stem and its ending like any IPADIC verb. The dictionary is compiled
// with libmecab's own compiler and cached under the user's private temporary folder by a SHA-256 of its
// content, so that it is made once per set of words and anew after an edit.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "outside/morvane/records.h"

namespace morvane {

class DicFile;
class MecabModel;

// Whether words of the code conjugate through a MeCab user dictionary (verbs and adjectives of the user
// dictionary's part-of-speech names).
bool conjugatingUserCode(int code);

// The stored form of a word that conjugates: the stem without its dictionary-form ending (ググる ググル →
// ググ ググ, ラ行五段; 愛する → 愛, サ変; 高い → 高, 形容詞); a one-step verb whose stem ends in the e column
// takes the lower one-step code (149). Readings are turned into katakana. Words of other codes keep their text.
void storedForm(int& code, std::u16string& hyoki, std::u16string& yomi);

// The CSV lines (UTF-8, MeCab's dictionary source format) of one stored word; empty when the code has no
// model or the text cannot go into MeCab's fields. ipadic is the IPADIC folder whose ids the lines use.
std::string mecabUserEntries(const std::string& ipadic, const WordRecord& word);

// The compiled MeCab user dictionary for the conjugating words of the user-type dictionaries: its path, or an
// empty string when there is no such word or it cannot be made (the words then stay unknown to MeCab). A file
// is put in place and reused only when MeCab loads it; a cached one that does not load is compiled again. The
// loaded model goes to `model` when given, so that the caller does not load it a second time.
std::string mecabUserDictionary(const std::string& ipadic, const std::vector<std::shared_ptr<const DicFile>>& dics,
                                std::shared_ptr<MecabModel>* model = nullptr);

}  // namespace morvane
