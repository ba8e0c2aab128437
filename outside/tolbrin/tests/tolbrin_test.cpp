// The postal-code address library: its dictionary format (compile, open, damaged images), the lookups, and
// the exported functions over the dictionary the build compiled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "outside/tolbrin/address_dictionary.h"
#include "outside/tolbrin/tolbrin.h"
#include "platform/codec.h"
#include "platform/file_seal.h"

namespace {

using tolbrin::AddressDictionary;
using tolbrin::AddressStatus;
using tolbrin::Municipality;

// The image with its seal made to fit again, so that the checks behind the seal are reached.
std::string resealed(std::string image) {
    // Call this after the change under test; sealing first would leave the seal broken and yield
    // damaged instead of the status wanted.
    ferro::platform::sealImage(image, ferro::platform::kSealAtEnd);
    return image;
}

// Forty-seven distinct names, the number compile insists on. The fillers all begin with 県, which
// no address in these tests does, so they cannot match by accident. Index is code minus one: 東京都
// at 12 has code 13.
std::vector<std::u16string> prefectures() {
    std::vector<std::u16string> names(47, u"県");
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = u"県" + std::u16string(1, static_cast<char16_t>(u'あ' + i));
    names[0] = u"北海道";
    names[12] = u"東京都";
    names[13] = u"神奈川県";
    names[33] = u"広島県";
    return names;
}

// The entries cover the cases the lookups must tell apart: one name in two prefectures (府中市), a
// name that begins another (横浜市 and 横浜市中区), and a town with a district.
std::string sampleImage() {
    const std::vector<Municipality> municipalities = {
        {13, u"", u"新宿区", 2}, {13, u"", u"府中市", 0},     {34, u"", u"府中市", 0},
        {14, u"", u"横浜市", 1}, {14, u"", u"横浜市中区", 1}, {1, u"虻田郡", u"洞爺湖町", 0},
    };
    std::string image;
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(AddressDictionary::compile(prefectures(), municipalities, image), AddressStatus::ok);
    return image;
}

// Reads up to the terminating zero, so the library must have terminated the text it filled in.
std::u16string u16(const uint16_t* units) {
    std::u16string out;
    for (std::size_t i = 0; units[i] != 0; ++i) out.push_back(static_cast<char16_t>(units[i]));
    return out;
}

// Borrows the string's buffer: the pointer is good only while the string lives. A temporary passed
// directly inside a call lasts until that full expression ends.
const uint16_t* units(const std::u16string& text) { return reinterpret_cast<const uint16_t*>(text.c_str()); }

TEST(AddressDictionary, LongestMatchAndLookup) {
    AddressDictionary dictionary;
    ASSERT_EQ(dictionary.open(sampleImage()), AddressStatus::ok);
    struct Case {
        const char16_t* text;
        uint32_t prefecture;
        const char16_t* written;  // null: no match
    };
    // 横浜市役所 falls back to the 3 units of 横浜市, since the ward's name does not fit. 中区 alone finds
    // nothing because the ward is stored under its full name 横浜市中区.
    const Case cases[] = {
        {u"横浜市中区山下町", 0, u"横浜市中区"},
        {u"横浜市役所", 0, u"横浜市"},
        {u"虻田郡洞爺湖町", 0, u"虻田郡洞爺湖町"},
        {u"洞爺湖町", 0, u"洞爺湖町"},
        {u"新宿区西新宿", 14, nullptr},  // not in 神奈川県
        {u"中区", 0, nullptr},
    };
    for (const Case& c : cases) {
        tolbrin::AddressMatch match;
        const bool found = dictionary.municipalityAt(c.text, c.prefecture, match);
        EXPECT_EQ(found, c.written != nullptr) << ferro::platform::toUtf8(c.text);
        if (found && c.written != nullptr) {
            EXPECT_EQ(match.written(), c.written);
        }
    }
    EXPECT_EQ(dictionary.lookup(u"府中市").size(), 2u);
    EXPECT_EQ(dictionary.lookup(u"東京都府中市").size(), 1u);
    EXPECT_EQ(dictionary.lookup(u"東京都").size(), 0u);  // a prefecture alone is no address
    // Unlike municipalityAt, lookup demands the whole text, so the trailing 西新宿 rules the match
    // out.
    EXPECT_EQ(dictionary.lookup(u"新宿区西新宿").size(), 0u);
    std::size_t length = 0;
    EXPECT_EQ(dictionary.prefectureAt(u"東京都新宿区", length), 13u);
    EXPECT_EQ(length, 3u);
}

TEST(AddressDictionary, CompileAndOpenRefuseBadData) {
    std::string image;
    EXPECT_EQ(AddressDictionary::compile(std::vector<std::u16string>(46, u"県"), {}, image), AddressStatus::badEntry);
    // In turn: codes just below and just above 1 to 47, an empty name, and a flag bit outside the
    // known mask 7.
    for (const Municipality& bad : {Municipality{0, u"", u"市", 0}, Municipality{48, u"", u"市", 0},
                                    Municipality{1, u"", u"", 0}, Municipality{1, u"", u"市", 8}}) {
        EXPECT_EQ(AddressDictionary::compile(prefectures(), {bad}, image), AddressStatus::badEntry);
    }
    EXPECT_EQ(AddressDictionary::compile(prefectures(), {{1, u"", u"市", 0}, {1, u"", u"市", 0}}, image),
              AddressStatus::badEntry);

    const std::string good = sampleImage();
    AddressDictionary dictionary;
    // The exact status depends on the cut: below 24 bytes it is truncated, beyond that the seal
    // fails first. Hence the test asks only that it is not ok and that nothing stays loaded.
    for (std::size_t size = 0; size < good.size(); size += 3) {
        EXPECT_NE(dictionary.open(std::string_view(good).substr(0, size)), AddressStatus::ok) << size;
        EXPECT_TRUE(dictionary.empty());
    }
    // A flipped bit anywhere after the magic and the version, the seal included, breaks the seal.
    for (std::size_t at = 12; at < good.size(); at += 7) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        EXPECT_EQ(dictionary.open(flipped), AddressStatus::damaged) << at;
    }
    // The new seal goes into the added 8 bytes, so it holds, and the old seal now counts as
    // content. The image is then 8 bytes longer than its header says.
    EXPECT_EQ(dictionary.open(resealed(good + std::string(8, '\0'))), AddressStatus::truncated);
    std::string magic = good;
    // Magic and version are refused ahead of the seal, so these two images need no new seal.
    magic[1] = 'X';
    EXPECT_EQ(dictionary.open(magic), AddressStatus::badMagic);
    std::string version = good;
    version[8] = 9;
    EXPECT_EQ(dictionary.open(version), AddressStatus::badVersion);
    // A municipality's fields: prefecture code, name offset, name length, flags.
    const std::size_t firstMunicipality = 24 + 47 * 8;
    for (std::size_t field : {0u, 12u, 16u, 20u}) {
        std::string damaged = good;
        // Setting the third byte of a little-endian field to 0x10 adds 1,048,576 to these small
        // values: code 13 becomes 1,048,589. That takes each field past its limit, be it the code
        // range, the pool, the name length or the known flags.
        damaged[firstMunicipality + field + 2] = '\x10';
        EXPECT_EQ(dictionary.open(resealed(damaged)), AddressStatus::badEntry) << field;
    }
}

// The exported functions over the dictionary the build compiled from data/prefectures.tsv and
// data/municipalities.tsv.
class TolbrinLibrary : public testing::Test {
protected:
    // The open dictionary is state of the library, not of a handle, so each test opens it and
    // closes it again. A failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_EQ(OpenDic(), 0); }
    void TearDown() override { CloseDic(); }
};

TEST_F(TolbrinLibrary, BuiltDictionaryHoldsEverySourceRow) {
    const char* source = std::getenv("FERROLINT_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream tsv(std::filesystem::path(source) / "data" / "municipalities.tsv");
    std::size_t rows = 0, wards = 0;
    std::string line;
    bool header = false;
    while (std::getline(tsv, line)) {
        if (line.empty() || line[0] == '#') continue;
        // The first line that is neither empty nor a comment holds the column titles and is not
        // counted.
        if (!header) {
            header = true;
            continue;
        }
        ++rows;
        // A designated city's ward has 市 after the second tab, a field ending in 区 and a field
        // that is exactly 1. The special wards, such as 新宿区, have no 市 there and so stay in the
        // total compared below.
        if (line.find("市", line.find('\t', line.find('\t') + 1)) != std::string::npos &&
            line.find("区\t") != std::string::npos && line.find("\t1\t") != std::string::npos) {
            ++wards;
        }
    }
    const char* dataDir = std::getenv("FERROLINT_DATA_DIR");
    // Without the variable the path is relative to the working directory. A file that cannot be
    // read gives an empty image, which open refuses as truncated.
    std::ifstream dic(std::filesystem::path(dataDir != nullptr ? dataDir : "share/ferrolint") / "TOLBRIN.ADR",
                      std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(dic)), std::istreambuf_iterator<char>());
    AddressDictionary dictionary;
    ASSERT_EQ(dictionary.open(image), AddressStatus::ok);
    EXPECT_EQ(dictionary.municipalities().size(), rows);
    // 1,718 cities, towns and villages and the 23 special wards, and the wards of the 20 designated cities.
    EXPECT_EQ(rows - wards, 1741u);
    EXPECT_EQ(dictionary.prefecture(13), u"東京都");
    EXPECT_EQ(dictionary.prefecture(47), u"沖縄県");
}

TEST_F(TolbrinLibrary, ExtractsSearchesAndEnumerates) {
    EXPECT_EQ(IsOpenDic(), 1);
    _ZIPSEARCH_ADDRESS_INFO_def_ record;
    const std::u16string withPrefecture = u"東京都新宿区西新宿";
    // The result is the number of units matched: 3 for 東京都 and 3 for 新宿区, with 西新宿 left over.
    EXPECT_EQ(ExtractAddressLongestMatch(units(withPrefecture), &record), 6);
    EXPECT_EQ(record.level, 1);
    EXPECT_EQ(u16(record.prefecture), u"東京都");
    EXPECT_EQ(u16(record.part1), u"新宿区");
    EXPECT_EQ(record.flags, tolbrin::kFlagCapital);

    const std::u16string ward = u"横浜市中区山下町";
    // The text names no prefecture, so the 5 units are the ward's alone and the record's
    // prefecture comes from the dictionary.
    EXPECT_EQ(ExtractAddressLongestMatch(units(ward), &record), 5);
    EXPECT_EQ(record.level, 2);
    EXPECT_EQ(u16(record.prefecture), u"神奈川県");
    EXPECT_EQ(record.flags, tolbrin::kFlagDesignatedCity);

    const std::u16string shared = u"静岡市";
    EXPECT_EQ(ExtractAddressLongestMatch(units(shared), &record), 3);
    EXPECT_EQ(record.flags, tolbrin::kFlagDesignatedCity | tolbrin::kFlagCapital | tolbrin::kFlagSharesName);

    const std::u16string none = u"ミャンマー";
    EXPECT_EQ(ExtractAddressLongestMatch(units(none), &record), 0);

    const std::u16string fuchu = u"府中市";
    ASSERT_NE(SearchAddress(units(fuchu)), 0);
    std::vector<std::u16string> seen;
    // The vector's address travels through the callback's first long, which works only where long
    // is as wide as a pointer. The lambda captures nothing, as it must to convert to a plain
    // function pointer.
    auto collect = [](_ZIPSEARCH_ADDRESS_INFO_def_* r, long out, long) {
        reinterpret_cast<std::vector<std::u16string>*>(out)->push_back(u16(r->prefecture) + u16(r->part1));
        return 1;
    };
    EXPECT_EQ(EnumSearchAddress(collect, reinterpret_cast<long>(&seen), 0), 2);
    // The order is that of the dictionary: code 13 comes before 34.
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"東京都府中市", u"広島県府中市"}));
    EXPECT_EQ(SearchAddress(units(u"東京都")), 0);

    uint16_t prefecture[10];
    EXPECT_EQ(GetPrefFromAdr(units(u"洞爺湖町"), prefecture), 1);
    EXPECT_EQ(u16(prefecture), u"北海道");
    EXPECT_EQ(GetCityType(units(u"大阪市")),
              static_cast<long>(tolbrin::kFlagDesignatedCity | tolbrin::kFlagCapital | tolbrin::kFlagSharesName));
    // Without 市 the name is incomplete. The answer -1 stays distinct from 0, which is a
    // municipality without flags.
    EXPECT_EQ(GetCityType(units(u"大阪")), -1);
}

// A text longer than the search limit is read only up to it, never past it.
TEST_F(TolbrinLibrary, LongTextsAreReadUpToTheLimit) {
    std::u16string text = u"新宿区" + std::u16string(5000, u'あ');
    _ZIPSEARCH_ADDRESS_INFO_def_ record;
    EXPECT_EQ(ExtractAddressLongestMatch(units(text), &record), 3);
    // No zero occurs within the first kMaxSearchText units, so the limit has to end the reading,
    // not a terminator.
    std::u16string unterminated(tolbrin::kMaxSearchText + 20, u'あ');
    EXPECT_EQ(SearchAddress(units(unterminated)), 0);
}

// Uses no fixture, so nothing opens the dictionary; closing first makes the result independent of
// the tests that ran before.
TEST(TolbrinClosed, NothingIsFoundWithoutTheDictionary) {
    CloseDic();
    EXPECT_EQ(IsOpenDic(), 0);
    _ZIPSEARCH_ADDRESS_INFO_def_ record;
    EXPECT_EQ(ExtractAddressLongestMatch(units(u"新宿区"), &record), 0);
    EXPECT_EQ(SearchAddress(units(u"新宿区")), 0);
    EXPECT_EQ(GetCityType(units(u"新宿区")), -1);
}

}  // namespace
