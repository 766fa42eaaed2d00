#pragma once
// A container with an optional single-line border and a bevel drawn inside it.

#include <cstdint>

#include "platform/graphics/Graphics.h"
#include "platform/toolkit/BorderStyle.h"
#include "platform/toolkit/WinControl.h"

namespace zb6 {

enum TPanelBevel : std::uint8_t { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* AOwner);
  ~TPanel() override;

  // Children sit inside the border: their Left and Top count from its inner edge.
  QWidget* ClientWidget() const override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel value);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

  // The width of the border on each side: 1 with bsSingle, else 0.
  int BorderWidth() const { return borderStyle_ == bsSingle ? 1 : 0; }

 private:
  class Frame;
  void LayoutClient();

  QWidget* client_;  // a child of the frame widget; deleted with it
  TPanelBevel bevelOuter_ = bvRaised;
  TBorderStyle borderStyle_ = bsNone;
  TFont font_;
};

}  // namespace zb6
