#include "platform/toolkit/Application.h"

#include <QApplication>
#include <QString>
#include <stdexcept>

#include "platform/toolkit/Form.h"
#include "platform/toolkit/MessageBox.h"

namespace zb6 {

namespace {
TApplication* theApplication = nullptr;
}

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
