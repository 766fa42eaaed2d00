#pragma once
// Turns a Qt signal of a control's widget into one of the control's events.

#include <QObject>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Control.h"

namespace zb6 {

// Each emission of `signal` by `source` fires the event `event` of `control` as the user's
// action: an exception from the handler goes to the application's handler and ends there.
// Writes from code block the signal and fire the event themselves.
template <class TSource, class TSignal, class TControlClass>
void ForwardUserEvent(TSource* source, TSignal signal, TControlClass* control,
                      TNotifyEvent TControlClass::*event) {
  QObject::connect(source, signal, source, [control, event] {
    RunEventHandler(control, [control, event] {
      if (control->*event) (control->*event)(control);
    });
  });
}

}  // namespace zb6
