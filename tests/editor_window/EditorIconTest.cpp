// The program's icon at every size the desktop asks for: the 32-pixel image as it always was,
// larger ones with a ring that widens with them, and the window's QIcon holding each size drawn
// at that size rather than scaled.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <array>
#include <ostream>
#include <string>
#include <utility>

#include "editor_window/EditorIcon.h"

namespace zb6::test {
namespace {

bool IsGrey(QRgb c) {
  return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}
bool IsOlive(QRgb c) {
  return qRed(c) > qBlue(c) + 40 && qGreen(c) > qBlue(c) + 40;
}

// The icon before it came in many sizes, saved from the window: the 32-pixel image must not
// change by a single pixel.
TEST(EditorIcon, At32PixelsKeepsEveryPixel) {
  const QImage expected =
      QImage(QStringLiteral(ZB6_EDITOR_ICON_32_PNG)).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(expected.size(), QSize(32, 32)) << ZB6_EDITOR_ICON_32_PNG;
  const QImage icon = EditorIconImage(32);
  ASSERT_EQ(icon.size(), QSize(32, 32));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(icon.pixel(x, y), expected.pixel(x, y)) << "pixel " << x << ", " << y;
}

struct TIconSize {
  int size;
  int ring;  // width of the grey ring around the face, in pixels
};

void PrintTo(const TIconSize& row, std::ostream* os) {
  *os << row.size << " pixels, ring " << row.ring;
}

class EditorIconSize : public ::testing::TestWithParam<TIconSize> {};

// Across the middle row: the grey ring from the left edge, one black pixel of border, then the
// olive face; the corners stay transparent.
TEST_P(EditorIconSize, IsADomeFillingTheSquareWithAScaledRing) {
  const auto [size, ring] = GetParam();
  const QImage icon = EditorIconImage(size);
  ASSERT_EQ(icon.size(), QSize(size, size));
  const std::array<std::pair<int, int>, 4> corners = {
      {{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}};
  for (const auto& [x, y] : corners)
    EXPECT_EQ(qAlpha(icon.pixel(x, y)), 0) << "corner " << x << ", " << y;

  const int middle = size / 2;
  for (int x = 0; x < ring; ++x) {
    const QRgb c = icon.pixel(x, middle);
    EXPECT_EQ(qAlpha(c), 255) << "x " << x;
    EXPECT_TRUE(IsGrey(c)) << "ring at x " << x << ": " << std::hex << c;
  }
  EXPECT_EQ(icon.pixel(ring, middle), qRgba(0, 0, 0, 255)) << "border at x " << ring;
  EXPECT_TRUE(IsOlive(icon.pixel(ring + 1, middle))) << "face at x " << ring + 1;
  EXPECT_TRUE(IsOlive(icon.pixel(middle, middle))) << "centre";
  EXPECT_EQ(qAlpha(icon.pixel(middle, 0)), 255) << "top edge";
  EXPECT_EQ(qAlpha(icon.pixel(middle, size - 1)), 255) << "bottom edge";
}

INSTANTIATE_TEST_SUITE_P(HicolorSizes, EditorIconSize,
                         ::testing::Values(TIconSize{16, 1}, TIconSize{22, 1}, TIconSize{24, 1},
                                           TIconSize{32, 2}, TIconSize{48, 3}, TIconSize{64, 4},
                                           TIconSize{128, 8}, TIconSize{256, 16},
                                           TIconSize{512, 32}),
                         [](const auto& row) { return "Size" + std::to_string(row.param.size); });

// A desktop asking for 16 or 256 pixels gets an image drawn at that size, not the 32-pixel one
// scaled.
TEST(EditorIcon, WindowIconHoldsEverySizeDrawnAtThatSize) {
  const QIcon icon = EditorIcon();
  EXPECT_EQ(
      icon.availableSizes(),
      (QList<QSize>{
          {16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QImage shown =
        icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, EditorIconImage(size)) << "size " << size;
  }
}

}  // namespace
}  // namespace zb6::test
