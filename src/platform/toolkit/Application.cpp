#include "platform/toolkit/Application.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>
#include <QString>
#include <stdexcept>

#include "platform/toolkit/Form.h"
#include "platform/toolkit/MessageBox.h"

namespace zb6 {

namespace {
TApplication* theApplication = nullptr;

// A style's standard icon, asked of the style when it is first drawn or measured.
class TDeferredStyleIcon : public QIconEngine {
 public:
  TDeferredStyleIcon(const QStyle* style, QStyle::StandardPixmap which)
      : style_(style), which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return Icon().isNull(); }
  QString key() const override { return QStringLiteral("zb6.deferredStyleIcon"); }
  QIconEngine* clone() const override { return new TDeferredStyleIcon(style_, which_); }

 private:
  const QIcon& Icon() {
    if (!made_ && style_ != nullptr) {
      icon_ = style_->standardIcon(which_);
      made_ = true;
    }
    return icon_;
  }

  QPointer<const QStyle> style_;
  QStyle::StandardPixmap which_;
  bool made_ = false;
  QIcon icon_;
};

// The platform's own style, but for the menu bar's overflow button: each menu bar makes that
// button with its icon at once, and the icon is a picture file, for whose reading Qt opens every
// image-format plug-in. The button only shows when the menus do not fit, so its icon is made
// when it is first drawn.
class TApplicationStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (which == SP_ToolBarHorizontalExtensionButton && option == nullptr)
      return QIcon(new TDeferredStyleIcon(baseStyle(), which));
    return QProxyStyle::standardIcon(which, option, widget);
  }
};

}  // namespace

// Catches what escapes an event's processing: Qt's event loop must never be unwound.
class TApplication::QtApplication : public QApplication {
 public:
  QtApplication(int& argc, char** argv, TApplication& owner)
      : QApplication(argc, argv), owner_(owner) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      owner_.HandleException(nullptr);
      return false;
    }
  }

 private:
  TApplication& owner_;
};

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
  if (theApplication != nullptr)
    throw std::logic_error("TApplication: only one application object per process");
  qtApplication_ = std::make_unique<QtApplication>(argc, argv, *this);
  QApplication::setStyle(new TApplicationStyle);
  theApplication = this;
}

TApplication::~TApplication() {
  // The forms' widgets must go while the Qt application still exists.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  theApplication = nullptr;
}

void TApplication::Initialize() {
  if (title_.empty()) SetTitle(QApplication::applicationName().toStdString());
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  QApplication::setApplicationName(QString::fromStdString(title));
}

void TApplication::FormCreated(TForm* form) {
  if (mainForm_ == nullptr) mainForm_ = form;
  form->DoCreate();
}

int TApplication::Run() {
  if (mainForm_ == nullptr) return 0;
  mainForm_->Show();
  return QApplication::exec();
}

void TApplication::HandleException(TObject* Sender) {
  if (OnException) {
    OnException(Sender, std::current_exception());
    return;
  }
  ShowErrorMessage(CurrentExceptionMessage());
}

TApplication* Application() {
  return theApplication;
}

std::string CurrentExceptionMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

void RunEventHandler(TObject* Sender, const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (...) {
    if (Application() != nullptr) {
      Application()->HandleException(Sender);
    } else {
      ShowErrorMessage(CurrentExceptionMessage());
    }
  }
}

}  // namespace zb6
