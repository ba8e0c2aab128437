// The address search engine "7桁郵便番号簿地名辞書エンジン": finds an address at a point of the text through the
// postal-code address library (libtolbrin.so, loaded at run time by file name), scores every registered
// address the library enumerates for it and keeps the best as correction texts. Without the library (or
// with one that lacks a required function) the engine reports itself unavailable and searches nothing. The
// engine has no dictionary keys: the library finds its own data.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/name_search.h"
#include "engine/dicengine/dictionary_engine_impl.h"
#include "platform/library.h"

struct _ZIPSEARCH_ADDRESS_INFO_def_;

namespace zmprf {

// The file name under which the engine loads the address library.
inline constexpr char kAddressLibraryFileName[] = "libtolbrin.so";

// The prefecture of a code: 1 to 47 in the order of the prefecture codes, "" for 0 and for any other value.
const std::u16string& prefectureName(int32_t code);

// The scoring of one enumerated address against the result (prefecture s0, parts s1 to s3, whether the
// correction keeps the prefecture name).
void addAddressCandidate(AddressSearchResult& result, const std::u16string& s0, const std::u16string& s1,
                         const std::u16string& s2, std::u16string s3, bool withPrefecture);
// The score of a list of address parts against an address as the library spells it.
int32_t scoreAddressParts(const std::u16string* parts, std::size_t count, const std::u16string& found);

class AddressSearchEngine : public AddressSearch, public DictionaryEngineImpl {
public:
    AddressSearchEngine() = default;
    ~AddressSearchEngine() override;
    AddressSearchEngine& operator=(const AddressSearchEngine&) = delete;

    bool isAvailable() override { return available_; }
    void setFilter(uint32_t flags, int32_t prefecture) override;
    int32_t search(const char16_t* text, int32_t unused, AddressSearchResult& result) override;

    DictionaryEngine* clone() const override;
    // Loads the library when it is not loaded; available when the seven required functions are there.
    void initialize() override;
    // Takes a loaded library in place of the one initialize finds; true (available) when it offers IsOpenDic,
    // OpenDic, CloseDic, ExtractAddressLongestMatch, SearchAddress, EnumSearchAddress and GetPrefFromAdr
    // (GetCityType is optional). A library that lacks one is closed.
    bool bindLibrary(ferro::platform::Library library);
    // Closes the library's data when it is open, then unloads the library.
    void terminate() override;
    // Opens the library's data when it is not open; data that cannot be opened makes the engine unavailable.
    void openDictionary(const PathTable& paths) override;
    void closeDictionary() override;
    // The path test of user paths; never reached, as the engine registers no key.
    void checkDictionary(const std::u16string& key, const std::u16string& path) override;

    // The filters (for tests and the enumeration).
    bool filter(int n) const { return n >= 1 && n <= 4 && filters_[n - 1]; }
    const std::u16string& omittedPrefecture() const { return omittedPrefecture_; }
    // Whether the enumeration gives an address's correction with its prefecture name (flags f, prefecture).
    bool keepsPrefecture(uint32_t flags, const std::u16string& prefecture) const;

private:
    AddressSearchEngine(const AddressSearchEngine& other);
    void clearLibrary();

    using IsOpenDicFn = int (*)();
    using OpenDicFn = long (*)();
    using CloseDicFn = void (*)();
    using ExtractFn = long (*)(const uint16_t*, _ZIPSEARCH_ADDRESS_INFO_def_*);
    using SearchFn = int (*)(const uint16_t*);
    using EnumCallback = int (*)(_ZIPSEARCH_ADDRESS_INFO_def_*, long, long);
    using EnumFn = int (*)(EnumCallback, long, long);
    using PrefFn = long (*)(const uint16_t*, uint16_t*);
    using CityTypeFn = long (*)(const uint16_t*);

    static int enumerateAddress(_ZIPSEARCH_ADDRESS_INFO_def_* record, long engine, long result);

    ferro::platform::Library library_;
    IsOpenDicFn isOpenDic_ = nullptr;
    OpenDicFn openDic_ = nullptr;
    CloseDicFn closeDic_ = nullptr;
    ExtractFn extractAddressLongestMatch_ = nullptr;
    SearchFn searchAddress_ = nullptr;
    EnumFn enumSearchAddress_ = nullptr;
    PrefFn getPrefFromAdr_ = nullptr;
    CityTypeFn getCityType_ = nullptr;
    bool available_ = false;
    bool filters_[4] = {false, false, false, false};
    std::u16string omittedPrefecture_;
};

}  // namespace zmprf
