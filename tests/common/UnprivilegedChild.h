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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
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

// Where nobody can run the test program from: the checkout may lie in a folder closed to other
// users (root's home is 0700), so the program is linked or copied into a temporary folder that
// every user may enter. Empty with `why` set when that cannot be made.
inline QString ProgramNobodyCanRun(const QTemporaryDir& folder, std::string& why) {
  if (!folder.isValid()) {
    why = "no temporary folder: " + folder.errorString().toStdString();
    return {};
  }
  const QString program = QCoreApplication::applicationFilePath();
  const QString copy = folder.filePath(QFileInfo(program).fileName());
  const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
  // A hard link costs nothing but shares the program's own mode, so it serves only when that
  // lets others run it; otherwise (or across file systems) a copy.
  const bool linked = ::link(program.toLocal8Bit().constData(), copy.toLocal8Bit().constData()) == 0;
  if (!linked || (QFile::permissions(copy) & QFile::ExeOther) == 0) {
    QFile::remove(copy);
    if (!QFile::copy(program, copy)) {
      why = "cannot copy the test program to " + copy.toStdString();
      return {};
    }
  }
  if (!QFile::setPermissions(folder.path(), open) ||
      (!linked && !QFile::setPermissions(copy, open))) {
    why = "cannot open " + folder.path().toStdString() + " to other users";
    return {};
  }
  return copy;
}

// Starts the current test in a child with `variables` added to its environment, and waits for
// it; a failure of the child fails the current test with its output, a skip skips it. As
// nobody, whatever the child needs to read must be open to every user; where nobody cannot even
// start the program, the test is skipped with the reason.
inline void RunCurrentTestInChild(TChildPrivileges privileges,
                                  const QProcessEnvironment& variables) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const bool asNobody = privileges == TChildPrivileges::Nobody && geteuid() == 0;
  QTemporaryDir programFolder(QDir::tempPath() + "/zb6-child-XXXXXX");
  QString program = QCoreApplication::applicationFilePath();
  if (asNobody) {
    std::string why;
    program = ProgramNobodyCanRun(programFolder, why);
    if (program.isEmpty()) GTEST_SKIP() << "the user nobody cannot run this test: " << why;
  }
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(variables);
  environment.insert(kTestChildVariable, "1");
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  if (asNobody) {
    child.setWorkingDirectory(programFolder.path());
    // In the child, between fork and exec: only calls that are safe there.
    child.setChildProcessModifier([] {
      if (geteuid() != 0) return;
      constexpr id_t kNobody = 65534;
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(111);
    });
  }
  const QString filter =
      QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name());
  child.start(program, {filter});
  if (!child.waitForStarted()) {
    // A temporary folder below one that nobody may not enter (TMPDIR in a private place).
    if (asNobody && child.error() == QProcess::FailedToStart)
      GTEST_SKIP() << "the user nobody cannot start " << program.toStdString() << ": "
                   << child.errorString().toStdString();
    FAIL() << child.errorString().toStdString();
  }
  ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not finish";
  const std::string output = child.readAll().toStdString();
  ASSERT_NE(child.exitCode(), 111) << "could not become the user nobody";
  ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
  ASSERT_EQ(child.exitCode(), 0) << output;
  if (output.find("[  SKIPPED ] 1 test") != std::string::npos) GTEST_SKIP() << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace zb6::test
