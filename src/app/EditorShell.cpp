/*
 * Builds the menu bar's File, Edit, Kit and Help menus and carries out their commands on the
 * editing layer, the window's own commands and the toolkit's dialogs. Control starts in a menu
 * action, in one of two hooks the shell fills in for the window, or in the file watch, and most
 * ways to a kit end in OpenKitUnasked, which loads it and updates the recent files. Whoever calls
 * that must have dealt with unsaved changes first. The actions are found again by their object
 * names, and the overview window borrows some of them that way. The menus must be built before the
 * rest is used, since the play menu and the recent menu are made there.
 */
#include "app/EditorShell.h"

#include <QAction>
#include <QKeySequence>
#include <QStatusBar>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QUndoStack>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "app/ExportKit.h"
#include "app/ImportKit.h"
#include "app/KeepOnScreen.h"
#include "app/NewKitFromFolder.h"
#include "app/PlayMenu.h"
#include "app/SaveWithSamples.h"
#include "app_info/AppInfo.h"
#include "editing/DialogStart.h"
#include "editing/Editing.h"
#include "kit/Names.h"
#include "overview/OverviewWindow.h"
#include "platform/settings/SettingsStore.h"
#include "platform/toolkit/ChoiceDialog.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/Form.h"
#include "platform/toolkit/ListDialog.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/ProgressDialog.h"
#include "platform/toolkit/SaveQuestion.h"
#include "platform/toolkit/Shortcuts.h"

namespace zb6 {

namespace {

// Shared by the dialog and by OpenKit, so both ways of opening ask in the same words.
const char* const kOpenQuestion =
    "The kit has changes that are not saved. Save them before opening another kit?";
// Where Locate samples… starts next time.
const char* const kLocateFolderSetting = "locate/lastFolder";

}  // namespace

TEditorShell::TEditorShell(TForm& window, TEditing& editing, TWindowCommands commands)
    : window_(window), editing_(editing), commands_(std::move(commands)) {
  // Comes first: it makes play_, which the callback after the first paint uses without a null
  // check.
  BuildMenus();
  KeepWholeOnScreen(window_.Widget());
  fileWatch_ = new TKitFileWatch(*window_.StatusBar(), editing_, [this] { ReloadKit(); });
  // The MIDI input port of the last run, once the window is up: the MIDI libraries are loaded on
  // first use, and the start does not wait for them.
  window_.AfterFirstPaint([shell = QPointer<TEditorShell>(this)] {
    // The shell can be gone before the window is first painted. The QPointer is null then and
    // nothing is called, where a plain captured `this` would dangle.
    if (shell) shell->play_->OpenRememberedMidiPort();
  });
}

TEditorShell::~TEditorShell() {
  // The overview listens to the editing layer, which outlives the shell.
  delete overview_;
  // The Stop sound action and Player() reach through play_, so neither may be used from here on.
  play_.reset();
  // The hooks belong to the window's side and capture `this`. Left set, a kit dropped after this
  // point would call into a destroyed shell.
  if (commands_.KitFileDropped != nullptr) *commands_.KitFileDropped = nullptr;
  if (commands_.SaveWithSamplesChosen != nullptr) *commands_.SaveWithSamplesChosen = nullptr;
  // If the status bar has already destroyed the watch, the QPointer is null and this delete does
  // nothing.
  delete fileWatch_;
}

// Later calls bring the same window back, with whatever state it kept while hidden. Should the
// window be destroyed elsewhere, the QPointer turns null and the next call makes a new one.
TOverviewWindow* TEditorShell::ShowOverview() {
  if (overview_ == nullptr) {
    overview_ = new TOverviewWindow(editing_, window_.Widget());
    // The kit is saved from there too, with the same keys.
    overview_->addAction(Action("saveKit"));
    // This is the menu's own QAction, not a copy, so its shortcut and its slot, with the
    // recent-files update, work the same from the overview.
    overview_->addAction(Action("saveKitAs"));
    // A key means the same in both windows: the song plays and stops from there too.
    overview_->addAction(Action("playSong"));
    overview_->addAction(Action("stopSong"));
  }
  overview_->show();
  overview_->raise();
  overview_->activateWindow();
  return overview_;
}

// The object name is the key Action() looks up, so it has to be unique under the menu bar.
// Renaming one breaks its lookups without a compile error.
QAction* TEditorShell::AddAction(QMenu* menu, const char* name, const QString& text) {
  QAction* action = menu->addAction(text);
  action->setObjectName(name);
  return action;
}

// Searches all levels below the menu bar, so actions in submenus are found too. An unknown name
// gives null, which callers here do not expect.
QAction* TEditorShell::Action(const char* name) const {
  return window_.MenuBar()->findChild<QAction*>(name);
}

void TEditorShell::BuildMenus() {
  QMenuBar* bar = window_.MenuBar();

  QMenu* file = bar->addMenu("&File");
  QAction* newKit = AddAction(file, "newKit", "&New kit");
  newKit->setShortcut(QKeySequence::New);
  connect(newKit, &QAction::triggered, this, [this] { NewKit(); });
  QAction* open = AddAction(file, "openKit", "&Open kit\u2026");
  open->setShortcut(QKeySequence::Open);
  connect(open, &QAction::triggered, this, [this] { OpenWithDialog(); });
  recentMenu_ = file->addMenu("Open &recent");
  recentMenu_->setObjectName("recentMenu");
  // The list is made afresh just before the menu shows, and once right away, because a menu with
  // no files has to start out disabled.
  connect(recentMenu_, &QMenu::aboutToShow, this, [this] { RebuildRecentMenu(); });
  RebuildRecentMenu();
  file->addSeparator();
  QAction* save = AddAction(file, "saveKit", "&Save kit");
  save->setShortcut(SaveKey());
  // The file name is read after the command returns true, so a save that gave the kit a new name
  // puts that name among the recent kits. A declined or failed save leaves the list alone.
  connect(save, &QAction::triggered, this, [this] {
    if (commands_.SaveKit()) RememberSaved(KitDocument().FileName());
  });
  QAction* saveAs = AddAction(file, "saveKitAs", "Save kit &as\u2026");
  saveAs->setShortcut(SaveAsKey());
  connect(saveAs, &QAction::triggered, this, [this] {
    if (commands_.SaveKitAs()) RememberSaved(KitDocument().FileName());
  });
  QAction* withSamples = AddAction(file, "saveWithSamples", "Save kit &with samples\u2026");
  // Called without a name, so the user is asked for one. The hook below passes the name already
  // chosen and hands the result back to the save that offered it.
  connect(withSamples, &QAction::triggered, this,
          [this] { SaveWithSamples(); });
  if (commands_.SaveWithSamplesChosen != nullptr)
    *commands_.SaveWithSamplesChosen = [this](const std::string& kitFile) {
      return SaveWithSamples(kitFile);
    };
  // The save asks no more about warnings the user went on past; this brings them back.
  QAction* askAgain = AddAction(file, "askAgainAboutWarnings", "Ask again about accepted warnings");
  connect(askAgain, &QAction::triggered, this, [this] { editing_.Files().AskAgainAboutWarnings(); });
  QAction* reload = AddAction(file, "reloadKit", "Re&load kit");
  connect(reload, &QAction::triggered, this, [this] { ReloadKit(); });
  file->addSeparator();
  QAction* import = AddAction(file, "importKit", "&Import kit\u2026");
  // The question goes along as a callback, so the import decides when to ask it and learns from
  // the answer whether it may go on.
  connect(import, &QAction::triggered, this, [this] {
    ImportKitWithDialog(editing_, [this] { return AskToDiscard(kImportQuestion); });
  });
  QAction* fromFolder = AddAction(file, "newKitFromFolder", "New kit from &folder\u2026");
  connect(fromFolder, &QAction::triggered, this, [this] {
    NewKitFromFolderWithDialog(editing_, [this] { return AskToDiscard(kNewFromFolderQuestion); });
  });
  QMenu* exportMenu = file->addMenu("&Export");
  exportMenu->setObjectName("exportMenu");
  QAction* exportSfz = AddAction(exportMenu, "exportSfz", "&SFZ\u2026");
  connect(exportSfz, &QAction::triggered, this,
          [this] { ExportKitWithDialog(editing_, TExportFormat::Sfz); });
  QAction* exportHydrogen = AddAction(exportMenu, "exportHydrogen", "&Hydrogen drum kit\u2026");
  connect(exportHydrogen, &QAction::triggered, this,
          [this] { ExportKitWithDialog(editing_, TExportFormat::Hydrogen); });
  file->addSeparator();
  QAction* locate = AddAction(file, "locateSamples", "&Locate samples\u2026");
  connect(locate, &QAction::triggered, this, [this] { LocateSamples(); });
  file->addSeparator();
  QAction* quit = AddAction(file, "quit", "&Quit");
  quit->setShortcut(QKeySequence::Quit);
  // Closing asks the unsaved-changes question, as the window's close button does.
  connect(quit, &QAction::triggered, this, [this] { window_.Close(); });

  QMenu* edit = bar->addMenu("&Edit");
  QUndoStack& stack = KitDocument().UndoStack();
  // The stack keeps this action's enabled state and its text up to date. Its parent is the Edit
  // menu, so Action("undo") finds it like the others.
  QAction* undo = stack.createUndoAction(edit, "Undo");
  undo->setObjectName("undo");
  undo->setShortcut(UndoKey());
  edit->addAction(undo);
  QAction* redo = stack.createRedoAction(edit, "Redo");
  redo->setObjectName("redo");
  redo->setShortcuts(RedoKeys());
  edit->addAction(redo);
  edit->addSeparator();
  // One key silences a pad, stops the song and ends a MIDI learn. play_ is made further down,
  // which is fine because the lambda reads it when triggered.
  QAction* stop = AddAction(edit, "stopSound", "S&top sound");
  stop->setShortcut(Qt::Key_Escape);
  connect(stop, &QAction::triggered, this, [this] {
    editing_.Sound().Stop();
    play_->StopSong();
    play_->Midi().CancelLearn();
  });

  QMenu* kit = bar->addMenu("&Kit");
  QAction* check = AddAction(kit, "checkKit", "&Check kit\u2026");
  connect(check, &QAction::triggered, this, [this] { CheckKit(); });
  QAction* overview = AddAction(kit, "overview", "&Overview");
  overview->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  connect(overview, &QAction::triggered, this, [this] { ShowOverview(); });

  // Made between Kit and Help because menus appear on the bar in the order they are added.
  play_ = std::make_unique<TPlayMenu>(bar, window_.StatusBar(), editing_, commands_.FlashPad);

  QMenu* help = bar->addMenu("&Help");
  QAction* about = AddAction(help, "about", "&About ZB6edit");
  about->setMenuRole(QAction::AboutRole);
  connect(about, &QAction::triggered, this, [this] { About(); });

  if (commands_.KitFileDropped != nullptr)
    *commands_.KitFileDropped = [this](const std::string& path) {
      // A folder let go on the window becomes a kit of its samples.
      if (std::filesystem::is_directory(path)) {
        // NewKitFromFolderUnasked does not ask, so the question comes first here. OpenKit in the
        // other branch asks by itself.
        if (AskToDiscard(kNewFromFolderQuestion)) NewKitFromFolderUnasked(editing_, path);
      } else {
        OpenKit(path);
      }
    };
}

void TEditorShell::RebuildRecentMenu() {
  recentMenu_->clear();
  const std::vector<std::string> files = recent_.Files();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string path = files[i];
    // An ampersand in a path is doubled so that it shows instead of marking a shortcut letter: the
    // first file "/kits/R&B.txt" becomes "&1 /kits/R&&B.txt". The path is filled in last, so a
    // "%1" inside it is not taken for a place marker.
    QAction* action = recentMenu_->addAction(
        QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(path).replace("&", "&&")));
    connect(action, &QAction::triggered, this, [this, path] { OpenKit(path); });
  }
  recentMenu_->setEnabled(!files.empty());
}

// With no changes the answer is true without any dialog. Otherwise SaveChangesFirst decides, and
// false means the caller must stop and leave the kit alone.
bool TEditorShell::AskToDiscard(const char* question) {
  return !editing_.Files().WorkChanged() || SaveChangesFirst(question, commands_.SaveKit);
}

bool TEditorShell::SaveWithSamples(const std::string& kitFile) {
  // An empty optional means no kit was written: the recent kits stay as they are and the caller
  // gets false.
  const std::optional<std::string> written = SaveKitWithSamples(editing_, kitFile);
  if (written) RememberSaved(*written);
  return written.has_value();
}

// Reached from the menu and from the file watch alike.
bool TEditorShell::ReloadKit() {
  const std::string file = KitDocument().FileName();
  if (file.empty()) {
    editing_.StatusLine().Show("The kit has no file to reload: it was never saved.");
    return false;
  }
  if (editing_.Files().WorkChanged()) {
    // AskToDiscard would not do here: its Save would put the changes into the file that is about
    // to be read anew. Cancel, choice 1, is the default, and any answer but Reload stops.
    const TChoiceAnswer answer = AskChoice(
        {"Reload kit",
         "Reload " + FileNameOf(file) +
             " as it is on disk now? The changes made here since it was opened or saved give "
             "way to it (Edit > Undo brings them back).",
         {"Reload", "Cancel"},
         1,
         ""});
    if (answer.Choice != 0) return false;
  }
  return OpenKitUnasked(file);
}

void TEditorShell::NewKit() {
  // The reset, with its question.
  commands_.NewKit();
}

void TEditorShell::OpenWithDialog() {
  // Asked before the file dialog opens, so the open at the end uses the unasked form and the user
  // gets the question once.
  if (!AskToDiscard(kOpenQuestion)) return;
  TOpenDialog dialog(nullptr);
  dialog.SetTitle("Open kit");
  dialog.SetFilter("kit files|*.txt|all files|*");
  dialog.SetOptions(ofFileMustExist);
  dialog.SetFileName(DialogStart(KitDocument(), KitDocument().FileName()));
  if (!dialog.Execute()) return;
  OpenKitUnasked(dialog.FileName());
}

bool TEditorShell::OpenKit(const std::string& path) {
  if (!AskToDiscard(kOpenQuestion)) return false;
  return OpenKitUnasked(path);
}

// The common end of opening, reloading and dropping a kit file. Lines in the result are notes on a
// kit that did open, so the method still returns true after showing them.
bool TEditorShell::OpenKitUnasked(const std::string& path) {
  const TOpenResult result = editing_.Files().Open(path);
  if (!result.Done) {
    // Nothing of the file is taken: the kit stays as it was.
    ShowErrorMessage(result.Text);
    return false;
  }
  // The recent list gets the name the result reports, not the path passed in.
  AddRecent(result.File);
  if (!result.Lines.empty())
    ShowListDialog({"Open kit",
                    FileNameOf(result.File) +
                        " was opened, but the kit holds some of it differently from the file. A "
                        "save will write it as the kit holds it:",
                    result.Lines, "OK", ""});
  // Told once: the recent kits are then kept only while the editor runs.
  if (const std::string settings = UntoldSettingsProblem(); !settings.empty())
    editing_.StatusLine().Show(result.Text + " " + settings);
  return true;
}

void TEditorShell::AddRecent(const std::string& file) {
  recent_.Add(file);
  // A disabled menu never opens, so it would never rebuild itself on showing.
  RebuildRecentMenu();
}

void TEditorShell::RememberSaved(const std::string& file) {
  AddRecent(file);
  // Told once: the recent kits are then kept only while the editor runs.
  if (const std::string settings = UntoldSettingsProblem(); !settings.empty())
    editing_.StatusLine().Show(settings);
}

void TEditorShell::LocateSamples() {
  // Prepared with no folder just to count the missing samples, so the user is not asked for a
  // folder when there is nothing to look for. The folder chosen below is filled into the same
  // search.
  TLocateSearch search = editing_.Files().PrepareLocate("");
  if (search.MissingBefore == 0) {
    editing_.StatusLine().Show("No sample of the kit is missing.");
    return;
  }
  const std::string& kitFile = KitDocument().FileName();
  std::string start = ReadSetting(kLocateFolderSetting).toString().toStdString();
  std::error_code error;
  // The form with an error code does not throw when the remembered folder cannot be read. The
  // dialog then starts beside the kit file, "/kits" for "/kits/rock.txt", or with an empty start
  // for a kit never saved.
  if (start.empty() || !std::filesystem::is_directory(start, error))
    start = kitFile.empty() ? std::string()
                            : std::filesystem::path(kitFile).parent_path().string();
  const std::optional<std::string> folder = SelectFolder("Locate samples", start);
  if (!folder) return;
  // Remembered as soon as it is chosen, whatever the search then finds.
  WriteSetting(kLocateFolderSetting, QString::fromStdString(*folder));
  search.Folder = *folder;
  // A big tree takes a while: the window goes on, with Cancel, while the search runs on the side.
  RunWithProgress({"Locate samples", "Looking for " + std::to_string(search.MissingBefore) +
                                         (search.MissingBefore == 1 ? " sample" : " samples") +
                                         " in " + *folder + " and its subfolders\u2026"},
                  [&search](const TProgressReport& report) {
                    // The total is passed as 0, as just the folders done are counted. The dialog's
                    // answer is returned to the search, which is how a Cancel gets through to it.
                    search.Run([&report](int foldersDone, const std::string&) {
                      return report(foldersDone, 0);
                    });
                  });
  // The search fills its own object during the run, and the editing layer takes the result here,
  // after the progress dialog has ended. This line is reached after a cancelled search too.
  editing_.Files().FinishLocate(search);
  if (const std::string settings = UntoldSettingsProblem(); !settings.empty())
    editing_.StatusLine().Show(settings);
}

void TEditorShell::CheckKit() {
  const std::vector<std::string> lines = editing_.Files().CheckLines();
  if (lines.empty()) {
    ShowMessage("The kit check found nothing to report.");
    return;
  }
  ShowListDialog({"Check kit", "The kit check found this:", lines, "Close", ""});
}

void TEditorShell::About() {
  ShowMessage(std::string(kAppName) + " " + kAppVersion +
              "\n\nAn editor for the drum kits of an 18-pad sample-playing drum instrument."
              "\n\nLicence: " +
              kAppLicence +
              " (GNU General Public License, version 3 or later)."
              "\nContact: " +
              kContactAddress);
}

// The reference is good as long as the shell lives, since play_ is set once in BuildMenus and
// reset in the destructor.
TKitPlayer& TEditorShell::Player() {
  return play_->Player();
}

TKitDocument& TEditorShell::KitDocument() {
  return editing_.Document();
}

}  // namespace zb6
