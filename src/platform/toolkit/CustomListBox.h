#pragma once
// The common part of the list controls: a list with a font, a background colour and a fixed item
// height. A list selects one item unless it allows more (the file list does).

#include <memory>
#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/toolkit/WinControl.h"

class QListWidget;

namespace zb6 {

class TCustomListBox : public TWinControl {
 public:
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  void SetColor(TColor color) override;
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);

  int Count() const;
  std::string Items(int index) const;
  // The selected row, or -1; of several selected, the one with the focus (last clicked or moved
  // to) when it is selected, else the first. A write selects that row alone (or, with -1,
  // clears) without firing events.
  int ItemIndex() const;
  void SetItemIndex(int index);

  QListWidget* ListWidget() const;

 protected:
  TCustomListBox(TComponent* AOwner, std::unique_ptr<QListWidget> list);

 private:
  class RowHeight;
  TFont font_;
  int itemHeight_ = 16;
};

}  // namespace zb6
