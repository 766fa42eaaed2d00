// The window's panels. Panel.h and the round button's header each declare a TBorderStyle of
// their own, so the panels are made in this unit, apart from the buttons.

#include "platform/toolkit/Panel.h"
#include "zb6Edit/zb6Edit.h"

namespace zb6 {

TPanel* TZb6EditorForm::MakePanel(const char* name, TWinControl* parent, int left, int top,
                                  int width, int height, bool framed) {
  auto* panel = new TPanel(this);
  panel->BeginLoading();
  panel->SetName(name);
  panel->SetParent(parent);
  panel->SetBounds(left, top, width, height);
  if (framed) {
    panel->SetBevelOuter(bvLowered);
    panel->SetBorderStyle(bsSingle);
  }
  return panel;
}

TWinControl* TZb6EditorForm::AsParent(TPanel* panel) { return panel; }

void TZb6EditorForm::SetPanelFont(TPanel* panel, const TFont& font) { panel->SetFont(font); }

}  // namespace zb6
