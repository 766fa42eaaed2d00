#pragma once
// A line of static text.

#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/toolkit/Control.h"

namespace zb6 {

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* AOwner);

  const std::string& Caption() const { return caption_; }
  // Changes only a differing text.
  void SetCaption(const std::string& caption);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

  // Setting a colour makes the label opaque: it paints its background in that colour.
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);

  // With AutoSize the label's size follows its text and font.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 private:
  void UpdateLook();
  void AdjustSize();

  std::string caption_;
  TFont font_;
  TColor color_ = clBtnFace;
  bool transparent_ = true;
  bool autoSize_ = true;
};

}  // namespace zb6
