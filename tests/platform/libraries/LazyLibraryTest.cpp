#include "platform/libraries/LazyLibrary.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>

namespace zb6 {
namespace {

// A call through the lazily opened library reaches the library itself.
TEST(LazyLibrary, ACallReachesTheLibrary) {
  using VersionFunction = const char* (*)();
  const auto version =
      reinterpret_cast<VersionFunction>(gSndfileLibrary.Function("sf_version_string"));
  EXPECT_EQ(std::string(version()).rfind("libsndfile-1.", 0), 0u) << version();
  SF_INFO info{};
  EXPECT_EQ(sf_open("/nonexistent/zb6-lazy-library-test.wav", SFM_READ, &info), nullptr);
  EXPECT_NE(std::string(sf_strerror(nullptr)), "");
}

// A broken installation ends the program saying what is missing, rather than calling nowhere.
TEST(LazyLibraryDeathTest, WhatCannotBeFoundIsNamed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  static TLazyLibrary missing("libzb6-no-such-library.so.9");
  EXPECT_DEATH(missing.Preload(), "cannot load libzb6-no-such-library\\.so\\.9");
  EXPECT_DEATH(gSndfileLibrary.Function("sf_no_such_function"), "cannot load sf_no_such_function");
}

// A part the program can do without asks instead, and learns what is missing: the library's
// file, or the function, named in the loader's reason.
TEST(LazyLibrary, TryFunctionGivesTheReasonInsteadOfEnding) {
  static TLazyLibrary missing(+[] { return std::string("/nonexistent/zb6-no-such-module.so"); });
  std::string error;
  EXPECT_EQ(missing.TryFunction("anything", error), nullptr);
  EXPECT_NE(error.find("/nonexistent/zb6-no-such-module.so"), std::string::npos) << error;
  error.clear();
  EXPECT_EQ(missing.TryFunction("anything", error), nullptr);  // asked again: the same answer
  EXPECT_NE(error.find("zb6-no-such-module.so"), std::string::npos) << error;

  error.clear();
  EXPECT_EQ(gSndfileLibrary.TryFunction("sf_no_such_function", error), nullptr);
  EXPECT_NE(error.find("sf_no_such_function"), std::string::npos) << error;
  EXPECT_NE(gSndfileLibrary.TryFunction("sf_version_string", error), nullptr);
}

}  // namespace
}  // namespace zb6
