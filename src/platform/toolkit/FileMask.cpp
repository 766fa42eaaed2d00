#include "platform/toolkit/FileMask.h"

#include <QStringView>

namespace zb6 {
namespace {

// Where the set that opens at `open` ("[ab]", "[a-z]", "[!ab]" or "[^ab]") closes; -1 when it
// does not, and the "[" is then a letter like any other. A "]" first in the set is one of it.
qsizetype SetEnd(QStringView pattern, qsizetype open) {
  qsizetype i = open + 1;
  if (i < pattern.size() && (pattern[i] == u'!' || pattern[i] == u'^')) ++i;
  if (i < pattern.size() && pattern[i] == u']') ++i;
  while (i < pattern.size() && pattern[i] != u']') ++i;
  return i < pattern.size() ? i : -1;
}

bool InSet(QStringView set, QChar c) {  // set: between the brackets
  qsizetype i = 0;
  const bool negated = !set.isEmpty() && (set[0] == u'!' || set[0] == u'^');
  if (negated) ++i;
  bool in = false;
  for (; i < set.size() && !in; ++i) {
    if (i + 2 < set.size() && set[i + 1] == u'-') {
      in = set[i] <= c && c <= set[i + 2];
      i += 2;
    } else {
      in = set[i] == c;
    }
  }
  return in != negated;
}

// Both case-folded. A "*" that has failed is tried again one letter further on; only the last
// "*" needs it, as whatever matched before it can still match there.
bool WildcardMatches(QStringView pattern, QStringView name) {
  qsizetype p = 0, n = 0;
  qsizetype starP = -1, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = ++p;
      starN = n;
      continue;
    }
    if (p < pattern.size()) {
      const QChar c = pattern[p];
      const qsizetype end = c == u'[' ? SetEnd(pattern, p) : -1;
      if (end >= 0 ? InSet(pattern.sliced(p + 1, end - p - 1), name[n])
                   : c == u'?' || c == name[n]) {
        p = end >= 0 ? end + 1 : p + 1;
        ++n;
        continue;
      }
    }
    if (starP < 0) return false;
    p = starP;
    n = ++starN;
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

TFileMask::TFileMask(const std::string& mask) {
  for (const QString& part : QString::fromStdString(mask).split(u';')) {
    const QString pattern = part.trimmed();
    if (pattern.isEmpty()) continue;
    filters_.append(pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
  }
  if (filters_.isEmpty()) filters_.append(QStringLiteral("*"));
  for (const QString& filter : filters_) folded_.append(filter.toCaseFolded());
}

bool TFileMask::Matches(const QString& fileName) const {
  const QString name = fileName.toCaseFolded();
  for (const QString& filter : folded_)
    if (WildcardMatches(filter, name)) return true;
  return false;
}

}  // namespace zb6
