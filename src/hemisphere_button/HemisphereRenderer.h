#pragma once
// Renders the three images of a hemisphere button from its look: the raised image, the pressed
// image and the shape mask. All shading happens here, once per change of the look; painting only
// combines the images with the background.

#include <memory>
#include <string>

#include "hemisphere_button/HemisphereTypes.h"
#include "platform/graphics/Graphics.h"

namespace zb6 {

// Everything the images depend on, read from the button. The defaults are a new button's.
struct THemisphereLook {
  int Width = 25;
  int Height = 25;
  int BevelWidth = 2;  // ring width b, at least 1; the face is inset by b per ring
  THemisphereBevel BevelOuter = hbLowered;
  THemisphereBevel BevelInner = hbNone;
  TBorderStyle BorderStyle = bsNone;
  TColor BorderColor = clGray;
  // The face colour's bytes (low, middle, high), taken from FaceColor without translating
  // system colours.
  int FFaceRed = 128;
  int FFaceGreen = 128;
  int FFaceBlue = 128;
  bool FaceShaded = true;
  bool FaceTransparent = false;
  double AttenControl = 1.0;  // strength of the shading; 0 gives a flat face
  std::string Caption;
  TFont Font;
  // A strip of NumGlyphs equal cells side by side; GlyphIndex (from 1) picks the cell. The glyph
  // is drawn only when FGlyphValid is set and Glyph is not null. A NumGlyphs below 1 is taken
  // as 1 (the whole bitmap is the one cell), and a cell lying outside the bitmap draws nothing.
  const TBitmap* Glyph = nullptr;
  bool FGlyphValid = false;
  int NumGlyphs = 1;
  int GlyphIndex = 1;
  bool GlyphShaded = true;
  bool GlyphMapped = false;
  bool GlyphTransparent = true;
  bool Loading = false;  // the button is being read from a stored design
  // Device pixels per logical pixel of the screen the images are for. Above 1 (or below) the
  // same look is rendered at DevicePixels(Width, ratio) by DevicePixels(Height, ratio), with
  // the bevel width, the caption's font and margin and the border scaled likewise and the glyph
  // enlarged pixel by pixel; the images then carry the ratio. At 1 nothing is scaled.
  double DevicePixelRatio = 1.0;
};

// One rendering run. The work bitmaps live only inside RebuildImages and are released on every
// path, also when a drawing step throws.
class THemisphereRenderer {
 public:
  THemisphereRenderer(const THemisphereLook& look, TBitmap& imageOut, TBitmap& imageIn,
                      TBitmap& imageMask);
  ~THemisphereRenderer();
  THemisphereRenderer(const THemisphereRenderer&) = delete;
  THemisphereRenderer& operator=(const THemisphereRenderer&) = delete;

  // Sets the three images to Width x Height (in device pixels) and rewrites every pixel. While
  // loading, or when Width or Height is below 2, nothing changes. An error of the drawing surface
  // passes on unchanged; the mask may then be rewritten already, the other two images are not.
  void RebuildImages();

 private:
  void ScaleToDevice();
  std::unique_ptr<TBitmap> NewWorkBitmap(bool filled) const;
  void DrawShapes();
  void DrawBevels();
  void DrawFace(int ringCount, TCanvas& shape, TCanvas& out, TCanvas& in);
  void FacePixel(int x, int y, double nx, double ny, double nz);
  // Pixel x of a row of WorkOut and of WorkIn in the given colour: shaded by the normal's
  // lighting term (the pressed image by its negation), or flat.
  void ShadePixel(TColor* out, TColor* in, int x, int red, int green, int blue, bool shaded,
                  double nx, double ny, double nz);
  void DrawCaption();
  void ComposeImages();
  void DrawBorder();
  void ReleaseWorkBitmaps();

  THemisphereLook look_;  // in device pixels once a run has begun
  TBitmap scaledGlyph_;   // the glyph at the device pixel ratio, when it is not 1
  TBitmap& FImageOut;
  TBitmap& FImageIn;
  TBitmap& FImageMask;

  int W = 0;
  int H = 0;
  TRect R;
  std::unique_ptr<TBitmap> Scratch;
  std::unique_ptr<TBitmap> WorkIn;
  std::unique_ptr<TBitmap> WorkOut;
  std::unique_ptr<TBitmap> OuterShape;
  std::unique_ptr<TBitmap> FaceShape;
  std::unique_ptr<TBitmap> RingLayer1;
  std::unique_ptr<TBitmap> RingLayer2;
  int RingCount = 0;

  // State of DrawFace, read for every face pixel: the centre of the control, the glyph cell
  // and the surfaces written (directly, as a face has thousands of pixels).
  double cx_ = 0.0;
  double cy_ = 0.0;
  const TPixelSurface* glyph_ = nullptr;  // null: no glyph drawn
  int gw_ = 0;
  int gh_ = 0;
  int g0_ = 0;
  TColor tc_ = 0;
  const TPixelSurface* shape_ = nullptr;
  TPixelSurface* out_ = nullptr;
  TPixelSurface* in_ = nullptr;
  TPixelSurface* mask_ = nullptr;
};

}  // namespace zb6
