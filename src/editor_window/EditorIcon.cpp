/*
 * Draws the window's icon with the button renderer, then joins its colour and mask bitmaps into
 * one image with transparency; EditorIcon repeats this for the listed sizes.
 */
#include "editor_window/EditorIcon.h"

#include <QPixmap>
#include <algorithm>

#include "hemisphere_button/HemisphereRenderer.h"

namespace zb6 {

QImage EditorIconImage(int size) {
  THemisphereLook look;
  look.Width = size;
  look.Height = size;
  // Size 48 gives 48 / 16 = 3 pixels; below 16 the division gives 0 and max keeps the ring at 1.
  look.BevelWidth = std::max(1, size / 16);
  look.BorderStyle = bsSingle;
  look.BorderColor = clBlack;
  look.FFaceRed = GetRValue(clOlive);
  look.FFaceGreen = GetGValue(clOlive);
  look.FFaceBlue = GetBValue(clOlive);
  TBitmap out, in, mask;
  THemisphereRenderer(look, out, in, mask).RebuildImages();

  // The mask is black where the dome is drawn and white where the background shows.
  QImage image(size, size, QImage::Format_ARGB32);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size; ++x) {
      const TColor c = out.Surface().At(x, y);
      const bool shown = mask.Surface().At(x, y) == clBlack;
      // A pixel is either opaque or fully transparent, so the dome's edge is not blended with what
      // lies behind.
      row[x] = shown ? qRgba(GetRValue(c), GetGValue(c), GetBValue(c), 255) : qRgba(0, 0, 0, 0);
    }
  }
  return image;
}

QIcon EditorIcon() {
  QIcon icon;
  for (const int size : kEditorIconSizes) icon.addPixmap(QPixmap::fromImage(EditorIconImage(size)));
  return icon;
}

}  // namespace zb6
