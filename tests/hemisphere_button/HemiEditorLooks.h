#pragma once
// The editor's button settings and a rendering run, shared by the renderer's tests and
// benchmark.

#include <string>

#include "hemisphere_button/HemisphereRenderer.h"

namespace zb6::hemitest {

struct Images {
  TBitmap Out;
  TBitmap In;
  TBitmap Mask;
};

inline void Render(const THemisphereLook& look, Images& images) {
  THemisphereRenderer(look, images.Out, images.In, images.Mask).RebuildImages();
}

inline TFont EditorFont(int height) {
  TFont font;
  font.Name = "Tahoma";
  font.Height = height;
  font.Style = fsBold;
  return font;
}

// The editor's pad button: 65 x 33, olive face, one lowered ring of width 2, no border.
inline THemisphereLook PadLook(const std::string& caption = {}) {
  THemisphereLook look;
  look.Width = 65;
  look.Height = 33;
  look.BevelOuter = hbLowered;
  look.BevelInner = hbNone;
  look.BevelWidth = 2;
  look.BorderStyle = bsNone;
  look.BorderColor = clGray;
  look.FFaceRed = 128;
  look.FFaceGreen = 128;
  look.FFaceBlue = 0;
  look.AttenControl = 1.0;
  look.FaceShaded = true;
  look.Caption = caption;
  look.Font = EditorFont(-11);
  return look;
}

// The editor's command buttons: as the pads, with a black single border and a bigger font.
inline THemisphereLook CommandLook(int width, int height, const std::string& caption) {
  THemisphereLook look = PadLook(caption);
  look.Width = width;
  look.Height = height;
  look.BorderStyle = bsSingle;
  look.BorderColor = clBlack;
  look.Font = EditorFont(-15);
  return look;
}

// A black filled ellipse on white: the shapes the renderer clips with, built independently.
inline void DrawEllipseShape(TBitmap& bitmap, int w, int h, int inset) {
  bitmap.SetSize(w, h);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = clBlack;
  canvas.Ellipse(inset, inset, w - inset, h - inset);
}

}  // namespace zb6::hemitest
