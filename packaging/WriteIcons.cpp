// Build-time tool: writes the program's icon into a hicolor icon theme folder, one PNG per size,
// drawn by the same code as the window's icon.
//   zb6_write_icons <hicolor folder> <size>...
// writes <hicolor folder>/<size>x<size>/apps/<application id>.png for every size.

#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app_info/AppInfo.h"
#include "editor_window/EditorIcon.h"

namespace {

// The theme's sizes run from 16 to 512; a number outside a sane range is a build-file typo.
bool ParseSize(const char* text, int& size) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 8 || value > 1024) return false;
  size = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <hicolor folder> <size>...\n", argv[0]);
    return 2;
  }
  const QString theme = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    int size = 0;
    if (!ParseSize(argv[i], size)) {
      std::fprintf(stderr, "%s: not an icon size (8 to 1024): %s\n", argv[0], argv[i]);
      return 2;
    }
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(theme).arg(size);
    const QString file = QStringLiteral("%1/%2.png").arg(folder, QLatin1String(zb6::kAppId));
    if (!QDir().mkpath(folder) || !zb6::EditorIconImage(size).save(file, "PNG")) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
      return 1;
    }
  }
  return 0;
}
