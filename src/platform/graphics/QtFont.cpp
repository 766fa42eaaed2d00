#include "platform/graphics/QtFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <algorithm>

namespace zb6 {

namespace {

// Faces shipped with the Wine fonts package, metric-compatible with the families the controls
// ask for. Registered once per process; a missing file only means Qt's fallback face is used.
void RegisterShippedFaces() {
  static const bool registered = [] {
    for (const char* file :
         {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf",
          "/usr/share/wine/fonts/ms_sans_serif.ttf"})
      QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    return true;
  }();
  (void)registered;
}

}  // namespace

QFont QtFontFor(const TFont& font) {
  RegisterShippedFaces();
  QFont qfont(QString::fromStdString(font.Name));
  qfont.setStyleHint(QFont::SansSerif);
  qfont.setBold((font.Style & fsBold) != 0);
  qfont.setItalic((font.Style & fsItalic) != 0);
  qfont.setUnderline((font.Style & fsUnderline) != 0);
  qfont.setStrikeOut((font.Style & fsStrikeOut) != 0);
  if (font.Height < 0) {
    qfont.setPixelSize(-font.Height);
  } else if (font.Height > 0) {
    qfont.setPixelSize(font.Height);
    const int cell = QFontMetrics(qfont).height();
    if (cell > font.Height) qfont.setPixelSize(std::max(1, font.Height * font.Height / cell));
  }
  return qfont;
}

}  // namespace zb6
