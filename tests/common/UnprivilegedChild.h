#pragma once
// Runs the current test once more in a child process of the same test program, for what a test
// cannot do to its own process: as the user "nobody" when the tests run as root (for root,
// permissions do not stop reading, so a folder the user cannot read can only be shown to a
// process without those privileges), or to change the child's mount table. The child runs the
// same test body, which asks InTestChild() to know which side it is on.

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <cstdlib>
#include <string>

namespace zb6::test {

inline constexpr const char* kTestChildVariable = "ZB6_TEST_CHILD";

inline bool InTestChild() {
  return std::getenv(kTestChildVariable) != nullptr;
}

// A variable the parent passed to the child; empty when missing.
inline std::string TestChildValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

enum class TChildPrivileges { Same, Nobody };

// Starts the current test in a child with `variables` added to its environment, and waits for
// it; a failure of the child fails the current test with its output, a skip skips it. As
// nobody, whatever the child needs to read must be open to every user.
inline void RunCurrentTestInChild(TChildPrivileges privileges,
                                  const QProcessEnvironment& variables) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(variables);
  environment.insert(kTestChildVariable, "1");
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  if (privileges == TChildPrivileges::Nobody) {
    // In the child, between fork and exec: only calls that are safe there.
    child.setChildProcessModifier([] {
      if (geteuid() != 0) return;
      constexpr id_t kNobody = 65534;
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(111);
    });
  }
  const QString filter =
      QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name());
  child.start(QCoreApplication::applicationFilePath(), {filter});
  ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();
  ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not finish";
  const std::string output = child.readAll().toStdString();
  ASSERT_NE(child.exitCode(), 111) << "could not become the user nobody";
  ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
  ASSERT_EQ(child.exitCode(), 0) << output;
  if (output.find("[  SKIPPED ] 1 test") != std::string::npos) GTEST_SKIP() << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace zb6::test
