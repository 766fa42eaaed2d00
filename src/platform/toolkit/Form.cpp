#include "platform/toolkit/Form.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QString>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/FontConversion.h"

namespace zb6 {

class TForm::Window : public QWidget {
 public:
  Window()
      : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowCloseButtonHint) {}
  TForm* form = nullptr;
  bool exposed = false;
  std::vector<std::function<void()>> afterFirstPaint;

 protected:
  // The native window exists from here on; its first exposure is what the tasks wait for. The
  // widget's own paint would not do: a client area that covers it is painted instead.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (!exposed && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && watched == windowHandle() &&
        windowHandle()->isExposed() && !exposed) {
      exposed = true;
      watched->removeEventFilter(this);
      // Posted, so that they run once the window has handled this exposure: painted and shown.
      for (auto& task : afterFirstPaint) QTimer::singleShot(0, this, std::move(task));
      afterFirstPaint.clear();
    }
    return QWidget::eventFilter(watched, event);
  }

  void closeEvent(QCloseEvent* event) override {
    bool mayClose = true;
    if (form != nullptr && form->OnCloseQuery) {
      RunEventHandler(form, [&] { mayClose = form->OnCloseQuery(form); });
    }
    if (mayClose) {
      event->accept();
    } else {
      event->ignore();
    }
  }
};

namespace {

// The widget that takes the focus for a control (a composite control's editing part).
QWidget* FocusWidgetOf(QWidget* widget) {
  while (widget->focusProxy() != nullptr) widget = widget->focusProxy();
  return widget;
}

void CollectTabStops(const TWinControl& parent, std::vector<QWidget*>& chain) {
  std::vector<TWinControl*> children;
  for (int i = 0; i < parent.ControlCount(); ++i) {
    if (auto* child = dynamic_cast<TWinControl*>(parent.Controls(i))) children.push_back(child);
  }
  // Unnumbered controls keep their placing order after the numbered ones.
  const auto key = [](const TWinControl* c) { return c->TabOrder() < 0 ? INT_MAX : c->TabOrder(); };
  std::stable_sort(children.begin(), children.end(),
                   [&](const TWinControl* a, const TWinControl* b) { return key(a) < key(b); });
  for (TWinControl* child : children) {
    QWidget* focusWidget = FocusWidgetOf(child->Widget());
    if (child->TabStop() && focusWidget->focusPolicy() != Qt::NoFocus) chain.push_back(focusWidget);
    CollectTabStops(*child, chain);
  }
}

}  // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, std::make_unique<Window>()) {
  static_cast<Window*>(Widget())->form = this;
  auto* layout = new QVBoxLayout(Widget());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The window takes exactly the size of what it holds: it cannot be resized by dragging.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  client_ = new QWidget(Widget());
  client_->setFixedSize(0, 0);
  layout->addWidget(client_);
  SetTabStop(false);
  SetColor(Color());
  SetFont(font_);
}

TForm::~TForm() {
  static_cast<Window*>(Widget())->form = nullptr;
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  Widget()->setWindowTitle(QString::fromStdString(caption));
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The control has clamped what it was given to what a window can be.
  client_->setFixedSize(Width(), Height());
  Widget()->layout()->activate();
  Widget()->move(Left(), Top());
}

QWidget* TForm::ClientWidget() const {
  return client_;
}

QMenuBar* TForm::MenuBar() {
  if (menuBar_ == nullptr) {
    menuBar_ = new QMenuBar(Widget());
    // Shown now also when the window already is: a hidden menu bar answers no shortcut.
    menuBar_->show();
    Widget()->layout()->setMenuBar(menuBar_);
    Widget()->layout()->activate();
  }
  return menuBar_;
}

QStatusBar* TForm::StatusBar() {
  if (statusBar_ == nullptr) {
    statusBar_ = new QStatusBar(Widget());
    // The window is not resizable, so a size grip would only mislead.
    statusBar_->setSizeGripEnabled(false);
    statusBar_->show();
    static_cast<QVBoxLayout*>(Widget()->layout())->addWidget(statusBar_);
    Widget()->layout()->activate();
  }
  return statusBar_;
}

void TForm::SetColor(TColor color) {
  TWinControl::SetColor(color);
  if (client_ == nullptr) return;  // still being built: the constructor applies it
  // The window itself keeps the desktop's colours, for the menu bar and status line.
  client_->setPalette(Widget()->palette());
  client_->setAutoFillBackground(true);
  Widget()->setPalette(QPalette());
  client_->update();
}

void TForm::SetIcon(const QIcon& icon) {
  icon_ = icon;
  Widget()->setWindowIcon(icon);
}

void TForm::SetFont(const TFont& font) {
  font_ = font;
  // The design's font is the client area's; menus keep the desktop's.
  client_->setFont(ToQFont(font));
}

void TForm::Show() {
  // The window maps at its final size: the style's polish of the menu bar and the status line
  // (their fonts, their margins) happens now, not while they are first shown, which came after
  // the window's size was fixed and made it grow once it was on the screen.
  QWidget* window = Widget();
  if (!window->isVisible()) {
    window->ensurePolished();
    window->layout()->invalidate();
    window->layout()->activate();
  }
  window->show();
}

void TForm::Hide() {
  Widget()->hide();
}

void TForm::Close() {
  Widget()->close();
}

void TForm::AfterFirstPaint(std::function<void()> task) {
  auto* window = static_cast<Window*>(Widget());
  if (window->exposed) {
    QTimer::singleShot(0, window, std::move(task));
  } else {
    window->afterFirstPaint.push_back(std::move(task));
  }
}

void TForm::DoCreate() {
  if (created_) return;
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void TForm::ApplyTabOrder() {
  std::vector<QWidget*> chain;
  CollectTabStops(*this, chain);
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace zb6
