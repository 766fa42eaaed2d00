#pragma once
// A top-level window with a fixed single border: it cannot be resized by dragging.
//
// The window is its client area, where the controls sit and whose size the design gives, with an
// optional menu bar above it and status line below it. Like a platform window's client area, the
// client area excludes the menu: the controls' coordinates stay relative to it, whether or not a
// menu bar or status line is shown.

#include <QIcon>
#include <functional>
#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/toolkit/WinControl.h"

class QMenuBar;
class QStatusBar;

namespace zb6 {

// Answers whether the form may close now.
using TCloseQueryEvent = std::function<bool(TObject* Sender)>;

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  // Width and Height are the client area's; the menu bar and status line add to the window.
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
  void SetClientHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
  // Left and Top place the window's frame on the screen.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // The area the controls sit on.
  QWidget* ClientWidget() const override;
  // Made on first use, above and below the client area.
  QMenuBar* MenuBar();
  QStatusBar* StatusBar();

  // The client area's background; the menu bar and status line keep the desktop's look.
  void SetColor(TColor color) override;

  const QIcon& Icon() const { return icon_; }
  void SetIcon(const QIcon& icon);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

  void Show();
  void Hide();
  // Asks OnCloseQuery, then closes the window; closing the main form ends the message loop.
  void Close();

  // Runs `task` from the event loop once the window has been painted for the first time, or
  // soon if it already has: for work that the window's first appearance need not wait for.
  // Tasks run in the order given.
  void AfterFirstPaint(std::function<void()> task);

  // Runs OnCreate, once: call it after the design has been applied and the handlers bound.
  void DoCreate();

  // Makes the keyboard's Tab key visit the focusable controls in their TabOrder: controls of
  // one parent by TabOrder, a container's own controls right after the container's place.
  void ApplyTabOrder();

  TNotifyEvent OnCreate;
  TCloseQueryEvent OnCloseQuery;

 private:
  class Window;
  QWidget* client_ = nullptr;  // owned by the window's widget
  QMenuBar* menuBar_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  std::string caption_;
  QIcon icon_;
  TFont font_;
  bool created_ = false;
};

}  // namespace zb6
