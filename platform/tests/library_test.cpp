/*
 * Loads small shared libraries built for the tests and checks which file wins a search, what an
 * open library answers and which names are refused. The same file name lies in the folders alpha
 * and beta, and a function inside reports the variant, so the text from variantOf tells which copy
 * was loaded. Failures are read from the error string handed in and, for the search, from
 * lastLibraryError too.
 */
#include "platform/library.h"

#include <gtest/gtest.h>

namespace ferro::platform {
namespace {

const std::filesystem::path kLibs = FERROLINT_PLATFORM_TESTLIB_DIR;
const std::string kName = "libplatformtest.so";

std::string variantOf(const Library& library) {
  auto fn = library.function<const char* (*)()>("platformTestVariant");
  return fn ? fn() : std::string("<none>");
}

TEST(Library, SearchOrderIsFolderByFolder) {
  struct Row {
    std::vector<std::filesystem::path> folders;
    std::vector<std::string> names;
    std::string variant;  // empty: nothing loads
  };
  const Row rows[] = {
      {{kLibs / "alpha", kLibs / "beta"}, {kName}, "alpha"},
      {{kLibs / "beta", kLibs / "alpha"}, {kName}, "beta"},
      {{kLibs / "missing", kLibs / "beta"}, {kName}, "beta"},
      {{kLibs / "alpha"}, {"libabsent.so", kName}, "alpha"},             // names tried in order inside a folder
      {{"tests/platform-libs/alpha", kLibs / "beta"}, {kName}, "beta"},  // relative folder skipped
      {{kLibs / "alpha"}, {"../alpha/" + kName}, ""},                    // names with '/' refused
      {{kLibs / "missing"}, {kName}, ""},
      {{}, {kName}, ""},
  };
  for (const Row& row : rows) {
    std::string error;
    Library library = Library::load(row.folders, row.names, &error);
    if (row.variant.empty()) {
      EXPECT_FALSE(library);
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(lastLibraryError(), error);
    } else {
      ASSERT_TRUE(library) << error;
      EXPECT_EQ(variantOf(library), row.variant);
      EXPECT_TRUE(library.path().is_absolute());
    }
  }
}

TEST(Library, SymbolsAndErrors) {
  Library library = Library::loadPath(kLibs / "alpha" / kName);
  ASSERT_TRUE(library);
  auto add = library.function<int (*)(int, int)>("platformTestAdd");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  std::string error;
  EXPECT_EQ(library.symbol("noSuchSymbol", &error), nullptr);
  EXPECT_FALSE(error.empty());

  // The move leaves library empty and moved in charge. After close, symbol answers null even for a
  // name the library does have.
  Library moved = std::move(library);
  EXPECT_FALSE(library);
  EXPECT_TRUE(moved);
  moved.close();
  EXPECT_FALSE(moved);
  EXPECT_EQ(moved.symbol("platformTestAdd"), nullptr);
}

TEST(Library, RelativePathsAreRefused) {
  std::string error;
  EXPECT_FALSE(Library::loadPath("tests/platform-libs/alpha/" + kName, &error));
  EXPECT_NE(error.find("relative"), std::string::npos);
  EXPECT_FALSE(Library::loadSystem("./" + kName, &error));
  // The system search finds real libraries by bare name, but never looks in the current directory.
  EXPECT_TRUE(Library::loadSystem("libm.so.6"));
  // The current directory belongs to the whole process, so it is put back; EXPECT, unlike ASSERT,
  // goes on to that step after a failure.
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(kLibs / "alpha");
  EXPECT_FALSE(Library::loadSystem(kName));
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace ferro::platform
