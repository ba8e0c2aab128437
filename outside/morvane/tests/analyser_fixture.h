// Shared helpers of the analyser tests: one initialised analyser per test binary and the canonical
// dump "surface:code surface:code …" of a sentence.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "outside/morvane/morvane.h"
#include "outside/morvane/text_util.h"

namespace morvane::testing {

// A path in a folder of this test process; the folder is removed when the process ends.
inline std::string tempPath(const std::string& name) {
    namespace fs = std::filesystem;
    struct TempFolder {
        // The process id in the name keeps test binaries running at the same time out of each
        // other's folders.
        fs::path dir = fs::temp_directory_path() / ("morvane_tests_" + std::to_string(::getpid()));
        ~TempFolder() {
            // The overload taking an error code reports a failed removal there, so no filesystem
            // error is thrown out of the destructor at exit.
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    };
    static TempFolder folder;
    // Runs on each call, so the folder comes back if a test removed it; an existing one is left as
    // it is.
    fs::create_directories(folder.dir);
    return (folder.dir / name).string();
}

// Built on the first call and never deleted, so no destructor runs at exit. A dictionary appended
// here would stay for later tests of the same binary; tests that need one use their own CMorph.
inline CMorph& sharedAnalyser() {
    static CMorph* analyser = [] {
        auto* a = new CMorph();
        a->bInit(7, 2);
        a->bAnalyzeInit(0x40631, 1);
        return a;
    }();
    return *analyser;
}

struct Morph {
    std::u16string surface;
    int start = 0;
    int length = 0;
    int code = 0;
    std::u16string reading;
    std::u16string number;
    int dicIndex = -1;
};

// Flattens the sentences into one list in text order; a failed analysis gives an empty list.
inline std::vector<Morph> analyse(CMorph& analyser, const std::u16string& text) {
    CMorphResult result;
    std::vector<Morph> out;
    if (!analyser.bAnalyzeExec(text.c_str(), static_cast<int>(text.size()), result)) return out;
    for (int s = 0; s < result.nGetSentenceCnt(); ++s) {
        for (int i = 0; i < result.nGetMorphCnt(s, 0); ++i) {
            CMorphMorph m;
            result.bGetMorph(s, 0, i, m);
            Morph x;
            x.start = m.nGetStart();
            x.length = m.nGetLength();
            x.code = m.nGetHinCode();
            // Starts index the whole text, not the sentence; one past its end makes substr throw.
            x.surface = text.substr(static_cast<size_t>(x.start), static_cast<size_t>(x.length));
            // Zeroed for each morpheme, so the reading is empty if the call writes nothing.
            char16_t buf[256] = {};
            analyser.nGetYomi(m, buf, 256);
            x.reading = buf;
            char16_t num[256] = {};
            analyser.nGetNumberString(m, num, 256);
            x.number = num;
            int32_t index = -1;
            m.lFuncExtra(kFuncDicIndex, &index);
            x.dicIndex = index;
            out.push_back(x);
        }
    }
    return out;
}

// "手紙:1 を:494 …"; blanks print as "_".
inline std::string dump(const std::vector<Morph>& morphs) {
    std::string out;
    for (const auto& m : morphs) {
        if (!out.empty()) out += ' ';
        std::u16string s = m.surface;
        // Keeps the space free as separator between morphemes.
        for (auto& c : s) {
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'　') c = u'_';
        }
        out += utf16ToUtf8(s) + ":" + std::to_string(m.code);
    }
    return out;
}

inline std::string dump(const std::u16string& text) { return dump(analyse(sharedAnalyser(), text)); }

}  // namespace morvane::testing
