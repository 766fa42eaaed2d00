#pragma once
// The application object: one per process. It owns the Qt application and the forms, runs the
// message loop, and is the default handler of exceptions that leave event handlers: their
// message is shown in a modal box and the loop carries on.

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/Component.h"

namespace zb6 {

class TForm;

class TApplication : public TComponent {
 public:
  // Creates the Qt application; argc and argv must outlive this object.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  void Initialize();
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);

  // Creates a form owned by the application (the form's constructor applies its design), then
  // runs its OnCreate. The first form created is the main form.
  template <class TFormClass>
  TFormClass* CreateForm() {
    auto* form = new TFormClass(this);
    FormCreated(form);
    return form;
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main form and runs the message loop until it closes; returns the exit code.
  int Run();

  // Reports the exception being handled (call only inside a catch block): OnException when
  // set, otherwise a message box with the exception's message.
  void HandleException(TObject* Sender);
  std::function<void(TObject* Sender, const std::exception_ptr& E)> OnException;

 private:
  class QtApplication;
  void FormCreated(TForm* form);

  std::unique_ptr<QtApplication> qtApplication_;
  TForm* mainForm_ = nullptr;
  std::string title_;
};

// The one application object, or nullptr when none exists.
TApplication* Application();

// The message of the exception being handled (call only inside a catch block).
std::string CurrentExceptionMessage();

// Runs a handler for the user's action. An exception leaving it goes to the application's
// default handler (or straight to an error box without an application) and ends here, so it
// never unwinds through Qt's event processing.
void RunEventHandler(TObject* Sender, const std::function<void()>& handler);

}  // namespace zb6
