#pragma once
// THemisphereButton: a windowless push button drawn as a shaded dome. It renders its up, down
// and mask images once per change of its look or size and only combines them with the
// background when it paints; the images travel with the stored design, so a button read from
// one shows them as stored and renders nothing until its look or size changes.

#include <memory>
#include <string>

#include "hemisphere_button/HemisphereTypes.h"
#include "platform/graphics/Graphics.h"
#include "platform/toolkit/GraphicControl.h"

namespace zb6 {

struct THemisphereLook;

class THemisphereButton : public TGraphicControl {
 public:
  // 25 x 25 through the base's SetBounds: nothing is rendered until the look or the bounds
  // are next set.
  explicit THemisphereButton(TComponent* AOwner);
  ~THemisphereButton() override;

  // After the base's: "GlyphValid", "ImageOut", "ImageIn", "ImageMask" and, while a glyph is
  // assigned, "ImageGlyph", each image as a BMP file image.
  void DefineProperties(TFiler& Filer) override;
  void DescribeProperties(TPropertyList& Properties) override;
  // Renders when the requested size differs from the last requested one (not while loading).
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // Renders the images for the current look now. For a window built in code rather than read
  // from a stored design: it sets its buttons' properties while loading and renders each once.
  void RenderImages() { RebuildImages(); }

  // Published properties. Unless noted, a setter ignores a value equal to the stored one and
  // otherwise stores it, renders the images anew and schedules a repaint.
  bool AllowAllUp() const { return FAllowAllUp; }
  // Applies to every button of the group (same owner, same nonzero GroupIndex); renders nothing.
  void SetAllowAllUp(bool Value);
  double AttenControl() const { return FAttenControl; }
  void SetAttenControl(double Value);
  THemisphereBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(THemisphereBevel Value);
  THemisphereBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(THemisphereBevel Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);  // values below 1 are ignored
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool Down() const { return FDown; }
  // Repaints at once; renders nothing and releases no other button of the group.
  void SetDown(bool Value);
  TColor FaceColor() const { return FFaceColor; }
  // Splits the value's bytes into FFaceRed, FFaceGreen, FFaceBlue, system colours untranslated.
  void SetFaceColor(TColor Value);
  bool FaceShaded() const { return FFaceShaded; }
  void SetFaceShaded(bool Value);
  bool FaceTransparent() const { return FFaceTransparent; }
  void SetFaceTransparent(bool Value);
  // Changing the font in place renders nothing; SetFont always renders.
  TFont& Font() { return *FFont; }
  const TFont& Font() const { return *FFont; }
  void SetFont(const TFont& Value);
  // The button's own glyph bitmap; SetGlyph copies a given bitmap into it (nullptr: no glyph,
  // the pixels are kept) and sets NumGlyphs from its shape and GlyphIndex to 1.
  TBitmap& Glyph() { return *FGlyph; }
  const TBitmap& Glyph() const { return *FGlyph; }
  void SetGlyph(TBitmap* Value);
  int GlyphIndex() const { return FGlyphIndex; }
  // Ignores values below 1 and, outside loading, above NumGlyphs.
  void SetGlyphIndex(int Value);
  bool GlyphShaded() const { return FGlyphShaded; }
  void SetGlyphShaded(bool Value);
  bool GlyphMapped() const { return FGlyphMapped; }
  void SetGlyphMapped(bool Value);
  bool GlyphTransparent() const { return FGlyphTransparent; }
  void SetGlyphTransparent(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }  // stored only
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);  // not range-checked

  // Fired by the press handling, always with the button as the sender.
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // Read access to the state behind the properties.
  int FaceRed() const { return FFaceRed; }
  int FaceGreen() const { return FFaceGreen; }
  int FaceBlue() const { return FFaceBlue; }
  const TBitmap& ImageOut() const { return *FImageOut; }
  const TBitmap& ImageIn() const { return *FImageIn; }
  const TBitmap& ImageMask() const { return *FImageMask; }
  // The images painted: on a screen whose device pixel ratio is not 1, the button's own
  // rendering at the control's size in device pixels (a 65 x 33 pad is 130 x 66 at ratio 2),
  // carrying the ratio; otherwise the three images above. The images above keep the logical
  // size, as the stored design holds them.
  const TBitmap& DeviceImageOut() const { return deviceImages_ ? deviceImages_->Out : *FImageOut; }
  const TBitmap& DeviceImageIn() const { return deviceImages_ ? deviceImages_->In : *FImageIn; }
  const TBitmap& DeviceImageMask() const {
    return deviceImages_ ? deviceImages_->Mask : *FImageMask;
  }
  int LastWidth() const { return FLastWidth; }
  int LastHeight() const { return FLastHeight; }
  bool GlyphValid() const { return FGlyphValid; }
  bool Tracking() const { return FTracking; }
  bool DownOnPress() const { return FDownOnPress; }
  // How often the images were rendered anew outside loading: runs of RebuildImages (including
  // runs on a button smaller than 2 x 2, which leave the images alone) and renderings for a
  // screen of another device pixel ratio.
  int RebuildCount() const { return rebuildCount_; }

 protected:
  // Lays the current image over what the parent shows, through the mask.
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  double PaintPixelRatio() const override { return DeviceImageMask().DevicePixelRatio(); }
  // Images drawn for another ratio than the screen's are rendered anew, once.
  void MatchDevicePixelRatio() override;

 private:
  struct TDeviceImages {
    TBitmap Out;
    TBitmap In;
    TBitmap Mask;
  };

  // Whether (X, Y) lies on the face: the control's ellipse shrunk by the bevel rings.
  bool HitTest(int X, int Y) const;
  void RebuildImages();
  // Everything the images depend on, as the renderer takes it.
  THemisphereLook Look() const;
  // The images for the screen's device pixel ratio, when it is not 1.
  void RenderDeviceImages(const THemisphereLook& look);
  // The common rule's reaction to a stored new value.
  void LookChanged();
  // The common rule of the look properties: a refused value or one equal to the stored one
  // changes nothing; any other is stored, then the images are rendered anew and a repaint is
  // scheduled.
  template <class T>
  void SetLookProperty(T& field, const T& value, bool accepted = true);
  // The down-state rule of a release on the face: a plain button goes up; a grouped one goes
  // down and releases the rest of its group, or up again when AllowAllUp lets it.
  void ReleaseAfterClick();
  // The buttons of this one's group in the owner's order, this one included; just this one
  // when it has no owner.
  template <class F>
  void ForEachInGroup(F&& f);

  int FFaceRed = 128;
  int FFaceGreen = 128;
  int FFaceBlue = 128;
  std::unique_ptr<TBitmap> FImageOut;
  std::unique_ptr<TBitmap> FImageIn;
  std::unique_ptr<TBitmap> FImageMask;
  std::unique_ptr<TBitmap> FGlyph;
  int FLastWidth = -1;
  int FLastHeight = -1;
  int FBevelWidth = 2;
  int FGroupIndex = 0;
  int FNumGlyphs = 1;
  int FGlyphIndex = 1;
  bool FGlyphValid = false;
  bool FTracking = false;
  bool FDownOnPress = false;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FFaceShaded = true;
  bool FGlyphShaded = true;
  bool FGlyphMapped = false;
  bool FGlyphTransparent = true;
  bool FFaceTransparent = false;
  TColor FBorderColor = clGray;
  TColor FFaceColor = 0x00808080;
  THemisphereBevel FBevelOuter = hbLowered;
  THemisphereBevel FBevelInner = hbNone;
  TBorderStyle FBorderStyle = bsNone;
  double FAttenControl = 1.0;
  std::string FCaption;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TDeviceImages> deviceImages_;  // none while the screen's ratio is 1
  int rebuildCount_ = 0;
};

}  // namespace zb6
