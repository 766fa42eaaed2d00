/*
 * Builds the Play menu and the status line's signs, and passes what the user triggers on to the
 * kit player and the MIDI input. Hits, velocity and song commands go straight to the player; notes
 * from the MIDI port come back through a listener that writes the last note, lights the sign and
 * flashes the pads. The MIDI and groove submenus are filled again each time they open, so they
 * follow devices and files that come and go. The chosen port is kept in the settings by backend
 * and name, and a render runs behind a progress dialog on a job taken beforehand.
 */
#include "app/PlayMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/SongStatus.h"
#include "editing/DialogStart.h"
#include "editing/Editing.h"
#include "kit/Names.h"
#include "platform/settings/SettingsStore.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/ProgressDialog.h"

namespace zb6 {
namespace {

// One letter per pad, at index pad - 1: pad 1 is Q, pad 10 is A (index 9), pad 18 is L.
// BuildKeyboardPads indexes it for every pad up to PadCount, so it needs at least that many
// letters.
constexpr const char* kPadKeys = "QWERTYUIOASDFGHJKL";
// How long the MIDI sign stays lit after the last note, in milliseconds.
constexpr int kMidiSignMs = 150;
// The backend and the name of the port chosen, or "none": not its place in the list, which moves
// as devices come and go.
constexpr const char* kMidiPortSetting = "midi/inputPort";
// Stored as a list of one item, which RememberedMidiPort tells from a port by its size.
constexpr const char* kNoMidiPort = "none";

// These words are written to the settings and compared when they are read back: with another
// spelling, a port remembered earlier would no longer be recognised.
const char* BackendKey(TMidiBackend backend) {
  return backend == TMidiBackend::Jack ? "jack" : "alsa";
}

// Qt takes a single & in an action's text as the mark of a shortcut letter, so it is doubled: a
// port named "A&B" then shows as "A&B".
QString PortLabel(const TMidiPort& port) {
  return QString::fromStdString(port.Name + "  (" + MidiBackendName(port.Backend) + ")")
      .replace("&", "&&");
}

}  // namespace

// The menu is built first and the signs after it. Handlers made early, such as those of the MIDI
// menu, use labels created further down; that works because they run only when triggered, so
// nothing here may trigger them before the labels exist.
TPlayMenu::TPlayMenu(QMenuBar* bar, QStatusBar* status, TEditing& editing,
                     std::function<void(int pad)> flashPad)
    : editing_(editing), player_(editing), midi_(player_, editing), flashPad_(std::move(flashPad)) {
  QMenu* play = bar->addMenu("&Play");
  play->setObjectName("playMenu");
  QAction* hit = Add(play, "playPad", "&Play selected pad");
  hit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(hit, &QAction::triggered, this,
          [this] { player_.HitPad(editing_.Selection().SelectedPad()); });
  BuildVelocityMenu(play->addMenu("&Velocity"));
  BuildKeyboardPads(play->addMenu("&Keyboard pads"));
  play->addSeparator();

  midiMenu_ = play->addMenu("&MIDI input");
  midiMenu_->setObjectName("midiMenu");
  connect(midiMenu_, &QMenu::aboutToShow, this, [this] { RebuildMidiMenu(true); });
  // The ports are looked for when the menu opens: the start does not wait for the MIDI systems.
  RebuildMidiMenu(false);
  QAction* select = Add(play, "selectFromMidi", "&Select pads from MIDI");
  select->setCheckable(true);
  connect(select, &QAction::toggled, this, [this](bool on) { midi_.SetSelectFromMidi(on); });
  QAction* learn = Add(play, "learnKey", "L&earn key");
  learn->setToolTip("The next note from the MIDI input port becomes the selected pad's key");
  connect(learn, &QAction::triggered, this, [this] { midi_.StartLearn(); });
  play->addSeparator();

  QAction* open = Add(play, "openSong", "&Open MIDI file\u2026");
  connect(open, &QAction::triggered, this, [this] { OpenSongWithDialog(); });
  groovesMenu_ = play->addMenu("&Demo grooves");
  groovesMenu_->setObjectName("groovesMenu");
  connect(groovesMenu_, &QMenu::aboutToShow, this, [this] { RebuildGroovesMenu(); });
  // Filled now as well, so that the groove actions exist before the menu is first opened.
  RebuildGroovesMenu();
  QAction* playSong = Add(play, "playSong", "Play &song");
  playSong->setShortcut(Qt::Key_F5);
  songStatus_ = new TSongStatus(
      editing_.StatusLine(), [this] { return player_.SongPlaying(); }, this);
  connect(playSong, &QAction::triggered, this, [this] {
    // The message appears only when the song did start. Its words on looping are those of the
    // start: switching Loop song later does not rewrite them.
    if (player_.PlaySong())
      songStatus_->Started("Playing " + FileNameOf(player_.SongFile()) +
                           (player_.Loop() ? ", looped." : "."));
  });
  QAction* stopSong = Add(play, "stopSong", "Sto&p song");
  stopSong->setShortcut(Qt::Key_F6);
  connect(stopSong, &QAction::triggered, this, [this] { StopSong(); });
  QAction* loop = Add(play, "loopSong", "&Loop song");
  loop->setCheckable(true);
  connect(loop, &QAction::toggled, this, [this](bool on) { player_.SetLoop(on); });
  QAction* render = Add(play, "renderSong", "&Render song to WAV\u2026");
  connect(render, &QAction::triggered, this, [this] { RenderWithDialog(); });

  // The status line's signs, after its messages.
  velocityLabel_ = new QLabel(status);
  velocityLabel_->setObjectName("velocitySign");
  velocityLabel_->setToolTip("The velocity of the pads played from the window and the keyboard "
                             "(Play > Velocity, or the keys 1 to 9)");
  status->addPermanentWidget(velocityLabel_);
  midiSign_ = new QLabel("MIDI", status);
  midiSign_->setObjectName("midiSign");
  midiSign_->setAutoFillBackground(true);
  // Greyed until a port is open; RebuildMidiMenu's handlers, Reopen's callback and the presence
  // listener switch it.
  midiSign_->setEnabled(false);
  midiSign_->setToolTip("Lights when a MIDI note arrives (Play > MIDI input)");
  lastNote_ = new QLabel(status);
  lastNote_->setObjectName("lastNote");
  lastNote_->setToolTip("The last note from the MIDI input port, and the pads it plays");
  status->addPermanentWidget(lastNote_);
  status->addPermanentWidget(midiSign_);
  midiFade_ = new QTimer(this);
  // Starting a running QTimer again restarts its interval, so a run of notes keeps the sign lit
  // and it goes out once, after the last of them.
  midiFade_->setSingleShot(true);
  midiFade_->setInterval(kMidiSignMs);
  connect(midiFade_, &QTimer::timeout, this, [this] { midiSign_->setStyleSheet({}); });
  ShowVelocity();
  // The text is set for any key, also one that plays no pad; the number returned is what the
  // destructor needs to take the listener away.
  noteListener_ = midi_.AddNoteListener([this](int key, int velocity) {
    lastNote_->setText(QString::fromStdString(MidiNoteText(key, velocity, player_.PadsOfKey(key))));
    NoteArrived(key);
  });
  // The sign shows the port listened to, also when it went or came back by itself.
  presenceListener_ =
      midi_.AddPresenceListener([this](bool listening) { midiSign_->setEnabled(listening); });
}

// Both listeners capture `this`. They are removed while all members still exist, so that no note
// or port change calls into a menu half torn down.
TPlayMenu::~TPlayMenu() {
  midi_.RemoveNoteListener(noteListener_);
  midi_.RemovePresenceListener(presenceListener_);
}

// The menu owns the action, so clear() on a rebuilt menu deletes it: keep no pointer to an action
// of the MIDI or groove menu. The object name is what the action can be found by.
QAction* TPlayMenu::Add(QMenu* menu, const char* name, const QString& text) {
  QAction* action = menu->addAction(text);
  action->setObjectName(name);
  return action;
}

void TPlayMenu::BuildVelocityMenu(QMenu* menu) {
  menu->setObjectName("velocityMenu");
  // An action group is exclusive by default, so choosing one velocity unchecks the one before.
  velocities_ = new QActionGroup(this);
  for (int digit = 1; digit <= 9; ++digit) {
    const int velocity = VelocityForDigitKey(digit);
    const std::string name = "velocity" + std::to_string(digit);
    QAction* action = Add(menu, name.c_str(), QString("Velocity %1").arg(velocity));
    // Qt's digit keys are consecutive: Qt::Key_0 + 3 is the key 3.
    action->setShortcut(QKeySequence(Qt::Key_0 + digit));
    action->setAutoRepeat(false);
    action->setCheckable(true);
    // Checked only where the digit's velocity equals the player's; a player velocity between two
    // of them leaves all nine unchecked.
    action->setChecked(velocity == player_.Velocity());
    velocities_->addAction(action);
    // Bound to triggered, not toggled, so neither setChecked nor the group's unchecking of the
    // previous action sets a velocity.
    connect(action, &QAction::triggered, this, [this, velocity] {
      player_.SetVelocity(velocity);
      ShowVelocity();
    });
  }
}

void TPlayMenu::BuildKeyboardPads(QMenu* menu) {
  menu->setObjectName("keyboardPadsMenu");
  QAction* enabled = Add(menu, "keyboardPads", "&Computer keyboard plays pads");
  enabled->setCheckable(true);
  enabled->setChecked(true);
  menu->addSeparator();
  for (int pad = 1; pad <= PadCount; ++pad) {
    const std::string name = "hitPad" + std::to_string(pad);
    QAction* action = Add(menu, name.c_str(), QString("Pad %1").arg(pad));
    action->setShortcut(QKeySequence(QString(QChar(kPadKeys[pad - 1]))));
    // Held down, a key plays once, as a pad struck once.
    action->setAutoRepeat(false);
    // The pad flashes only when the hit was accepted, and `flashPad_` may be empty.
    connect(action, &QAction::triggered, this, [this, pad] {
      if (player_.HitPad(pad) && flashPad_) flashPad_(pad);
    });
    padKeys_.push_back(action);
  }
  // The pad actions are disabled outright. The velocities must stay usable from the menu, so only
  // their shortcuts are narrowed: with Qt::WidgetShortcut the digits no longer work from the whole
  // window.
  connect(enabled, &QAction::toggled, this, [this](bool on) {
    for (QAction* action : padKeys_) action->setEnabled(on);
    for (QAction* action : velocities_->actions()) action->setShortcutContext(
        on ? Qt::WindowShortcut : Qt::WidgetShortcut);
  });
}

void TPlayMenu::StopSong() {
  player_.StopSong();
  songStatus_->Stopped();
}

void TPlayMenu::ShowVelocity() {
  velocityLabel_->setText(QString("Velocity %1").arg(player_.Velocity()));
}

// Starting the timer again extends the light. One key may belong to several pads, and each of them
// flashes.
void TPlayMenu::NoteArrived(int key) {
  midiSign_->setStyleSheet("background: #3c3; color: black;");
  midiFade_->start();
  if (flashPad_)
    for (const int pad : player_.PadsOfKey(key)) flashPad_(pad);
}

// Without `listPorts` the menu gets None alone and the MIDI systems are not touched. None is
// checked when no port is open.
void TPlayMenu::RebuildMidiMenu(bool listPorts) {
  midiMenu_->clear();
  auto* group = new QActionGroup(midiMenu_);
  QAction* none = Add(midiMenu_, "midiNone", "&None");
  none->setCheckable(true);
  none->setChecked(!midi_.Port());
  group->addAction(none);
  connect(none, &QAction::triggered, this, [this] {
    midi_.Close();
    midiSign_->setEnabled(false);
    RememberMidiPort(std::nullopt);
  });
  if (!listPorts) return;
  std::vector<std::string> errors;
  const std::vector<TMidiPort> ports = TMidiPorts::List(&errors);
  // Matched by backend and name, the same pair the settings keep, not by place in the list.
  const auto current = midi_.Port();
  for (const TMidiPort& port : ports) {
    QAction* action = midiMenu_->addAction(PortLabel(port));
    action->setCheckable(true);
    action->setChecked(current && current->Backend == port.Backend && current->Name == port.Name);
    group->addAction(action);
    // `port` is captured by value, since the list it comes from ends with this call. A port that
    // fails to open leaves the remembered one as it was.
    connect(action, &QAction::triggered, this, [this, port] {
      const bool opened = midi_.Open(port);
      midiSign_->setEnabled(opened);
      if (opened) RememberMidiPort(port);
    });
  }
  if (ports.empty()) {
    midiMenu_->addSeparator();
    QAction* note = midiMenu_->addAction("No MIDI input port found");
    note->setEnabled(false);
    // The reasons are shown only under an empty list, as greyed entries that cannot be chosen.
    for (const std::string& error : errors) {
      QAction* why = midiMenu_->addAction(QString::fromStdString(error).replace("&", "&&"));
      why->setEnabled(false);
    }
  }
}

// A port is stored as two items, such as "alsa" and its name; no port as the single item "none".
// RememberedMidiPort relies on this shape.
void TPlayMenu::RememberMidiPort(const std::optional<TMidiPort>& port) {
  const QStringList value = port ? QStringList{BackendKey(port->Backend), QString::fromStdString(port->Name)}
                                 : QStringList{kNoMidiPort};
  WriteSetting(kMidiPortSetting, value);
  // Told once: the choice is then kept only while the editor runs.
  if (const std::string settings = UntoldSettingsProblem(); !settings.empty())
    editing_.StatusLine().Show(settings);
}

std::optional<TMidiPort> TPlayMenu::RememberedMidiPort() {
  const QStringList value = ReadSetting(kMidiPortSetting).toStringList();
  // Turns away the single "none", an empty list when nothing was stored, and a port without a
  // name. A backend word that is neither of the two known ones also ends as no port.
  if (value.size() != 2 || value[1].isEmpty()) return std::nullopt;
  for (const TMidiBackend backend : {TMidiBackend::AlsaSequencer, TMidiBackend::Jack})
    if (value[0] == BackendKey(backend)) return TMidiPort{backend, value[1].toStdString()};
  return std::nullopt;
}

void TPlayMenu::OpenRememberedMidiPort() {
  const std::optional<TMidiPort> port = RememberedMidiPort();
  // Not without a sound output: its notes would have nowhere to play.
  if (!port || !player_.Attached()) return;
  // Not overwritten when the port is not there: plugged in again, it is found at the next start.
  midi_.Reopen(*port, [this](bool opened) { midiSign_->setEnabled(opened); });
}

// Keeps only folders that exist, in order of preference, since RebuildGroovesMenu takes the first
// one that has files.
std::vector<std::string> TPlayMenu::DemoGrooveFolders() {
  std::vector<std::string> folders;
  const auto add = [&folders](const QString& folder) {
    // Cleaned before the comparison so that one folder reached two ways is listed once:
    // "/usr/bin/../share/x" becomes "/usr/share/x", which the system's data locations may name
    // too.
    const std::string path = QDir::cleanPath(folder).toStdString();
    // With an error code the check does not throw; a folder that cannot be examined counts as
    // absent.
    std::error_code error;
    if (std::filesystem::is_directory(path, error) &&
        std::find(folders.begin(), folders.end(), path) == folders.end())
      folders.push_back(path);
  };
  // Installed: share/zb6edit/grooves beside the program's bin folder, then the system's.
  add(QCoreApplication::applicationDirPath() + "/../share/" ZB6_PACKAGE_NAME "/grooves");
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    add(data + "/" ZB6_PACKAGE_NAME "/grooves");
  // Run from the build tree.
  add(ZB6_BUILD_GROOVES_DIR);
  return folders;
}

void TPlayMenu::RebuildGroovesMenu() {
  groovesMenu_->clear();
  for (const std::string& folder : DemoGrooveFolders()) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error code makes a folder that cannot be opened yield no entries instead of throwing.
    // The extension is compared exactly, so "beat.MID" is not listed.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
      if (entry.path().extension() == ".mid") files.push_back(entry.path());
    // Directory iteration has no defined order; sorting keeps the menu the same each time.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      QAction* action = groovesMenu_->addAction(QString::fromStdString(file.stem().string()));
      action->setObjectName(QString::fromStdString("groove_" + file.stem().string()));
      connect(action, &QAction::triggered, this,
              [this, path = file.string()] { OpenSong(path); });
    }
    if (!files.empty()) return;  // the first folder that has them
  }
  QAction* none = groovesMenu_->addAction("No demo grooves installed");
  none->setEnabled(false);
}

void TPlayMenu::OpenSongWithDialog() {
  TOpenDialog dialog(nullptr);
  dialog.SetTitle("Open MIDI file");
  dialog.SetFilter("MIDI files|*.mid;*.midi;*.smf|all files|*");
  dialog.SetOptions(ofFileMustExist);
  dialog.SetFileName(DialogStart(editing_.Document(), player_.SongFile()));
  if (dialog.Execute()) OpenSong(dialog.FileName());
}

void TPlayMenu::OpenSong(const std::string& path) {
  player_.OpenSong(path);
}

// The name suggested is the song's path with its extension replaced, "/a/beat.mid" giving
// "/a/beat.wav", so a song must be open first.
void TPlayMenu::RenderWithDialog() {
  if (!player_.HasSong()) {
    editing_.StatusLine().Show("Open a MIDI file first.");
    return;
  }
  TSaveDialog dialog(nullptr);
  dialog.SetTitle("Render song to WAV");
  dialog.SetFilter("WAV files|*.wav|all files|*");
  dialog.SetOptions(ofOverwritePrompt);
  // Beside the song.
  dialog.SetFileName(std::filesystem::path(player_.SongFile()).replace_extension(".wav").string());
  if (dialog.Execute()) RenderTo(dialog.FileName());
}

bool TPlayMenu::RenderTo(const std::string& wav) {
  const std::string song = FileNameOf(player_.SongFile());
  // Taken here, before the worker starts: the kit is the one shown now, whatever happens to it
  // while the render runs.
  const TKitPlayer::TRenderJob job = player_.PrepareRender();
  TRenderResult result;
  RunWithProgress({"Render song to WAV", "Rendering " + song + " through the kit\u2026"},
                  [&](const TProgressReport& report) {
                    // The player reports a share from 0 to 1 while `report` takes whole steps, so
                    // 0.25 becomes 250 of 1000. The value returned carries Cancel back to the
                    // render.
                    result = player_.RenderSong(job, wav, [&report](double share) {
                      return report(std::llround(share * 1000.0), 1000);
                    });
                  });
  // Looked at before `Written`, so that a cancel gets a line in the status bar and not an error
  // message.
  if (result.Cancelled) {
    editing_.StatusLine().Show("The render of " + song + " was cancelled; nothing was written.");
    return false;
  }
  if (!result.Written) {
    ShowErrorMessage("Cannot render " + song + ": " + result.Error + ".");
    return false;
  }
  const double seconds = static_cast<double>(result.Frames) / player_.Rate();
  // The peak is linear with 1.0 as full scale: 0.5 gives about -6.0 dBFS. Silence has no
  // logarithm, so -120 is shown for it.
  const double peakDb = result.Peak > 0 ? 20.0 * std::log10(result.Peak) : -120.0;
  char text[96];
  // Only a peak above 1.0 is called clipped; exactly 1.0 reads as 0.0 dBFS without the word.
  std::snprintf(text, sizeof text, " (%.1f s, peak %.1f dBFS%s).", seconds, peakDb,
                result.Peak > 1.0f ? ", clipped" : "");
  std::string gaps;
  for (const TSongGap& gap : result.LongGaps) gaps += " Note: " + DescribeSongGap(gap) + ".";
  editing_.StatusLine().Show("Rendered " + song + " to " + FileNameOf(wav) + text + gaps);
  return true;
}

}  // namespace zb6
