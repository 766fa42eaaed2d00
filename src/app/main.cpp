// ZB6edit: initialise the application, create the editor window with its menus, open the kit file
// given on the command line (after offering back the edits of a run that did not end cleanly),
// and run until the window is closed.
//   ZB6_editor [KIT_FILE]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <malloc.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "app/AudioOutputMenu.h"
#include "app/EditorShell.h"
#include "app/RecoveryOffer.h"
#include "app_info/AppInfo.h"
#include "document/KitRecovery.h"
#include "editing/KitPlayer.h"
#include "editor_window/zb6Edit.h"
#include "kit/TempFile.h"
#include "player/PlaySound.h"
#include "player/SoundEngine.h"
#include "platform/toolkit/Application.h"

namespace {

constexpr const char* kEchoStatus = "echo-status";

void DescribeCommandLine(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      "Edits the drum kits of an 18-pad sample-playing drum instrument.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("KIT_FILE", "A kit file to open.", "[KIT_FILE]");
  parser.addOption({kEchoStatus, "Also writes each status line message to standard error, one a line."});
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

  // Blocks of 64 KiB and more (images, decoded samples) are mapped and given back when freed.
  // Left to itself, glibc raises this bound to the largest block freed so far, and the window
  // icon's temporary images then stay in the heap for good: half a megabyte at start. The
  // unmapping never falls on the audio thread: the sound engine frees samples on its own thread.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);

  zb6::TApplication application(argc, argv);
  application.Initialize();
  application.SetTitle(zb6::kAppName);
  QCoreApplication::setOrganizationName(zb6::kAppName);
  QCoreApplication::setApplicationVersion(zb6::kAppVersion);
  QGuiApplication::setDesktopFileName(zb6::kAppId);

  QCommandLineParser parser;
  DescribeCommandLine(parser);
  parser.process(QCoreApplication::arguments());

  // What killed editors left in the temporary folder goes before this one adds its own.
  zb6::RemoveStaleTempFolders();
  auto* form = application.CreateForm<zb6::TZb6EditorForm>();
  zb6::TEditorShell shell(*form, form->Editing(),
                         {[form] { return form->SaveKit(); }, [form] { return form->SaveKitAs(); },
                          [form] { form->initialisierButtonClick(nullptr); },
                          [form] { return form->CheckBeforeSave(); }, &form->OnKitFileDropped,
                          [form](int pad) { form->FlashPad(pad); }, &form->OnSaveWithSamples});
  // Hits, MIDI input and MIDI files play on the sound stream the previews play on.
  zb6::SoundEngine& engine = zb6::SoundEngine::Instance();
  shell.Player().Attach(engine.Player(), engine.Song(),
                        [&engine](std::string* why) { return engine.EnsureOpen(why); });
  zb6::TAudioOutputMenu outputs(form->MenuBar(), form->Editing().StatusLine(), engine);
  // From here on a crash or a kill loses no edit: the next start offers it back.
  zb6::TKitRecovery recovery(form->Document(), zb6::DefaultRecoveryFolder());
  recovery.OnNotice([form](const std::string& text) { form->Editing().StatusLine().Show(text); });
  recovery.SetStampSource(
      [form](const std::string& file) { return form->Editing().Files().SeenStamp(file); });
  // For a script that watches the program, and for a look at what it said before a crash.
  if (parser.isSet(kEchoStatus))
    form->Editing().StatusLine().AddListener([](const std::string& text) {
      if (!text.empty()) std::fprintf(stderr, "status: %s\n", text.c_str());
    });
  std::string kit;
  if (!parser.positionalArguments().isEmpty())
    kit = parser.positionalArguments().first().toStdString();
  // Once the window is up, so that the offer and a file that cannot be opened show over it. A
  // restored kit is not replaced by the one named without asking.
  form->AfterFirstPaint([&shell, form, kit] {
    const bool restored = zb6::OfferRecovery(form->Editing(), zb6::DefaultRecoveryFolder());
    if (kit.empty()) return;
    if (restored)
      shell.OpenKit(kit);
    else
      shell.OpenKitUnasked(kit);
  });
  // Once the window is up, start the audio system on the side, so that the first pad or file
  // click plays at once instead of waiting for it. Queued after the window's icon, whose drawing
  // images are freed by then, so that the two do not add up in memory.
  form->AfterFirstPaint([] { zb6::PrepareSoundOutput(); });
  const int status = application.Run();
  // The window was closed, after the unsaved-changes question: nothing to offer next time.
  recovery.EndCleanly();
  return status;
}
