#include "platform/graphics/TextRenderer.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <list>

namespace zb6 {

namespace {

// Faces shipped with the Wine fonts package, metric-compatible with the families the controls
// ask for.
constexpr const char* kFontFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
    "/usr/share/wine/fonts/ms_sans_serif.ttf",
};

struct CachedFont {
  TFont key;
  QFont font;
  QFontMetrics metrics;
};

// A QFont whose rendering ignores screen settings, so the same TFont gives the same pixels.
QFont MakeFont(const TFont& font) {
  QFont qfont(QString::fromStdString(font.Name));
  qfont.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
  qfont.setStyleStrategy(QFont::NoAntialias);
  qfont.setHintingPreference(QFont::PreferFullHinting);
  qfont.setKerning(false);
  qfont.setBold((font.Style & fsBold) != 0);
  qfont.setItalic((font.Style & fsItalic) != 0);
  qfont.setUnderline((font.Style & fsUnderline) != 0);
  qfont.setStrikeOut((font.Style & fsStrikeOut) != 0);
  if (font.Height < 0) {
    qfont.setPixelSize(-font.Height);
  } else if (font.Height > 0) {
    // A positive height is the whole cell: scale the character height to fit it.
    qfont.setPixelSize(font.Height);
    const int cell = QFontMetrics(qfont).height();
    if (cell > font.Height) qfont.setPixelSize(std::max(1, font.Height * font.Height / cell));
  }
  // Height 0 keeps Qt's default size.
  return qfont;
}

}  // namespace

struct TextRenderer::Impl {
  std::list<CachedFont> cache;  // most recently used first

  const CachedFont& Lookup(const TFont& font) {
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (it->key.Name == font.Name && it->key.Height == font.Height && it->key.Style == font.Style) {
        if (it != cache.begin()) cache.splice(cache.begin(), cache, it);
        return cache.front();
      }
    }
    QFont qfont = MakeFont(font);
    cache.push_front(CachedFont{font, qfont, QFontMetrics(qfont)});
    if (cache.size() > 32) cache.pop_back();
    return cache.front();
  }
};

TextRenderer& TextRenderer::Instance() {
  static TextRenderer renderer;
  return renderer;
}

TextRenderer::TextRenderer() : impl_(std::make_unique<Impl>()) {
  for (const char* file : kFontFiles) QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

TextRenderer::~TextRenderer() = default;

int TextRenderer::Width(const TFont& font, const std::string& text) {
  return impl_->Lookup(font).metrics.horizontalAdvance(QString::fromStdString(text));
}

int TextRenderer::Height(const TFont& font, const std::string& /*text*/) {
  return impl_->Lookup(font).metrics.height();
}

void TextRenderer::Draw(TPixelSurface& surface, int x, int y, const std::string& text, const TFont& font,
                        const TBrush& brush) {
  const CachedFont& cached = impl_->Lookup(font);
  const QString qtext = QString::fromStdString(text);
  const int cellWidth = cached.metrics.horizontalAdvance(qtext);
  const int cellHeight = cached.metrics.height();
  if (brush.Style != bsClear) {
    const TColor fill = ColorToRGB(brush.Color);
    for (int row = std::max(y, 0); row < std::min(y + cellHeight, surface.Height()); ++row) {
      TColor* pixels = surface.Row(row);
      std::fill(pixels + std::clamp(x, 0, surface.Width()), pixels + std::clamp(x + cellWidth, 0, surface.Width()), fill);
    }
  }
  if (text.empty()) return;

  // Glyphs may overhang their cell (italics, some bold faces): render with a margin.
  const int margin = cellHeight;
  QImage image(cellWidth + 2 * margin, cellHeight + 2 * margin, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(cached.font);
    painter.setPen(Qt::white);
    painter.drawText(margin, margin + cached.metrics.ascent(), qtext);
  }
  // Without anti-aliasing a pixel is either glyph or background; any lit channel marks a glyph.
  const TColor color = ColorToRGB(font.Color);
  for (int row = 0; row < image.height(); ++row) {
    const int targetY = y - margin + row;
    if (targetY < 0 || targetY >= surface.Height()) continue;
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
    TColor* target = surface.Row(targetY);
    for (int column = 0; column < image.width(); ++column) {
      const int targetX = x - margin + column;
      if (targetX < 0 || targetX >= surface.Width()) continue;
      if ((line[column] & 0x00FFFFFF) != 0) target[targetX] = color;
    }
  }
}

}  // namespace zb6
