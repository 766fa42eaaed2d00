#pragma once
// Play > Audio output: the outputs the sound can go to (Automatic: JACK when a server answers,
// else PulseAudio, else ALSA), the one in use with its latency as it reports it, and the choice
// remembered in the settings. ZB6_SOUND_OUTPUT, when set, wins over the remembered choice for
// the run. What the engine tells of its output (a server gone, a choice passed over) is shown
// in the status line.

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QMenuBar;

namespace zb6 {

class SoundEngine;
class TStatusLine;

class TAudioOutputMenu : public QObject {
 public:
  // Adds the menu to the menu bar's Play menu.
  TAudioOutputMenu(QMenuBar* bar, TStatusLine& status, SoundEngine& engine);
  ~TAudioOutputMenu() override;

 private:
  void Refresh();

  TStatusLine& status_;
  SoundEngine& engine_;
  QPointer<QMenu> menu_;
};

}  // namespace zb6
