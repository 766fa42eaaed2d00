// ZB6edit: initialise the application, create the editor window with its menus, open the kit file
// given on the command line, and run until the window is closed.
//   ZB6_editor [KIT_FILE]

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTimer>
#include <string>

#include "app/EditorShell.h"
#include "app_info/AppInfo.h"
#include "editor_window/zb6Edit.h"
#include "platform/sound/PlaySound.h"
#include "platform/toolkit/Application.h"

int main(int argc, char** argv) {
  zb6::TApplication application(argc, argv);
  application.Initialize();
  application.SetTitle(zb6::kAppName);
  QCoreApplication::setOrganizationName(zb6::kAppName);
  QCoreApplication::setApplicationVersion(zb6::kAppVersion);
  QGuiApplication::setDesktopFileName(zb6::kAppId);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Edits the drum kits of an 18-pad sample-playing drum instrument.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("KIT_FILE", "A kit file to open.", "[KIT_FILE]");
  parser.process(QCoreApplication::arguments());

  auto* form = application.CreateForm<zb6::TZb6EditorForm>();
  zb6::TEditorShell shell(*form);
  if (!parser.positionalArguments().isEmpty()) {
    // Once the window is up, so that a file that cannot be opened says why over it.
    const std::string kit = parser.positionalArguments().first().toStdString();
    QTimer::singleShot(0, &shell, [&shell, kit] { shell.OpenKitUnasked(kit); });
  }
  // Once the window is up, start the audio system on the side, so that the first pad or file
  // click plays at once instead of waiting for it.
  QTimer::singleShot(0, [] { zb6::PrepareSoundOutput(); });
  return application.Run();
}
