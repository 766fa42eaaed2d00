#pragma once
// File name masks as the file controls use them: "*" and "?" wildcards, several masks joined by
// ";" ("*.aif;*.aiff"), letters compared without regard to case.
//
// A mask means what Qt's wildcard patterns, the ones QDir's name filters use, mean, with two
// differences of our own, because the masks come from a system where they mean this:
//  - the parts are split at ";" only and trimmed (QDir also splits at spaces);
//  - "*.*", and an empty mask, match every name, also one without a dot.
// The names are matched here rather than through regular expressions: the file list matches
// before the window first appears, and the expression library with its compiler costs half a
// megabyte there.

#include <QString>
#include <QStringList>
#include <string>

namespace zb6 {

class TFileMask {
 public:
  explicit TFileMask(const std::string& mask);

  // The patterns, as QDir name filters.
  const QStringList& NameFilters() const { return filters_; }
  // Whether a QDir with these name filters lists the name.
  bool Matches(const QString& fileName) const;

 private:
  QStringList filters_;
  QStringList folded_;  // the filters, case-folded once
};

}  // namespace zb6
