#pragma once
// A row of tabs over one client area shared by every tab. Child controls are placed relative
// to the whole control (the tabs included), so they belong below the tab row.

#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/toolkit/WinControl.h"

class QTabBar;

namespace zb6 {

class TTabControl : public TWinControl {
 public:
  explicit TTabControl(TComponent* AOwner);

  std::vector<std::string> Tabs() const;
  void SetTabs(const std::vector<std::string>& captions);

  // -1 when there are no tabs. A write selects the tab without firing OnChange.
  int TabIndex() const;
  void SetTabIndex(int index);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // Fires after the user picked another tab (mouse or keyboard), TabIndex already changed.
  TNotifyEvent OnChange;

  QTabBar* TabBar() const { return tabBar_; }

 private:
  class Area;
  void LayoutTabBar();

  QTabBar* tabBar_;  // a child of Widget(), deleted with it
  TFont font_;
};

}  // namespace zb6
