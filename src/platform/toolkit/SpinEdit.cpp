/*
 * Keeps an integer as the text of a line edit and works the number out on demand, so no second
 * copy can fall out of step. Arrow keys and buttons go through Step to SetValue, and leaving the
 * field calls SetValue directly; there the value is clamped, the text written and OnChange fired.
 * Typing bypasses that path, so until the focus leaves, the text may be out of range or no number
 * at all.
 */
#include "platform/toolkit/SpinEdit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <QSignalBlocker>
#include <QString>
#include <QToolButton>
#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>
#include <optional>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/FontConversion.h"
#include "platform/toolkit/UserEvent.h"

namespace zb6 {

namespace {

constexpr int kButtonWidth = 15;

// Decimal with an optional sign, nothing else.
std::optional<int> ParseInteger(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes a minus sign but no plus, so the plus is skipped here: "+5" reads as 5.
  if (first != last && *first == '+') ++first;
  if (first == last || *first == '+') return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // Trailing characters or a number beyond int give no value: "5-" and "99999999999" both fail.
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

// What may be typed: signs and ASCII digits (whether they make a number is seen on leaving).
class SignsAndDigits : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& text, int&) const override {
    for (const QChar c : text)
      if (!(c == u'-' || c == u'+' || (c >= u'0' && c <= u'9'))) return Invalid;
    return Acceptable;
  }
};

}  // namespace

// Up and Down step the value; leaving the control clamps it.
class TSpinEdit::KeyAndFocusFilter : public QObject {
 public:
  explicit KeyAndFocusFilter(TSpinEdit& spin) : QObject(spin.edit_), spin_(spin) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down) {
        RunEventHandler(&spin_, [&] { spin_.Step(key == Qt::Key_Up ? 1 : -1); });
        return true;
      }
    } else if (event->type() == QEvent::FocusOut && spin_.Widget()->isVisible()) {
      // Not while the window goes away: the handlers' owner may be half destroyed by then.
      RunEventHandler(&spin_, [&] { spin_.SetValue(spin_.Value()); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TSpinEdit& spin_;
};

TSpinEdit::TSpinEdit(TComponent* AOwner) : TWinControl(AOwner, std::make_unique<QWidget>()) {
  QWidget* box = Widget();
  edit_ = new QLineEdit(box);
  edit_->setValidator(new SignsAndDigits(edit_));
  up_ = new QToolButton(box);
  down_ = new QToolButton(box);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* button : {up_, down_}) {
    // A click leaves the focus in the edit; taking it would send FocusOut and clamp the typed text
    // before the step.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
  }
  box->setFocusProxy(edit_);
  filter_ = new KeyAndFocusFilter(*this);
  edit_->installEventFilter(filter_);

  // Written texts block the signal and fire OnChange themselves; see SetValue.
  ForwardUserEvent(edit_, &QLineEdit::textChanged, this, &TSpinEdit::OnChange);
  QObject::connect(up_, &QToolButton::clicked, up_,
                   [this] { RunEventHandler(this, [this] { Step(1); }); });
  QObject::connect(down_, &QToolButton::clicked, down_,
                   [this] { RunEventHandler(this, [this] { Step(-1); }); });

  SetColor(clWhite);
  SetFont(font_);
}

// Hiding the widget on destruction moves the focus away; the filter must not see that.
TSpinEdit::~TSpinEdit() {
  edit_->removeEventFilter(filter_);
}

int TSpinEdit::Value() const {
  return ParseInteger(Text()).value_or(minValue_);
}

std::string TSpinEdit::Text() const {
  return edit_->text().toStdString();
}

// Equal limits mean no range but that of int. A maximum below the minimum is lifted to it, since
// std::clamp needs ordered bounds; every value then becomes the minimum.
long long TSpinEdit::CheckValue(long long value) const {
  if (maxValue_ != minValue_)
    value = std::clamp<long long>(value, minValue_, std::max(minValue_, maxValue_));
  return std::clamp<long long>(value, INT_MIN, INT_MAX);
}

void TSpinEdit::SetValue(int value) {
  const QString newText = QString::number(CheckValue(value));
  // Compared as text, so "007" is rewritten to "7" and counts as a change though the number is the
  // same.
  if (newText == edit_->text()) return;
  {
    const QSignalBlocker blocker(edit_);
    edit_->setText(newText);
  }
  // Runs once the text is in place and signals are back on, so a handler reads the new value.
  if (OnChange) OnChange(this);
}

// The sum is a long long, so a step up from 2147483647 clamps instead of overflowing. With limits
// 1 and 16, Up gives 2 on an empty text and 16 on a typed 99.
void TSpinEdit::Step(int delta) {
  SetValue(static_cast<int>(CheckValue(static_cast<long long>(Value()) + delta)));
}

void TSpinEdit::SetMaxLength(int value) {
  maxLength_ = value;
  // 32767 is QLineEdit's own default limit, so zero or less means no special limit.
  edit_->setMaxLength(value > 0 ? value : 32767);
}

void TSpinEdit::SetFont(const TFont& font) {
  font_ = font;
  ApplyFieldLook(*edit_, font_, Color());
}

void TSpinEdit::SetColor(TColor color) {
  TWinControl::SetColor(color);
  ApplyFieldLook(*edit_, font_, color);
}

void TSpinEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  LayoutParts();
}

void TSpinEdit::LayoutParts() {
  const int width = std::max(0, Width());
  const int height = std::max(0, Height());
  const int buttons = std::min(kButtonWidth, width);
  // The down button takes the odd pixel: 60 by 21 gives an edit 45 wide, up 10 high and down 11.
  // At 15 wide or less the buttons fill the width.
  edit_->setGeometry(0, 0, width - buttons, height);
  up_->setGeometry(width - buttons, 0, buttons, height / 2);
  down_->setGeometry(width - buttons, height / 2, buttons, height - height / 2);
}

}  // namespace zb6
