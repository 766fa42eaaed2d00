// Renders the editor's five kinds of button and writes their images as PNG files into the build
// folder, where a person can look at them (a 4x sheet per button: raised, pressed, mask).

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

#include <string>

#include "HemiTestLooks.h"

namespace zb6 {
namespace {

using hemitest::CommandLook;
using hemitest::Images;
using hemitest::PadLook;
using hemitest::Render;

struct ButtonKind {
  const char* name;
  THemisphereLook look;
};

QImage ToQImage(const TBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const TColor c = bitmap.Surface().At(x, y);
      image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  }
  return image;
}

// The image laid over a plain window background through the mask, as the button paints it.
QImage Composite(const TBitmap& image, const TBitmap& mask) {
  QImage result = ToQImage(image);
  const QRgb background = qRgb(0xD4, 0xD0, 0xC8);
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (mask.Surface().At(x, y) != clBlack) result.setPixel(x, y, background);
    }
  }
  return result;
}

// Sum of the red channel over the face pixels of one quadrant; the caption adds the same to both.
long QuadrantLight(const Images& images, const TBitmap& image, bool upperLeft) {
  const int w = image.Width();
  const int h = image.Height();
  long sum = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool inQuadrant = upperLeft ? (x < w / 2 && y < h / 2) : (x > w / 2 && y > h / 2);
      if (inQuadrant && images.Mask.Surface().At(x, y) == clBlack)
        sum += GetRValue(image.Surface().At(x, y));
    }
  }
  return sum;
}

class EditorButtonTest : public ::testing::TestWithParam<ButtonKind> {};

TEST_P(EditorButtonTest, WritesLitDomeImages) {
  const ButtonKind& kind = GetParam();
  Images images;
  Render(kind.look, images);
  ASSERT_EQ(images.Out.Width(), kind.look.Width);
  ASSERT_EQ(images.Out.Height(), kind.look.Height);

  // Raised: lit from the upper left; pressed: from the lower right.
  EXPECT_GT(QuadrantLight(images, images.Out, true), QuadrantLight(images, images.In, true));
  EXPECT_LT(QuadrantLight(images, images.Out, false), QuadrantLight(images, images.In, false));

  const QDir dir(QStringLiteral(ZB6_HEMI_IMAGE_DIR));
  ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
  const QString base = dir.filePath(QString::fromStdString(kind.name));
  EXPECT_TRUE(ToQImage(images.Out).save(base + QStringLiteral("_out.png")));
  EXPECT_TRUE(ToQImage(images.In).save(base + QStringLiteral("_in.png")));
  EXPECT_TRUE(ToQImage(images.Mask).save(base + QStringLiteral("_mask.png")));

  constexpr int kScale = 4;
  const int w = kind.look.Width;
  const int h = kind.look.Height;
  QImage sheet((3 * w + 4) * kScale, h * kScale, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  const QImage parts[] = {Composite(images.Out, images.Mask), Composite(images.In, images.Mask),
                          ToQImage(images.Mask)};
  for (int k = 0; k < 3; ++k) {
    painter.drawImage(
        (k * (w + 2)) * kScale, 0,
        parts[k].scaled(w * kScale, h * kScale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  }
  painter.end();
  EXPECT_TRUE(sheet.save(base + QStringLiteral("_sheet4x.png")));
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorButtonTest,
                         ::testing::Values(ButtonKind{"pad_kick1", PadLook("kick1")},
                                           ButtonKind{"save_kit", CommandLook(121, 25, "save kit")},
                                           ButtonKind{"reset_kit",
                                                      CommandLook(121, 25, "reset kit")},
                                           ButtonKind{"preview", CommandLook(89, 33, " preview")},
                                           ButtonKind{"load", CommandLook(81, 25, "load")}),
                         hemitest::CaseName());

}  // namespace
}  // namespace zb6
