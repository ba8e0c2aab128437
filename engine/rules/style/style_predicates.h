// Morpheme tests of the style conversion rows: each names one question about the morphemes around the end
// word of a phrase (codes, classification bits, word ids, a few fixed texts).
#pragma once

#include <cstdint>

#include "engine/text/morpheme.h"
#include "engine/text/morpheme_cursor.h"

namespace zmprf::style {

// Whether classification `field` of m shares a bit with mask.
inline bool has(const Morpheme& m, std::uint16_t field, std::uint16_t mask) { return m.testClass(field, mask); }

bool hasBase1004(const Morpheme& m);
bool isCode399Group(const Morpheme& m);  // past た: 399-406, 598, 599
bool isCode383Group(const Morpheme& m);  // だろ … : 383-388
bool isCode407Group(const Morpheme& m);  // negative ぬ/ん: 407-412, 467
bool isCode413Group(const Morpheme& m);  // volitional う: 413, 414
bool isCode413to416(const Morpheme& m);
bool isCode417Group(const Morpheme& m);     // まい: 417, 418
bool isCode348Group(const Morpheme& m);     // ない: 348-353, 239
bool isCode389Group(const Morpheme& m);     // ます: 389-395
bool isCode591Group(const Morpheme& m);     // て/で and relatives: 591, 594, 595, 597, 600, 601
bool isTeOrTari(const Morpheme& m);         // those and たり/だり (598, 599), which join the same form
bool isCode95Group(const Morpheme& m);      // honorific prefixes 95, 96
bool isCode758(const Morpheme& m);          // ござ
bool isHinCodeIn591Set(const Morpheme& m);  // 591, 594, 595, 597
bool isDearu(const Morpheme& m);
bool isKanaQuestion(const Morpheme& m);
bool isNaParticle(const Morpheme& m);
bool isNaFinal(const Morpheme& m);
bool isNanoka(const Morpheme& m);
bool isNonFinalParticle(const Morpheme& m);
bool isNoParticle(const Morpheme& m);
bool isNegativeWord(const Morpheme& m);
bool isNAux(const Morpheme& m);
bool isConjType2000(const Morpheme& m);
bool testJoinAttributes(const Morpheme& m);
bool isConjTypeOther(const Morpheme& m);
bool isPlainAdjectiveStem(const Morpheme& m);
bool isPlainAdjVerb(const Morpheme& m);
bool isSuru(const Morpheme& m);
bool hasWordId4380(const Morpheme& m);
bool hasWordId1107(const Morpheme& m);
bool isSumimasen(const Morpheme& m);
bool isParticle8000(const Morpheme& m);
bool isKure(const Morpheme& m);
bool isConj440(const Morpheme& m);
bool isBase4000Id1301(const Morpheme& m);
bool isBase2000Id1301(const Morpheme& m);
bool isBase2000Id1302(const Morpheme& m);
bool isBase8000And4000Conj440(const Morpheme& m);
bool hasTaigen40(const Morpheme& m);
bool hasBase8000(const Morpheme& m);
// A noun (base 0x8000) or a na-adjective stem (base 0x4000, copula type): the words です follows before a question
// (本ですか, 静かですか).
bool isNounOrNaStem(const Morpheme& m);
bool hasBase200(const Morpheme& m);
bool isAruStem(const Morpheme& m);
bool isSouWord(const Morpheme& m);
bool isNe(const Morpheme& m);
// A final particle that asks, after which the plain style has no copula: the question particles and かしら, かい
// (会場か, 静かかしら, そうかい; never 会場だか).
bool isAskingParticle(const Morpheme& m);
// The particle ん (な + ん → なんです).
bool isParticleN(const Morpheme& m);
bool isPresent(const MorphemeCursor& c);
bool isAbsent(const MorphemeCursor& c);

}  // namespace zmprf::style
