#include "platform/toolkit/Form.h"

#include <QCloseEvent>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <climits>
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

 protected:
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
  SetTabStop(false);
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
  Widget()->setFixedSize(std::max(AWidth, 0), std::max(AHeight, 0));
  Widget()->move(ALeft, ATop);
}

void TForm::SetIcon(const QIcon& icon) {
  icon_ = icon;
  Widget()->setWindowIcon(icon);
}

void TForm::SetFont(const TFont& font) {
  font_ = font;
  Widget()->setFont(ToQFont(font));
}

void TForm::Show() {
  Widget()->show();
}

void TForm::Hide() {
  Widget()->hide();
}

void TForm::Close() {
  Widget()->close();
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
