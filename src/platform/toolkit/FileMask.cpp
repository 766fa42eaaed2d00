#include "platform/toolkit/FileMask.h"

#include <QStringList>

namespace zb6 {

namespace {

// Greedy wildcard match with one backtrack point: the last "*" seen takes one more character
// whenever the rest fails, which is enough because a later "*" subsumes an earlier one.
bool WildcardMatch(const QString& pattern, const QString& name) {
  qsizetype p = 0, n = 0;
  qsizetype starP = -1, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP >= 0) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

TFileMask::TFileMask(const std::string& mask) {
  const QStringList parts = QString::fromStdString(mask).split(u';');
  for (const QString& part : parts) {
    const QString pattern = part.trimmed().toCaseFolded();
    if (pattern.isEmpty()) continue;
    // Every name matches "*.*", with or without a dot, as on the system the masks come from.
    patterns_.push_back(pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
  }
}

bool TFileMask::Matches(const std::string& fileName) const {
  if (patterns_.empty()) return true;
  const QString name = QString::fromStdString(fileName).toCaseFolded();
  for (const QString& pattern : patterns_) {
    if (WildcardMatch(pattern, name)) return true;
  }
  return false;
}

}  // namespace zb6
