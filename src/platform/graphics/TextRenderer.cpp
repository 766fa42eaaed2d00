#include "platform/graphics/TextRenderer.h"

#include "platform/graphics/QtFont.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <list>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zb6 {

namespace {

struct CachedFont {
  TFont key;
  QFont font;
  QFontMetrics metrics;
};

// A QFont whose rendering ignores screen and fontconfig settings, so the same TFont gives the
// same pixels everywhere. Glyphs are rendered as grey coverage and thresholded at one half
// (see Draw): the shipped faces carry no hinting instructions, and a monochrome rasteriser
// thins their bold strokes to one pixel, so bold would not look bold.
QFont MakeFont(const TFont& font) {
  QFont qfont = QtFontFor(font);
  qfont.setStyleStrategy(QFont::PreferAntialias);
  qfont.setHintingPreference(QFont::PreferNoHinting);
  qfont.setKerning(false);
  return qfont;
}

}  // namespace

struct TextRenderer::Impl {
  std::list<CachedFont> cache;  // most recently used first

  const CachedFont& Lookup(const TFont& font) {
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (it->key.Name == font.Name && it->key.Height == font.Height &&
          it->key.Style == font.Style) {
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

namespace {

// Qt's text path runs AVX code and leaves the upper halves of the vector registers in use; the
// plain SSE maths that follows a caption (the button renderer's per-pixel work) then pays a
// state-transition penalty on every instruction and runs about twice as slow, until they are
// cleared.
#if defined(__x86_64__)
__attribute__((target("avx"))) void ClearUpperVectorHalvesAvx() {
  _mm256_zeroupper();
}
void ClearUpperVectorHalves() {
  static const bool hasAvx = __builtin_cpu_supports("avx");
  if (hasAvx) ClearUpperVectorHalvesAvx();
}
#else
void ClearUpperVectorHalves() {}
#endif

}  // namespace

TextRenderer::TextRenderer() : impl_(std::make_unique<Impl>()) {}

TextRenderer::~TextRenderer() = default;

int TextRenderer::Width(const TFont& font, const std::string& text) {
  return impl_->Lookup(font).metrics.horizontalAdvance(QString::fromStdString(text));
}

int TextRenderer::Height(const TFont& font, const std::string& /*text*/) {
  return impl_->Lookup(font).metrics.height();
}

std::string TextRenderer::ResolvedFamily(const TFont& font) {
  return QFontInfo(impl_->Lookup(font).font).family().toStdString();
}

void TextRenderer::Draw(TPixelSurface& surface, int x, int y, const std::string& text,
                        const TFont& font, const TBrush& brush) {
  const CachedFont& cached = impl_->Lookup(font);
  const QString qtext = QString::fromStdString(text);
  const int cellWidth = cached.metrics.horizontalAdvance(qtext);
  const int cellHeight = cached.metrics.height();
  if (brush.Style != bsClear) {
    const TColor fill = ColorToRGB(brush.Color);
    for (int row = std::max(y, 0); row < std::min(y + cellHeight, surface.Height()); ++row) {
      TColor* pixels = surface.Row(row);
      std::fill(pixels + std::clamp(x, 0, surface.Width()),
                pixels + std::clamp(x + cellWidth, 0, surface.Width()), fill);
    }
  }
  if (text.empty()) return;

  // Glyphs may overhang their cell (italics, some bold faces): render with a margin. A
  // transparent target gets grey (not sub-pixel) coverage in its alpha channel.
  const int margin = cellHeight;
  QImage image(cellWidth + 2 * margin, cellHeight + 2 * margin,
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setFont(cached.font);
    painter.setPen(Qt::white);
    painter.drawText(margin, margin + cached.metrics.ascent(), qtext);
  }
  ClearUpperVectorHalves();
  // A pixel at least half covered is a glyph pixel in the font colour; the rest stay as they
  // are, so no grey edges reach the surface. Only the part that lands on the surface is read.
  const TColor color = ColorToRGB(font.Color);
  const int firstColumn = std::max(0, margin - x);
  const int endColumn = std::min(image.width(), surface.Width() - x + margin);
  const int firstRow = std::max(0, margin - y);
  const int endRow = std::min(image.height(), surface.Height() - y + margin);
  for (int row = firstRow; row < endRow; ++row) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
    TColor* target = surface.Row(y - margin + row);
    for (int column = firstColumn; column < endColumn; ++column) {
      if (qAlpha(line[column]) >= 128) target[x - margin + column] = color;
    }
  }
}

}  // namespace zb6
