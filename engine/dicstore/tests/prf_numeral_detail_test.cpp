/*
 * Pins down the byte layout of the numeral record and how the record behaves inside the add-info
 * container. A small filled record is turned into bytes with payloadOf and back again with
 * readPayload or through the container. The checks cover the exact bytes, payloads that stop too
 * early, and copying through the base class.
 */
#include <gtest/gtest.h>

#include "engine/dicstore/prf_add_info.h"
#include "engine/dicstore/prf_numeral_detail.h"
#include "prf_test_util.h"

namespace zmprf {
namespace {

using namespace testing_prf;

AddInfoNumeralDetail year2019() {
    NumeralAttributes a;
    a.hasHalfwidthDigit = 1;
    a.notationKind = 2;
    AddInfoNumeralDetail record;
    record.set(u"2019", a);
    return record;
}

TEST(AddInfoNumeralDetail, PayloadIsTheTextThenSixteenBytes) {
    // The text takes 9 bytes here, one for the count of 4 and two for each UTF-16 unit, and 14
    // bytes of attributes follow, 23 in total.
    EXPECT_EQ(payloadOf(year2019()), (Bytes{0x04, '2',  0,    '0',  0,    '1',  0, '9', 0,  // text
                                            0x10, 0x00,                                     // flags
                                            0x00, 0x00, 0x02, 0x00,                         // style, notation kind
                                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00,             // unit, separator, point
                                            0x00, 0x00}));                                  // codes
    // Bit 0 is isKanjiForm and bit 1 hasDaijiForm; every stored field comes back.
    NumeralAttributes a;
    a.isKanjiForm = 1;
    a.leadingZero = 1;
    a.hasSeparator = 1;
    a.styleMask = 0x10005;  // cut to 16 bits
    a.notationKind = 6;
    a.unitAfterDigits = u'万';
    a.separatorChar = u'、';
    a.decimalChar = u'・';
    a.separatorCode = 0x22;
    a.decimalCode = 0x33;
    AddInfoNumeralDetail record;
    record.set(u"1.5", a);
    const Bytes payload = payloadOf(record);
    // The text "1.5" takes 1 + 3 * 2 = 7 bytes, so the flags start at index 7, low byte first.
    EXPECT_EQ(payload[7], 0x01);
    EXPECT_EQ(payload[8], 0x05);  // bits 0, 8, 10
    AddInfoNumeralDetail back;
    ASSERT_TRUE(readPayload(back, payload));
    // The record stores 16 bits of the mask, so 0x10005 comes back as 5 and the expected value has
    // to be cut the same way before comparing.
    a.styleMask = 5;
    EXPECT_EQ(back.getAttributes(), a);
    EXPECT_EQ(back.getText(), u"1.5");
}

TEST(AddInfoNumeralDetail, APayloadCutAnywhereAfterTheTextReadsAsAnEmptyRecord) {
    const Bytes full = payloadOf(year2019());
    // Bytes 0 to 8 are the text, so the cuts run from 9, with no attribute byte left, to 22, one
    // byte short. The record is filled beforehand to show that a failed read clears it.
    for (size_t cut = 9; cut < full.size(); ++cut) {
        AddInfoNumeralDetail record = year2019();
        EXPECT_FALSE(readPayload(record, Bytes(full.begin(), full.begin() + cut))) << cut;
        EXPECT_EQ(record.getText(), u"") << cut;
        EXPECT_EQ(record.getAttributes(), NumeralAttributes()) << cut;
    }
}

TEST(AddInfoNumeralDetail, TheContainerDecodesItsElementAndAssignKeepsOtherKindsOut) {
    ByteArchive element;
    year2019().writeElement(element);
    EXPECT_EQ(element.bytes()[0], 24);  // payload: text 9 bytes and 14 more, + 1
    EXPECT_EQ(element.bytes()[1], 255);
    ByteArchive in(element.bytes());
    PrfAddInfoContainer container;
    ASSERT_TRUE(container.read(in));
    AddInfoNumeralDetail record;
    ASSERT_TRUE(container.getAddInfo(record, 0));
    EXPECT_EQ(record.getText(), u"2019");

    AddInfoDouonYoureiNo other;
    // Assigning a record of a different kind leaves the target as it was.
    record.assign(other);
    EXPECT_EQ(record.getText(), u"2019");
    std::unique_ptr<PrfAddInfoBase> copy(record.clone());
    AddInfoNumeralDetail assigned;
    assigned.assign(*copy);
    EXPECT_EQ(assigned.getText(), u"2019");
    EXPECT_EQ(assigned.getKind(), 255u);
}

}  // namespace
}  // namespace zmprf
