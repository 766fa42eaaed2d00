// ZB6edit: initialise the application, create the editor window with its menus, open the kit file
// given on the command line, and run until the window is closed.
//   ZB6_editor [KIT_FILE]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <string>
#include <string_view>

#include "app/EditorShell.h"
#include "app_info/AppInfo.h"
#include "editor_window/zb6Edit.h"
#include "platform/sound/PlaySound.h"
#include "platform/toolkit/Application.h"

namespace {

void DescribeCommandLine(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      "Edits the drum kits of an 18-pad sample-playing drum instrument.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("KIT_FILE", "A kit file to open.", "[KIT_FILE]");
}

// --help and --version answer on a terminal where no display is reachable too, so they are
// given before the window's application object, which needs one, exists.
bool AsksOnlyForText(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "-?" || argument == "--help" || argument == "--help-all" ||
        argument == "-v" || argument == "--version")
      return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksOnlyForText(argc, argv)) {
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationVersion(zb6::kAppVersion);
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.process(core);  // prints the text and ends the program
    return 0;
  }

  zb6::TApplication application(argc, argv);
  application.Initialize();
  application.SetTitle(zb6::kAppName);
  QCoreApplication::setOrganizationName(zb6::kAppName);
  QCoreApplication::setApplicationVersion(zb6::kAppVersion);
  QGuiApplication::setDesktopFileName(zb6::kAppId);

  QCommandLineParser parser;
  DescribeCommandLine(parser);
  parser.process(QCoreApplication::arguments());

  auto* form = application.CreateForm<zb6::TZb6EditorForm>();
  zb6::TEditorShell shell(*form, form->Editing(),
                         {[form] { return form->SaveKit(); }, [form] { return form->SaveKitAs(); },
                          [form] { form->initialisierButtonClick(nullptr); },
                          [form] { return form->CheckBeforeSave(); }, &form->OnKitFileDropped,
                          &form->OnSaveWithSamples});
  if (!parser.positionalArguments().isEmpty()) {
    // Once the window is up, so that a file that cannot be opened says why over it.
    const std::string kit = parser.positionalArguments().first().toStdString();
    form->AfterFirstPaint([&shell, kit] { shell.OpenKitUnasked(kit); });
  }
  // Once the window is up, start the audio system on the side, so that the first pad or file
  // click plays at once instead of waiting for it. Queued after the window's icon, whose drawing
  // images are freed by then, so that the two do not add up in memory.
  form->AfterFirstPaint([] { zb6::PrepareSoundOutput(); });
  return application.Run();
}
