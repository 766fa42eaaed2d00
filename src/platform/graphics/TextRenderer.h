#pragma once
// Text on pixel surfaces through Qt's font engine, without anti-aliasing: every pixel a
// TextOut touches becomes the font colour (or, with a solid brush, the brush colour behind
// the glyphs), never a blend, so text is as exact as the shapes.
//
// Needs a QGuiApplication (or QApplication) to exist before the first call.
// "Tahoma" and "MS Sans Serif" resolve to metric-compatible faces shipped with the system
// (registered once per process); other names go to Qt's font matching, which falls back to
// the platform's sans-serif.

#include <memory>
#include <string>

#include "platform/graphics/Graphics.h"

namespace zb6 {

class TextRenderer {
 public:
  static TextRenderer& Instance();

  // Text cell's top left at (x, y). With a solid brush the cell is filled first.
  void Draw(TPixelSurface& surface, int x, int y, const std::string& text, const TFont& font,
            const TBrush& brush);
  int Width(const TFont& font, const std::string& text);
  int Height(const TFont& font, const std::string& text);
  // The family Qt actually draws this font with.
  std::string ResolvedFamily(const TFont& font);

  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

 private:
  TextRenderer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zb6
