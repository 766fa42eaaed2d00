// ZB6edit: initialise the application, create the editor window, run until it is closed.

#include "platform/toolkit/Application.h"
#include "zb6Edit/zb6Edit.h"

int main(int argc, char** argv) {
  zb6::TApplication application(argc, argv);
  application.Initialize();
  application.SetTitle("ZB6edit");
  application.CreateForm<zb6::TZb6EditorForm>();
  return application.Run();
}
