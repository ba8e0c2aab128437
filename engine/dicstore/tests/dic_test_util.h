// Helpers for dictionary-file tests: temporary paths and small dictionaries.
#pragma once

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dictest {

inline std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "dicstore_" + std::to_string(::getpid()) + "_" + name;
}

inline std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Key number i as text: ordered like i for i below 100000.
inline std::u16string keyOf(int i) {
    std::string s = std::to_string(100000 + i);
    std::u16string k(u"\u3042");
    for (char c : s) k.push_back(static_cast<char16_t>(c));
    return k;
}

inline std::string payloadOf(int i) {
    return "record " + std::to_string(i) + std::string(static_cast<size_t>(i % 7), '+');
}

}  // namespace dictest

#include "engine/dicstore/dic_file_exception.h"

// Prints the code of a dictionary-file exception that escapes a test body.
#define DIC_REPORT(body)                                               \
    try {                                                              \
        body;                                                          \
    } catch (const zmprf::CDicFileException& e) {                      \
        FAIL() << "CDicFileException 0x" << std::hex << e.ErrorCode(); \
    }
