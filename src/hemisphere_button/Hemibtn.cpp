#include "hemisphere_button/Hemibtn.h"

#include <istream>
#include <ostream>

#include "hemisphere_button/HemisphereRenderer.h"
#include "platform/toolkit/ClassRegistry.h"
#include "platform/toolkit/Filer.h"
#include "platform/toolkit/PropertyList.h"

namespace zb6 {

namespace {
// Stored designs name the class; registered with the unit, as every program holding the
// button can then read it.
const bool kRegistered = (RegisterComponentClass<THemisphereButton>("THemisphereButton"), true);
}  // namespace

THemisphereButton::THemisphereButton(TComponent* AOwner)
    : TGraphicControl(AOwner),
      FImageOut(std::make_unique<TBitmap>()),
      FImageIn(std::make_unique<TBitmap>()),
      FImageMask(std::make_unique<TBitmap>()),
      FGlyph(std::make_unique<TBitmap>()),
      FFont(std::make_unique<TFont>()) {
  // The base's SetBounds, not ours: a new button renders nothing and FLastWidth/FLastHeight
  // stay -1, so its first placement renders it.
  TGraphicControl::SetBounds(Left(), Top(), 25, 25);
}

THemisphereButton::~THemisphereButton() = default;

// ---------------------------------------------------------------------------------------------
// Stored design

namespace {

// An unrendered button has empty images, whose file image is empty: it reads back as empty.
TFiler::TBlockReader ImageReader(TBitmap& bitmap) {
  return [&bitmap](std::istream& in) {
    if (in.peek() == std::char_traits<char>::eof()) {
      bitmap.SetSize(0, 0);
      return;
    }
    bitmap.LoadFromStream(in);
  };
}

TFiler::TBlockWriter ImageWriter(const TBitmap& bitmap) {
  return [&bitmap](std::ostream& out) { bitmap.SaveToStream(out); };
}

}  // namespace

void THemisphereButton::DefineProperties(TFiler& Filer) {
  TGraphicControl::DefineProperties(Filer);
  Filer.DefineProperty(
      "GlyphValid", [this](bool v) { FGlyphValid = v; }, [this] { return FGlyphValid; }, true);
  Filer.DefineBinaryProperty("ImageOut", ImageReader(*FImageOut), ImageWriter(*FImageOut), true);
  Filer.DefineBinaryProperty("ImageIn", ImageReader(*FImageIn), ImageWriter(*FImageIn), true);
  Filer.DefineBinaryProperty("ImageMask", ImageReader(*FImageMask), ImageWriter(*FImageMask), true);
  Filer.DefineBinaryProperty("ImageGlyph", ImageReader(*FGlyph), ImageWriter(*FGlyph), FGlyphValid);
}

void THemisphereButton::DescribeProperties(TPropertyList& Properties) {
  TGraphicControl::DescribeProperties(Properties);
  static const std::vector<std::string> kBevels{"hbNone", "hbLowered", "hbRaised"};
  static const std::vector<std::string> kBorderStyles{"bsNone", "bsSingle"};
  static const std::vector<std::string> kFontStyles{"fsBold", "fsItalic", "fsUnderline",
                                                    "fsStrikeOut"};
  auto& p = Properties;
  // None of the button's own properties declares a default: all are always stored. Events are
  // connected by code, not stored.
  p.AddBoolean(
      "AllowAllUp", [this] { return FAllowAllUp; }, [this](bool v) { SetAllowAllUp(v); });
  p.AddFloat(
      "AttenControl", [this] { return FAttenControl; }, [this](double v) { SetAttenControl(v); });
  p.AddEnum<THemisphereBevel>(
      "BevelInner", kBevels, [this] { return FBevelInner; },
      [this](THemisphereBevel v) { SetBevelInner(v); });
  p.AddEnum<THemisphereBevel>(
      "BevelOuter", kBevels, [this] { return FBevelOuter; },
      [this](THemisphereBevel v) { SetBevelOuter(v); });
  p.AddInteger(
      "BevelWidth", [this] { return FBevelWidth; }, [this](int v) { SetBevelWidth(v); });
  p.AddColor(
      "BorderColor", [this] { return FBorderColor; }, [this](TColor v) { SetBorderColor(v); });
  p.AddEnum<TBorderStyle>(
      "BorderStyle", kBorderStyles, [this] { return FBorderStyle; },
      [this](TBorderStyle v) { SetBorderStyle(v); });
  p.AddString(
      "Caption", [this] { return FCaption; }, [this](const std::string& v) { SetCaption(v); });
  p.AddBoolean(
      "Down", [this] { return FDown; }, [this](bool v) { SetDown(v); });
  p.AddColor(
      "FaceColor", [this] { return FFaceColor; }, [this](TColor v) { SetFaceColor(v); });
  p.AddBoolean(
      "FaceShaded", [this] { return FFaceShaded; }, [this](bool v) { SetFaceShaded(v); });
  p.AddBoolean(
      "FaceTransparent", [this] { return FFaceTransparent; },
      [this](bool v) { SetFaceTransparent(v); });
  // The font travels as its attributes; each one read is assigned as a whole font.
  auto withFont = [this](auto change) {
    TFont font = *FFont;
    change(font);
    SetFont(font);
  };
  p.AddString(
      "Font.Name", [this] { return FFont->Name; },
      [withFont](const std::string& v) { withFont([&](TFont& f) { f.Name = v; }); });
  p.AddInteger(
      "Font.Height", [this] { return FFont->Height; },
      [withFont](int v) { withFont([&](TFont& f) { f.Height = v; }); });
  p.AddSet(
      "Font.Style", kFontStyles, [this] { return unsigned{FFont->Style}; },
      [withFont](unsigned v) {
        withFont([&](TFont& f) { f.Style = static_cast<TFontStyles>(v); });
      });
  p.AddColor(
      "Font.Color", [this] { return FFont->Color; },
      [withFont](TColor v) { withFont([&](TFont& f) { f.Color = v; }); });
  p.AddInteger(
      "GlyphIndex", [this] { return FGlyphIndex; }, [this](int v) { SetGlyphIndex(v); });
  p.AddBoolean(
      "GlyphShaded", [this] { return FGlyphShaded; }, [this](bool v) { SetGlyphShaded(v); });
  p.AddBoolean(
      "GlyphMapped", [this] { return FGlyphMapped; }, [this](bool v) { SetGlyphMapped(v); });
  p.AddBoolean(
      "GlyphTransparent", [this] { return FGlyphTransparent; },
      [this](bool v) { SetGlyphTransparent(v); });
  p.AddInteger(
      "GroupIndex", [this] { return FGroupIndex; }, [this](int v) { SetGroupIndex(v); });
  p.AddInteger(
      "NumGlyphs", [this] { return FNumGlyphs; }, [this](int v) { SetNumGlyphs(v); });
}

// ---------------------------------------------------------------------------------------------
// Size, rendering, painting

void THemisphereButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The requested size is compared, not the resulting bounds; a move alone renders nothing.
  if (AWidth == FLastWidth && AHeight == FLastHeight) return;
  if (!IsLoading()) {
    RebuildImages();
    Invalidate();
  }
  FLastWidth = AWidth;
  FLastHeight = AHeight;
}

void THemisphereButton::RebuildImages() {
  if (!IsLoading()) ++rebuildCount_;
  const THemisphereLook look = Look();
  THemisphereRenderer(look, *FImageOut, *FImageIn, *FImageMask).RebuildImages();
  RenderDeviceImages(look);
}

THemisphereLook THemisphereButton::Look() const {
  THemisphereLook look;
  look.Width = Width();
  look.Height = Height();
  look.BevelWidth = FBevelWidth;
  look.BevelOuter = FBevelOuter;
  look.BevelInner = FBevelInner;
  look.BorderStyle = FBorderStyle;
  look.BorderColor = FBorderColor;
  look.FFaceRed = FFaceRed;
  look.FFaceGreen = FFaceGreen;
  look.FFaceBlue = FFaceBlue;
  look.FaceShaded = FFaceShaded;
  look.FaceTransparent = FFaceTransparent;
  look.AttenControl = FAttenControl;
  look.Caption = FCaption;
  look.Font = *FFont;
  look.Glyph = FGlyph.get();
  look.FGlyphValid = FGlyphValid;
  look.NumGlyphs = FNumGlyphs;
  look.GlyphIndex = FGlyphIndex;
  look.GlyphShaded = FGlyphShaded;
  look.GlyphMapped = FGlyphMapped;
  look.GlyphTransparent = FGlyphTransparent;
  look.Loading = IsLoading();
  return look;
}

void THemisphereButton::RenderDeviceImages(const THemisphereLook& look) {
  const double ratio = DevicePixelRatio();
  if (ratio == 1.0) {
    deviceImages_.reset();
    return;
  }
  // Like the images above, they stay as they are while loading or below 2 x 2.
  if (look.Loading || look.Width < 2 || look.Height < 2) return;
  if (!deviceImages_) deviceImages_ = std::make_unique<TDeviceImages>();
  THemisphereLook scaled = look;
  scaled.DevicePixelRatio = ratio;
  THemisphereRenderer(scaled, deviceImages_->Out, deviceImages_->In, deviceImages_->Mask)
      .RebuildImages();
}

void THemisphereButton::MatchDevicePixelRatio() {
  // Nothing rendered or read yet (a new button paints nothing), or already at this ratio.
  if (IsLoading() || FImageMask->Empty()) return;
  if (DeviceImageMask().DevicePixelRatio() == DevicePixelRatio()) return;
  if (DevicePixelRatio() == 1.0) {
    deviceImages_.reset();  // the images above are the ones for this screen
    return;
  }
  ++rebuildCount_;
  RenderDeviceImages(Look());
}

void THemisphereButton::LookChanged() {
  RebuildImages();
  Invalidate();
}

void THemisphereButton::Paint() {
  if (IsLoading()) return;
  // The canvas is at the ratio of the images painted (PaintPixelRatio), so they meet pixel for
  // pixel.
  TBitmap& imageOut = deviceImages_ ? deviceImages_->Out : *FImageOut;
  TBitmap& imageIn = deviceImages_ ? deviceImages_->In : *FImageIn;
  TBitmap& imageMask = deviceImages_ ? deviceImages_->Mask : *FImageMask;
  const int W = imageMask.Width();
  const int H = imageMask.Height();
  const TRect R = Rect(0, 0, W, H);
  TCanvas& canvas = Canvas();

  // A = what the parent shows here, cleared to black where the button is opaque.
  TBitmap A;
  A.SetSize(W, H);
  A.Canvas().CopyMode = SRCCOPY;
  A.Canvas().CopyRect(R, canvas, R);
  A.Canvas().CopyMode = SRCAND;
  A.Canvas().CopyRect(R, imageMask.Canvas(), R);

  // B = the current image, cleared to black where the background shows.
  TBitmap B;
  B.SetSize(W, H);
  B.Canvas().CopyRect(R, imageMask.Canvas(), R);
  B.Canvas().CopyMode = SRCERASE;
  B.Canvas().CopyRect(R, (FDown ? imageIn : imageOut).Canvas(), R);

  A.Canvas().CopyMode = SRCPAINT;
  A.Canvas().CopyRect(R, B.Canvas(), R);
  canvas.CopyRect(R, A.Canvas(), R);
}

// ---------------------------------------------------------------------------------------------
// Property setters

template <class T>
void THemisphereButton::SetLookProperty(T& field, const T& value, bool accepted) {
  if (!accepted || value == field) return;
  field = value;
  LookChanged();
}

void THemisphereButton::SetAttenControl(double Value) {
  SetLookProperty(FAttenControl, Value);
}
void THemisphereButton::SetBevelInner(THemisphereBevel Value) {
  SetLookProperty(FBevelInner, Value);
}
void THemisphereButton::SetBevelOuter(THemisphereBevel Value) {
  SetLookProperty(FBevelOuter, Value);
}
void THemisphereButton::SetBevelWidth(int Value) {
  SetLookProperty(FBevelWidth, Value, Value >= 1);
}
void THemisphereButton::SetBorderColor(TColor Value) {
  SetLookProperty(FBorderColor, Value);
}
void THemisphereButton::SetBorderStyle(TBorderStyle Value) {
  SetLookProperty(FBorderStyle, Value);
}
void THemisphereButton::SetCaption(const std::string& Value) {
  SetLookProperty(FCaption, Value);
}
void THemisphereButton::SetFaceShaded(bool Value) {
  SetLookProperty(FFaceShaded, Value);
}
void THemisphereButton::SetFaceTransparent(bool Value) {
  SetLookProperty(FFaceTransparent, Value);
}
void THemisphereButton::SetGlyphShaded(bool Value) {
  SetLookProperty(FGlyphShaded, Value);
}
void THemisphereButton::SetGlyphMapped(bool Value) {
  SetLookProperty(FGlyphMapped, Value);
}
void THemisphereButton::SetGlyphTransparent(bool Value) {
  SetLookProperty(FGlyphTransparent, Value);
}
void THemisphereButton::SetNumGlyphs(int Value) {
  SetLookProperty(FNumGlyphs, Value);
}

void THemisphereButton::SetGlyphIndex(int Value) {
  // A stored design holds GlyphIndex before NumGlyphs, so loading takes any positive index.
  SetLookProperty(FGlyphIndex, Value, Value > 0 && (IsLoading() || Value <= FNumGlyphs));
}

void THemisphereButton::SetFaceColor(TColor Value) {
  if (Value == FFaceColor) return;
  FFaceBlue = static_cast<int>((Value >> 16) & 0xFF);
  FFaceGreen = static_cast<int>((Value >> 8) & 0xFF);
  FFaceRed = static_cast<int>(Value & 0xFF);
  SetLookProperty(FFaceColor, Value);
}

void THemisphereButton::SetDown(bool Value) {
  if (Value == FDown) return;
  FDown = Value;
  Repaint();
}

void THemisphereButton::SetFont(const TFont& Value) {
  FFont->Assign(Value);
  LookChanged();
}

void THemisphereButton::SetGlyph(TBitmap* Value) {
  if (Value == FGlyph.get()) return;
  if (Value == nullptr) {
    // The pixels, NumGlyphs and GlyphIndex stay for a later glyph that is valid again.
    FGlyphValid = false;
  } else {
    FGlyphValid = true;
    FGlyph->SetSize(Value->Width(), Value->Height());
    const TRect R = Rect(0, 0, Value->Width(), Value->Height());
    FGlyph->Canvas().CopyRect(R, Value->Canvas(), R);
    const int W = FGlyph->Width();
    const int H = FGlyph->Height();
    FNumGlyphs = (H != 0 && W % H == 0) ? W / H : 1;
    FGlyphIndex = 1;
  }
  LookChanged();
}

// ---------------------------------------------------------------------------------------------
// Press handling and groups

template <class F>
void THemisphereButton::ForEachInGroup(F&& f) {
  // Without an owner there is no group to walk: a grouped button then acts on itself only.
  TComponent* owner = Owner();
  if (owner == nullptr) {
    f(*this);
    return;
  }
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    auto* button = dynamic_cast<THemisphereButton*>(owner->Components(i));
    if (button != nullptr && button->FGroupIndex == FGroupIndex) f(*button);
  }
}

void THemisphereButton::SetAllowAllUp(bool Value) {
  if (Value == FAllowAllUp) return;
  if (IsLoading() || FGroupIndex == 0) {
    FAllowAllUp = Value;
    return;
  }
  ForEachInGroup([Value](THemisphereButton& button) { button.FAllowAllUp = Value; });
}

bool THemisphereButton::HitTest(int X, int Y) const {
  const double cx = Width() / 2.0;
  const double cy = Height() / 2.0;
  const int b =
      (FBevelOuter != hbNone ? FBevelWidth : 0) + (FBevelInner != hbNone ? FBevelWidth : 0);
  const double ax = cx - b;
  const double ay = cy - b;
  // Rings taking up exactly half the width or height leave no face to press.
  if (ax == 0.0 || ay == 0.0) return false;
  const double dx = (X - cx) / ax;
  const double dy = (Y - cy) / ay;
  return dx * dx + dy * dy <= 1.0;
}

void THemisphereButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!Enabled() || !HitTest(X, Y)) return;
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FTracking = true;
  FDownOnPress = FDown;
  SetDown(true);
  if ((Shift & ssDouble) != 0 && OnDblClick) OnDblClick(this);
}

void THemisphereButton::MouseMove(TShiftState Shift, int X, int Y) {
  // Pressed exactly while the pointer is on the face, for a press that began with it up.
  if (FTracking && !FDownOnPress) SetDown(HitTest(X, Y));
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void THemisphereButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The first release of any button ends the tracking.
  if (FTracking) {
    FTracking = false;
    if (HitTest(X, Y)) {
      // OnClick sees the button still pressed. A handler that throws must not leave it drawn
      // pressed: the release takes effect before the exception goes on to the application.
      try {
        if (OnClick) OnClick(this);
      } catch (...) {
        ReleaseAfterClick();
        throw;
      }
      ReleaseAfterClick();
    }
  }
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void THemisphereButton::ReleaseAfterClick() {
  if (FGroupIndex == 0) {
    SetDown(false);
  } else if (FAllowAllUp || !FDownOnPress) {
    ForEachInGroup([this](THemisphereButton& button) {
      if (&button != this) button.SetDown(false);
    });
    SetDown(!FDownOnPress);
  }
}

}  // namespace zb6
