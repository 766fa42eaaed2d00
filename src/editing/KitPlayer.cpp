#include "editing/KitPlayer.h"

#include <QMetaObject>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "document/KitDocument.h"
#include "editing/KitEditing.h"
#include "kit/Names.h"
#include "player/SampleCache.h"
#include "player/Sequencer.h"

namespace zb6 {

int PadForKeyboardKey(char key) {
  static constexpr std::string_view kRows = "qwertyuioasdfghjkl";
  const auto at = kRows.find(static_cast<char>(std::tolower(static_cast<unsigned char>(key))));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

int VelocityForDigitKey(int digit) {
  if (digit < 1 || digit > 9) return 0;
  return static_cast<int>(std::lround(digit * 127.0 / 9.0));
}

namespace {

// The sequencer's numbers ("client:port") at the end of an ALSA port's name.
std::string_view WithoutSequencerNumbers(std::string_view name) {
  const auto space = name.rfind(' ');
  if (space == std::string_view::npos) return name;
  const std::string_view numbers = name.substr(space + 1);
  const auto colon = numbers.find(':');
  const auto digits = [](std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
      return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
  };
  if (colon == std::string_view::npos || !digits(numbers.substr(0, colon)) ||
      !digits(numbers.substr(colon + 1)))
    return name;
  return name.substr(0, space);
}

}  // namespace

std::optional<TMidiPort> FindMidiPort(const std::vector<TMidiPort>& ports, const TMidiPort& wanted) {
  for (const TMidiPort& port : ports)
    if (port.Backend == wanted.Backend && port.Name == wanted.Name) return port;
  if (wanted.Backend != TMidiBackend::AlsaSequencer) return std::nullopt;
  for (const TMidiPort& port : ports)
    if (port.Backend == wanted.Backend &&
        WithoutSequencerNumbers(port.Name) == WithoutSequencerNumbers(wanted.Name))
      return port;
  return std::nullopt;
}

struct TKitPlayer::TReopening {
  TMidiPort Wanted;
  TMidiPort Found;  // its name now
  std::unique_ptr<MidiInput> Input;
  std::string Error;
};

TKitPlayer::TKitPlayer(TKitEditing& editing)
    : editing_(editing),
      cache_(std::make_unique<SampleCache>(mix_.Rate, mix_.Channels)),
      context_(std::make_unique<QObject>()) {
  documentListener_ = editing_.Document().AddListener([this](const TKitChange&) {
    if (Attached()) RequestKit();
  });
}

TKitPlayer::~TKitPlayer() {
  editing_.Document().RemoveListener(documentListener_);
  if (Attached()) editing_.SetHitOutput({});
  if (midiOpener_.joinable()) midiOpener_.join();
  if (reopening_) reopening_->Input.reset();
  midi_.reset();  // no more notes from its thread
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    changed_.notify_all();
  }
  if (builder_.joinable()) builder_.join();
}

void TKitPlayer::Attach(Mixer& mixer, Sequencer& song, std::function<bool(std::string*)> start) {
  mixer_ = &mixer;
  sequencer_ = &song;
  start_ = std::move(start);
  mix_ = mixer.Config();
  // The builder thread uses the cache once it runs: it is fitted to the mix before that.
  if (!builder_.joinable() && (cache_->Rate() != mix_.Rate || cache_->Channels() != mix_.Channels))
    cache_ = std::make_unique<SampleCache>(mix_.Rate, mix_.Channels);
  if (!builder_.joinable()) builder_ = std::thread([this] { BuildLoop(); });
  editing_.SetHitOutput([this](int pad, int velocity) { return HitPad(pad, velocity); });
  RequestKit();
}

void TKitPlayer::SetVelocity(int velocity) {
  velocity_ = std::clamp(velocity, 1, 127);
}

std::shared_ptr<const TPlayerKit> TKitPlayer::BuildKit(const TKit& kit) {
  return MakePlayerKit(kit, *cache_);
}

void TKitPlayer::RequestKit() {
  std::lock_guard lock(mutex_);
  requested_ = editing_.Kit();
  pending_.emplace(requested_);
  ++asked_;
  changed_.notify_all();
}

void TKitPlayer::BuildLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return quit_ || pending_.has_value(); });
    if (quit_) return;
    const TKit kit = std::move(*pending_);
    pending_.reset();
    const std::uint64_t asked = asked_;
    lock.unlock();
    std::vector<TKitProblem> problems;
    auto built = MakePlayerKit(kit, *cache_, &problems);
    mixer_->SetKit(std::move(built));
    lock.lock();
    problems_ = std::move(problems);
    built_ = std::max(built_, asked);
    changed_.notify_all();
  }
}

void TKitPlayer::WaitForKit() {
  if (!Attached()) return;
  std::unique_lock lock(mutex_);
  if (!(requested_ == editing_.Kit())) {
    lock.unlock();
    RequestKit();  // a change no listener heard of (a sample found again on disk)
    lock.lock();
  }
  changed_.wait(lock, [&] { return quit_ || built_ >= asked_; });
}

std::string TKitPlayer::SilentZone(int pad, int zone) {
  std::lock_guard lock(mutex_);
  for (const TKitProblem& problem : problems_)
    if (problem.Pad == pad && problem.Zone == zone)
      return "pad " + std::to_string(pad) + ", zone " + std::to_string(zone) + " (" +
             FileNameOf(problem.Path) + "): " + problem.Reason;
  return {};
}

bool TKitPlayer::Start() {
  if (!start_) return true;
  std::string why;
  if (start_(&why)) return true;
  editing_.Status("Cannot play: " + why + ".");
  return false;
}

bool TKitPlayer::HitPad(int pad, int velocity) {
  if (pad < 1 || pad > PadCount) return false;
  if (!Attached()) {
    editing_.Status("Cannot play: there is no sound output.");
    return false;
  }
  const int zone = editing_.ZoneAtVelocity(pad, std::clamp(velocity, 1, 127));
  if (zone == 0) {
    editing_.Status("Pad " + std::to_string(pad) + " plays no zone: its zone count is not 1 to 4.");
    return false;
  }
  const TSound& sound = editing_.Kit().Sounds[editing_.Kit().SoundSlot(pad, zone)];
  if (sound.Path.empty()) {
    editing_.Status("Pad " + std::to_string(pad) + ", zone " + std::to_string(zone) +
                    (sound.FileName.empty()
                         ? std::string(" has no sample.")
                         : ": the sample " + sound.FileName +
                               " is missing; File > Locate samples\u2026 can look for it."));
    return false;
  }
  WaitForKit();
  if (const std::string silent = SilentZone(pad, zone); !silent.empty()) {
    editing_.Status("Cannot play " + silent + ".");
    return false;
  }
  if (!Start()) return false;
  mixer_->Hit(pad, std::clamp(velocity, 1, 127));
  return true;
}

std::vector<TMidiPort> TKitPlayer::MidiPorts(std::vector<std::string>* errors) {
  std::vector<TMidiPort> ports;
  for (const TMidiBackend backend : {TMidiBackend::AlsaSequencer, TMidiBackend::Jack}) {
    std::string error;
    for (TMidiPort& port : MidiInput::ListPorts(backend, error)) ports.push_back(std::move(port));
    if (!error.empty() && errors != nullptr) errors->push_back(error);
  }
  return ports;
}

bool TKitPlayer::OpenMidiPort(const TMidiPort& port) {
  CloseMidiPort();
  if (!Attached()) {
    editing_.Status("Cannot listen to MIDI: there is no sound output.");
    return false;
  }
  WaitForKit();
  auto input = MakeMidiInput();
  std::string error;
  if (!input->Open(port, error)) {
    editing_.Status("Cannot listen to the MIDI port " + port.Name + ": " + error + ".");
    return false;
  }
  Listen(std::move(input), port);
  return true;
}

void TKitPlayer::CloseMidiPort() {
  ++midiChoices_;
  midi_.reset();
  midiPort_.reset();
}

std::unique_ptr<MidiInput> TKitPlayer::MakeMidiInput() {
  return std::make_unique<MidiInput>([this](int key, int velocity, int) {
    // The MIDI thread: the mixer only queues the hit, and the window hears of it later.
    mixer_->HitKey(key, velocity);
    QMetaObject::invokeMethod(
        context_.get(), [this, key, velocity] { NoteArrived(key, velocity); },
        Qt::QueuedConnection);
  });
}

void TKitPlayer::ReopenMidiPort(const TMidiPort& port, std::function<void(bool)> done) {
  CloseMidiPort();
  if (!Attached()) {
    editing_.Status("Cannot listen to MIDI: there is no sound output.");
    if (done) done(false);
    return;
  }
  if (midiOpener_.joinable()) midiOpener_.join();
  if (reopening_) reopening_->Input.reset();  // an earlier one the event loop has not taken yet
  auto attempt = std::make_shared<TReopening>();
  attempt->Wanted = port;
  reopening_ = attempt;
  midiOpener_ = std::thread([this, attempt, choice = midiChoices_, done = std::move(done)] {
    const std::vector<TMidiPort> ports = MidiInput::ListPorts(attempt->Wanted.Backend, attempt->Error);
    if (const std::optional<TMidiPort> found = FindMidiPort(ports, attempt->Wanted)) {
      attempt->Found = *found;
      attempt->Input = MakeMidiInput();
      if (!attempt->Input->Open(*found, attempt->Error)) attempt->Input.reset();
    } else if (attempt->Error.empty()) {
      attempt->Error = std::string("no such port on ") + MidiBackendName(attempt->Wanted.Backend) + " now";
    }
    QMetaObject::invokeMethod(
        context_.get(), [this, attempt, choice, done] { AdoptReopened(attempt, choice, done); },
        Qt::QueuedConnection);
  });
}

void TKitPlayer::AdoptReopened(const std::shared_ptr<TReopening>& attempt, std::uint64_t choice,
                               const std::function<void(bool)>& done) {
  if (choice != midiChoices_) {
    attempt->Input.reset();  // the user chose since
    return;
  }
  if (midiOpener_.joinable()) midiOpener_.join();
  const TMidiPort& wanted = attempt->Wanted;
  if (!attempt->Input) {
    editing_.Status("The MIDI input port chosen last time, " + wanted.Name + " (" +
                    MidiBackendName(wanted.Backend) + "), is not there: " + Sentence(attempt->Error) +
                    " It is looked for again at the next start.");
    if (done) done(false);
    return;
  }
  Listen(std::move(attempt->Input), attempt->Found);
  if (done) done(true);
}

void TKitPlayer::Listen(std::unique_ptr<MidiInput> input, const TMidiPort& port) {
  midi_ = std::move(input);
  midiPort_ = port;
  Start();
  editing_.Status("Listening to " + port.Name + " (" + MidiBackendName(port.Backend) + ").");
}

unsigned long TKitPlayer::MidiNotesReceived() const {
  return midi_ ? midi_->NotesReceived() : 0;
}

int TKitPlayer::AddNoteListener(TNoteListener listener) {
  noteListeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void TKitPlayer::RemoveNoteListener(int id) {
  std::erase_if(noteListeners_, [id](const auto& entry) { return entry.first == id; });
}

std::vector<int> TKitPlayer::PadsOfKey(int key) const {
  std::vector<int> pads;
  for (int pad = 1; pad <= PadCount; ++pad)
    if (editing_.Kit().Pads[pad].RootKey == key) pads.push_back(pad);
  return pads;
}

void TKitPlayer::NoteArrived(int key, int velocity) {
  // The mixer played the note already, on the MIDI thread; a zone it found silent is told here.
  for (const int pad : PadsOfKey(key)) {
    const int zone = editing_.ZoneAtVelocity(pad, velocity);
    if (const std::string silent = zone == 0 ? std::string() : SilentZone(pad, zone); !silent.empty())
      editing_.Status("Cannot play " + silent + ".");
  }
  if (selectFromMidi_) {
    const std::vector<int> pads = PadsOfKey(key);
    if (!pads.empty() && pads.front() != editing_.SelectedPad()) editing_.SelectPad(pads.front());
  }
  // A copy: a listener may remove itself.
  const auto listeners = noteListeners_;
  for (const auto& [id, listener] : listeners) listener(key, velocity);
}

bool TKitPlayer::OpenSong(const std::string& path) {
  TMidiReadResult read = ReadMidiFile(path);
  if (!read.Song) {
    editing_.Status("Cannot open " + FileNameOf(path) + ": " + read.Error + ".");
    return false;
  }
  StopSong();
  song_ = std::make_shared<const TMidiSong>(std::move(*read.Song));
  songFile_ = path;
  if (sequencer_ != nullptr) sequencer_->Load(song_);
  char length[32];
  std::snprintf(length, sizeof length, "%.1f s", song_->LengthSeconds);
  editing_.Status(FileNameOf(path) + ": " + std::to_string(song_->Notes.size()) + " notes, " +
                  length + " at " + std::to_string(std::lround(song_->FirstTempoBpm)) + " BPM.");
  return true;
}

bool TKitPlayer::PlaySong() {
  if (!song_) {
    editing_.Status("Open a MIDI file first.");
    return false;
  }
  if (!Attached()) {
    editing_.Status("Cannot play: there is no sound output.");
    return false;
  }
  WaitForKit();
  if (!Start()) return false;
  sequencer_->Play(loop_);
  // The song plays on over a silent zone; the first the song reaches is named.
  std::string silent;
  int silentZones = 0;
  std::vector<std::pair<int, int>> seen;
  for (const TMidiNote& note : song_->Notes) {
    for (const int pad : PadsOfKey(note.Key)) {
      const std::pair zone{pad, editing_.ZoneAtVelocity(pad, note.Velocity)};
      if (zone.second == 0 || std::find(seen.begin(), seen.end(), zone) != seen.end()) continue;
      seen.push_back(zone);
      const std::string why = SilentZone(pad, zone.second);
      if (!why.empty() && silentZones++ == 0) silent = why;
    }
  }
  if (silentZones > 0)
    editing_.Status("The song plays " + std::to_string(silentZones) +
                    (silentZones == 1 ? " zone" : " zones") + " as silence: " + silent +
                    (silentZones > 1 ? ", and more." : "."));
  return true;
}

void TKitPlayer::StopSong() {
  if (sequencer_ != nullptr) sequencer_->Stop();
}

void TKitPlayer::SetLoop(bool loop) {
  loop_ = loop;
  if (sequencer_ != nullptr) sequencer_->SetLoop(loop);
}

bool TKitPlayer::SongPlaying() const {
  return sequencer_ != nullptr && sequencer_->Playing();
}

TRenderResult TKitPlayer::RenderSong(const std::string& wav, std::function<bool(double)> progress) {
  if (!song_) {
    TRenderResult result;
    result.Error = "no MIDI file is open";
    return result;
  }
  TRenderOptions options;
  options.Mix = mix_;
  options.Progress = std::move(progress);
  return RenderSongToFile(*song_, BuildKit(editing_.Kit()), wav, options);
}

}  // namespace zb6
