#include "platform/libraries/LazyLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace zb6 {
namespace {

// A call through the lazily opened library reaches the library itself; a function it does not
// have is named in the reason, and the library stays usable.
TEST(LazyLibrary, ACallReachesTheLibrary) {
  static TLazyLibrary sndfile(+[] { return std::string("libsndfile.so.1"); });
  std::string error;
  using VersionFunction = const char* (*)();
  const auto version =
      reinterpret_cast<VersionFunction>(sndfile.TryFunction("sf_version_string", error));
  ASSERT_NE(version, nullptr) << error;
  EXPECT_EQ(std::string(version()).rfind("libsndfile-1.", 0), 0u) << version();

  EXPECT_EQ(sndfile.TryFunction("sf_no_such_function", error), nullptr);
  EXPECT_NE(error.find("sf_no_such_function"), std::string::npos) << error;
  EXPECT_NE(sndfile.TryFunction("sf_version_string", error), nullptr);
}

// A missing library is not fatal: the caller learns the loader's reason, which names the file.
TEST(LazyLibrary, TryFunctionGivesTheReasonInsteadOfEnding) {
  static TLazyLibrary missing(+[] { return std::string("/nonexistent/zb6-no-such-module.so"); });
  std::string error;
  EXPECT_EQ(missing.TryFunction("anything", error), nullptr);
  EXPECT_NE(error.find("/nonexistent/zb6-no-such-module.so"), std::string::npos) << error;
  error.clear();
  EXPECT_EQ(missing.TryFunction("anything", error), nullptr);  // asked again: the same answer
  EXPECT_NE(error.find("zb6-no-such-module.so"), std::string::npos) << error;
}

}  // namespace
}  // namespace zb6
