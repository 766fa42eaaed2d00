/*
 * Resolves directories and checks that they can be listed and entered, finding a substitute when
 * one cannot. StartDirectory runs the throwing check on the current directory; on failure it puts
 * the exception's text into its explanation and lets NearestEnterableParent climb with the
 * non-throwing check. Nothing is cached, so a result holds only for the moment of the call.
 */
#include "platform/toolkit/InOutError.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace zb6 {

std::string EnterableDirectory(const std::string& base, const std::string& path) {
  // An absolute path ignores the base. Dots are resolved in the text alone: "../c" from "/a/b"
  // gives "/a/c".
  const QString absolute = QDir::cleanPath(
      QDir(QString::fromStdString(base)).absoluteFilePath(QString::fromStdString(path)));
  const QFileInfo info(absolute);
  const std::string shown = absolute.toStdString();
  // Existence is tested first because a missing path also fails isDir and would get the wrong
  // message.
  if (!info.exists())
    throw EInOutError("Cannot open the folder \"" + shown + "\": it does not exist.");
  if (!info.isDir())
    throw EInOutError("Cannot open the folder \"" + shown + "\": it is not a folder.");
  if (!info.isReadable() || !info.isExecutable()) {
    throw EInOutError("Cannot open the folder \"" + shown + "\": access denied.");
  }
  return shown;
}

bool IsEnterableDirectory(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  return info.isDir() && info.isReadable() && info.isExecutable();
}

std::string NearestEnterableParent(const std::string& path) {
  // By the path's text: a parent that is gone, or cannot be read, is stepped over.
  QString directory = QDir::cleanPath(QString::fromStdString(path));
  // For "/a/b/c" this tries "/a/b", "/a", then "/"; an empty path skips the loop.
  while (!QDir(directory).isRoot() && !directory.isEmpty()) {
    directory = QFileInfo(directory).absolutePath();
    if (IsEnterableDirectory(directory.toStdString())) return directory.toStdString();
  }
  return "/";
}

std::string StartDirectory(std::string& why) {
  why.clear();
  const std::string current = QDir::currentPath().toStdString();
  if (current.empty()) {
    // getcwd fails once the directory has been removed.
    const std::string home = QDir::homePath().toStdString();
    const std::string start = IsEnterableDirectory(home) ? home : "/";
    why = "The folder the program was started in no longer exists. Showing \"" + start +
          "\" instead.";
    return start;
  }
  try {
    return EnterableDirectory(current, current);
  } catch (const EInOutError& error) {
    const std::string start = NearestEnterableParent(current);
    why = std::string(error.what()) + " Showing \"" + start + "\" instead.";
    return start;
  }
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  // The root already ends in a slash, so "/" and "etc" give "/etc".
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace zb6
