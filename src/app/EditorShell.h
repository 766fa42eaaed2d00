#pragma once
// The shell around the designed window: the menu bar above it and what its menus do (opening
// kits, recent files, saving, saving with samples, importing and exporting, locating samples, the
// kit check, undo, stopping a sound, About).
// The designed client area keeps its controls; the shell only adds around it.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "app/KitFileWatch.h"
#include "app/RecentFiles.h"

class QAction;
class QMenu;

namespace zb6 {

class TForm;
class TKitDocument;
class TEditing;
class TKitPlayer;
class TOverviewWindow;
class TPlayMenu;

// What only the designed window does, for the menus: its own save dialog and reset, and the
// question before a save. The shell sets KitFileDropped (the window's hook for a kit file let go
// over it) to open the file, and SaveWithSamplesChosen (the save's warning offers it) to save with
// samples, and clears them again.
struct TWindowCommands {
  std::function<bool()> SaveKit;
  std::function<bool()> SaveKitAs;
  std::function<void()> NewKit;
  std::function<bool()> CheckBeforeSave;
  std::function<void(const std::string& path)>* KitFileDropped = nullptr;
  // Shows a pad as struck for a moment (a hit from the keyboard or MIDI); may be empty.
  std::function<void(int pad)> FlashPad;
  std::function<bool(const std::string& kitFile)>* SaveWithSamplesChosen = nullptr;
};

class TEditorShell : public QObject {
 public:
  // The menus over `window`, whose kit `editing` edits.
  TEditorShell(TForm& window, TEditing& editing, TWindowCommands commands);
  ~TEditorShell() override;

  // Opens a kit file in place of the kit, asking first (Save / Don't save / Cancel) when the kit
  // has unsaved changes. A file that cannot be opened says why and leaves the kit as it was. True
  // when it was opened.
  bool OpenKit(const std::string& path);
  // The same without the unsaved-changes question (the caller asked).
  bool OpenKitUnasked(const std::string& path);

  // The menu's actions, by what they do; tests trigger them as a user would.
  QAction* Action(const char* name) const;

  // Kit > Overview: the overview window, made on first use, shown and brought to the front.
  TOverviewWindow* ShowOverview();

  // Play: the kit player behind the Play menu (hits, MIDI input, MIDI files, rendering).
  TKitPlayer& Player();
  TPlayMenu& PlayMenu() { return *play_; }
  // File > Reload kit: the kit's file as it is on disk now, asking first when the kit has changes
  // here. True when it was opened.
  bool ReloadKit();
  const TKitFileWatch& FileWatch() const { return *fileWatch_; }

 private:
  // Puts a kit opened first among the recent kits, and the menu offers it at once.
  void AddRecent(const std::string& file);
  // Puts a kit just written first among the recent kits.
  void RememberSaved(const std::string& file);
  QAction* AddAction(QMenu* menu, const char* name, const QString& text);
  void BuildMenus();
  void RebuildRecentMenu();
  void OpenWithDialog();
  void NewKit();
  void LocateSamples();
  void CheckKit();
  void About();
  // Save / Don't save / Cancel when the kit has changes; true when the action may go on.
  bool AskToDiscard(const char* question);
  // `kitFile`: the name already chosen, without the dialog; empty: asked for.
  bool SaveWithSamples(const std::string& kitFile = {});
  TKitDocument& KitDocument();

  TForm& window_;
  TEditing& editing_;
  TWindowCommands commands_;
  TRecentFiles recent_;
  QMenu* recentMenu_ = nullptr;
  // A window of the form's: closing it only hides it, and it goes with the shell.
  QPointer<TOverviewWindow> overview_;
  std::unique_ptr<TPlayMenu> play_;
  // The status line's part of the window: it goes with the window's status bar.
  QPointer<TKitFileWatch> fileWatch_;
};

}  // namespace zb6
