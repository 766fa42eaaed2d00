#include "platform/toolkit/FileMask.h"

namespace zb6 {

TFileMask::TFileMask(const std::string& mask) {
  for (const QString& part : QString::fromStdString(mask).split(u';')) {
    const QString pattern = part.trimmed();
    if (pattern.isEmpty()) continue;
    filters_.append(pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
  }
  if (filters_.isEmpty()) filters_.append(QStringLiteral("*"));
  for (const QString& filter : filters_) {
    expressions_.emplace_back(QRegularExpression::wildcardToRegularExpression(filter),
                              QRegularExpression::CaseInsensitiveOption);
  }
}

bool TFileMask::Matches(const QString& fileName) const {
  for (const QRegularExpression& expression : expressions_) {
    if (expression.match(fileName).hasMatch()) return true;
  }
  return false;
}

}  // namespace zb6
