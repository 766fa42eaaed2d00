#pragma once
// The Play menu and the status line's signs for playing the kit: hits at a velocity (the
// selected pad, and the computer keyboard as pads), MIDI input, MIDI files played, looped and
// rendered to WAV. What plays and how lives in the editing layer's kit player; this only shows,
// asks and calls.
//
//   Q W E R T Y U I O   pads 1-9 (the upper row of pad buttons)
//   A S D F G H J K L   pads 10-18 (the lower row)
//   1 .. 9              the velocity, soft to hard
// The keys are menu shortcuts: a text field that has the focus takes its keys first, so typing
// a name never plays a pad.

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editing/KitPlayer.h"
#include "editing/MidiPorts.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;

namespace zb6 {

class TEditing;
class TSongStatus;

class TPlayMenu : public QObject {
 public:
  // `flashPad` shows a pad as struck for a moment (may be empty).
  TPlayMenu(QMenuBar* bar, QStatusBar* status, TEditing& editing,
            std::function<void(int pad)> flashPad);
  ~TPlayMenu() override;

  TKitPlayer& Player() { return player_; }
  TMidiPorts& Midi() { return midi_; }

  // The folders the demo grooves may be in: installed beside the program, then the build's.
  static std::vector<std::string> DemoGrooveFolders();
  // Opens the MIDI input port chosen in the last run (remembered in the settings by its backend
  // and name), on the side; a port that is not there is told and stays remembered.
  void OpenRememberedMidiPort();
  // The port remembered, or none (None chosen, or nothing ever chosen).
  static std::optional<TMidiPort> RememberedMidiPort();

  // Renders the open song to `wav` behind a progress dialog; the result is told in the status
  // line (or a message for an error). True when the file was written.
  bool RenderTo(const std::string& wav);
  // Stops the song, and its "Playing" message goes with it.
  void StopSong();

 private:
  QAction* Add(QMenu* menu, const char* name, const QString& text);
  void BuildVelocityMenu(QMenu* menu);
  void BuildKeyboardPads(QMenu* menu);
  void RebuildMidiMenu(bool listPorts);
  void RememberMidiPort(const std::optional<TMidiPort>& port);
  void RebuildGroovesMenu();
  void OpenSongWithDialog();
  void OpenSong(const std::string& path);
  void RenderWithDialog();
  void ShowVelocity();
  void NoteArrived(int key);

  TEditing& editing_;
  TKitPlayer player_;
  // After the player: its notes play through it, and it goes first.
  TMidiPorts midi_;
  std::function<void(int)> flashPad_;
  QMenu* midiMenu_ = nullptr;
  QMenu* groovesMenu_ = nullptr;
  QActionGroup* velocities_ = nullptr;
  std::vector<QAction*> padKeys_;
  QLabel* velocityLabel_ = nullptr;
  QLabel* midiSign_ = nullptr;
  QLabel* lastNote_ = nullptr;
  QTimer* midiFade_ = nullptr;
  TSongStatus* songStatus_ = nullptr;
  int noteListener_ = 0;
  int presenceListener_ = 0;
};

}  // namespace zb6
