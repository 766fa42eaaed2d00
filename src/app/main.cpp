// ZB6edit: initialise the application, create the editor window, run until it is closed.

#include <QTimer>

#include "editor_window/zb6Edit.h"
#include "platform/sound/PlaySound.h"
#include "platform/toolkit/Application.h"

int main(int argc, char** argv) {
  zb6::TApplication application(argc, argv);
  application.Initialize();
  application.SetTitle("ZB6edit");
  application.CreateForm<zb6::TZb6EditorForm>();
  // Once the window is up, start the audio system on the side, so that the first pad or file
  // click plays at once instead of waiting for it.
  QTimer::singleShot(0, [] { zb6::PrepareSoundOutput(); });
  return application.Run();
}
