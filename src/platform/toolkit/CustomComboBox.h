#pragma once
// The common part of the drop-down lists: a combo box with a font and a background colour.

#include <memory>
#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/toolkit/WinControl.h"

class QComboBox;

namespace zb6 {

class TCustomComboBox : public TWinControl {
 public:
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  void SetColor(TColor color) override;

  int Count() const;
  std::string Items(int index) const;
  int ItemIndex() const;

  QComboBox* ComboBox() const;

 protected:
  explicit TCustomComboBox(TComponent* AOwner);
  // With a combo box of the subclass's own.
  TCustomComboBox(TComponent* AOwner, std::unique_ptr<QComboBox> comboBox);
  // Shows the entry without firing anything.
  void SelectSilently(int index);

 private:
  TFont font_;
};

}  // namespace zb6
