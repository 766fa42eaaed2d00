#pragma once
// A top-level window with a fixed single border: it cannot be resized by dragging.

#include <QIcon>
#include <functional>
#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/toolkit/WinControl.h"

namespace zb6 {

// Answers whether the form may close now.
using TCloseQueryEvent = std::function<bool(TObject* Sender)>;

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  // The size of the area inside the border, which is the form's whole size here.
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
  void SetClientHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
  // Left and Top place the window's frame on the screen.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  const QIcon& Icon() const { return icon_; }
  void SetIcon(const QIcon& icon);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

  void Show();
  void Hide();
  // Asks OnCloseQuery, then closes the window; closing the main form ends the message loop.
  void Close();

  // Runs OnCreate, once: call it after the design has been applied and the handlers bound.
  void DoCreate();

  // Makes the keyboard's Tab key visit the focusable controls in their TabOrder: controls of
  // one parent by TabOrder, a container's own controls right after the container's place.
  void ApplyTabOrder();

  TNotifyEvent OnCreate;
  TCloseQueryEvent OnCloseQuery;

 private:
  class Window;
  std::string caption_;
  QIcon icon_;
  TFont font_;
  bool created_ = false;
};

}  // namespace zb6
