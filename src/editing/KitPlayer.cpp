/*
 * Plays pads and a MIDI song through a mixer and renders the song to a file. A builder thread
 * turns copies of the kit into playable ones: RequestKit leaves a copy in pending_ and raises
 * asked_, BuildLoop builds it, hands it to the mixer and raises built_, and WaitForKit blocks
 * until built_ has caught up. mutex_ guards these fields and the build's results, and changed_
 * wakes both sides. Attach must come before any sound; opening a song and rendering work without
 * it.
 */
#include "editing/KitPlayer.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

#include "document/KitDocument.h"
#include "editing/Editing.h"
#include "kit/Names.h"
#include "player/HitGain.h"
#include "player/SampleCache.h"
#include "player/Sequencer.h"

namespace zb6 {

// The position in the two rows is the pad: q is 1, o is 9, a is 10 and l is 18. Any other key
// gives 0, which is no pad.
int PadForKeyboardKey(char key) {
  static constexpr std::string_view kRows = "qwertyuioasdfghjkl";
  // std::tolower is undefined for negative values, which a plain char outside ASCII may have,
  // hence the cast.
  const auto at = kRows.find(static_cast<char>(std::tolower(static_cast<unsigned char>(key))));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Spreads 1 to 9 evenly up to full velocity: 1 gives 14, 5 gives 71 (70.6 rounded) and 9 gives
// 127. Any other digit gives 0, meaning no velocity.
int VelocityForDigitKey(int digit) {
  if (digit < 1 || digit > 9) return 0;
  return static_cast<int>(std::lround(digit * 127.0 / 9.0));
}

// The cache is made from mix_, so mix_ must be declared before cache_ in the class. Changes heard
// before Attach are ignored, as Attach requests the kit as it is then.
TKitPlayer::TKitPlayer(TEditing& editing)
    : editing_(editing), cache_(std::make_unique<SampleCache>(mix_.Rate, mix_.Channels)) {
  documentListener_ = editing_.Document().AddListener([this](const TKitChange&) {
    if (Attached()) RequestKit();
  });
}

// The listener goes first, so that no document change asks for a kit during the shutdown. The join
// must end before the members go, as the builder uses them; a build under way is finished first,
// since quit_ is looked at only between builds.
TKitPlayer::~TKitPlayer() {
  editing_.Document().RemoveListener(documentListener_);
  if (Attached()) editing_.Sound().SetHitOutput({});
  {
    // Set under the lock: otherwise the builder could test quit_, miss this notification and then
    // sleep for good, and the join would hang.
    std::lock_guard lock(mutex_);
    quit_ = true;
    changed_.notify_all();
  }
  if (builder_.joinable()) builder_.join();
}

// Keeps pointers to the mixer and the sequencer, which must outlive their use here. A second call
// swaps them but keeps the running thread and its cache.
void TKitPlayer::Attach(Mixer& mixer, Sequencer& song, std::function<bool(std::string*)> start) {
  mixer_ = &mixer;
  sequencer_ = &song;
  start_ = std::move(start);
  mix_ = mixer.Config();
  // The builder thread uses the cache once it runs: it is fitted to the mix before that.
  if (!builder_.joinable() && (cache_->Rate() != mix_.Rate || cache_->Channels() != mix_.Channels))
    cache_ = std::make_unique<SampleCache>(mix_.Rate, mix_.Channels);
  if (!builder_.joinable()) builder_ = std::thread([this] { BuildLoop(); });
  // A zone played from a window cuts the file that plays, as any new play does; the mixer's own
  // stop, which queues and returns, not the sound call's, which waits for the fade.
  editing_.Sound().SetHitOutput([this](int pad, int velocity) {
    mixer_->StopPreview();
    return HitPad(pad, velocity);
  });
  RequestKit();
}

void TKitPlayer::HitKey(int key, int velocity) {
  // Stamped as it comes in, so that notes keep their spacing on the output's frames.
  mixer_->HitKeyAt(key, velocity, std::chrono::steady_clock::now());
}

void TKitPlayer::SetVelocity(int velocity) {
  velocity_ = std::clamp(velocity, 1, 127);
}

std::shared_ptr<const TPlayerKit> TKitPlayer::BuildKit(const TKit& kit) {
  return MakePlayerKit(kit, *cache_);
}

// A newer request overwrites one not yet taken, so a burst of edits costs one build of the latest
// kit instead of one each.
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
    // Read under the same lock that took the kit, so the number belongs to it. If request 4
    // arrives while 3 is being built, built_ becomes 3 and a waiter goes on waiting for the next
    // round.
    const std::uint64_t asked = asked_;
    // Building may load samples, so it runs unlocked; RequestKit would otherwise block an edit for
    // that long.
    lock.unlock();
    std::vector<TKitProblem> problems;
    auto built = MakePlayerKit(kit, *cache_, &problems);
    // Before built_ is raised, so that whoever WaitForKit releases plays the new kit and not the
    // previous one.
    mixer_->SetKit(built);
    lock.lock();
    problems_ = std::move(problems);
    playing_ = std::move(built);
    // Gains or samples may differ in the new kit, so each zone may be reported as clipping once
    // more.
    clipsTold_.clear();
    built_ = std::max(built_, asked);
    changed_.notify_all();
  }
}

void TKitPlayer::WaitForKit() {
  if (!Attached()) return;
  std::unique_lock lock(mutex_);
  if (!(requested_ == editing_.Kit())) {
    // RequestKit takes the same mutex, which is not recursive: calling it with the lock held would
    // deadlock.
    lock.unlock();
    RequestKit();  // a change no listener heard of (a sample found again on disk)
    lock.lock();
  }
  changed_.wait(lock, [&] { return quit_ || built_ >= asked_; });
}

// Answers for the kit built last, so call WaitForKit first to have it speak of the current one.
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
  editing_.StatusLine().Show("Cannot play: " + why + ".");
  return false;
}

// The checks that need no build come first, so a pad without a sample is refused without waiting
// for the builder. Returns true only when the hit went to the mixer.
bool TKitPlayer::HitPad(int pad, int velocity) {
  if (pad < 1 || pad > PadCount) return false;
  if (!Attached()) {
    editing_.StatusLine().Show("Cannot play: there is no sound output.");
    return false;
  }
  const int zone = editing_.Sound().ZoneAtVelocity(pad, std::clamp(velocity, 1, 127));
  if (zone == 0) {
    editing_.StatusLine().Show("Pad " + std::to_string(pad) +
                               " plays no zone: its zone count is not 1 to 4.");
    return false;
  }
  const TSound& sound = editing_.Kit().Sounds[editing_.Kit().SoundSlot(pad, zone)];
  if (sound.Path.empty()) {
    editing_.StatusLine().Show(
        "Pad " + std::to_string(pad) + ", zone " + std::to_string(zone) +
        (sound.FileName.empty() ? std::string(" has no sample.")
                                : ": the sample " + sound.FileName +
                                      " is missing; File > Locate samples\u2026 can look for it."));
    return false;
  }
  WaitForKit();
  if (const std::string silent = SilentZone(pad, zone); !silent.empty()) {
    editing_.StatusLine().Show("Cannot play " + silent + ".");
    return false;
  }
  if (!Start()) return false;
  mixer_->Hit(pad, std::clamp(velocity, 1, 127));
  TellClip(pad, zone, std::clamp(velocity, 1, 127));
  return true;
}

// Reports a zone at most once per built kit, and only when a hit exceeds full scale, so repeated
// hits do not flood the status line.
void TKitPlayer::TellClip(int pad, int zone, int velocity) {
  std::unique_lock lock(mutex_);
  if (!playing_ || clipsTold_.count({pad, zone}) > 0) return;
  const TPlayerZone& played =
      playing_->Pads[static_cast<std::size_t>(pad - 1)].Zone[static_cast<std::size_t>(zone - 1)];
  // Decibels to a factor: a kit gain of 6 dB gives about 2.0, and 0 dB gives 1.
  const float kitGain = static_cast<float>(std::pow(10.0, mix_.KitGainDb / 20.0));
  // Full scale is 1.0: a result of 1.5 is reported as +3.5 dBFS.
  const float peak = played.Peak * HitGain(played.Gain, velocity, playing_->VelocitySensitivity, kitGain);
  if (peak <= 1.0f) return;
  clipsTold_.insert({pad, zone});
  lock.unlock();
  char text[200];
  std::snprintf(text, sizeof text,
                "Clipping: pad %d, zone %d peaks at %+.1f dBFS at velocity %d, past full scale; "
                "lower its level in the overview.",
                pad, zone, 20.0 * std::log10(static_cast<double>(peak)), velocity);
  editing_.StatusLine().Show(text);
}

// Several pads may share a key, so one note can sound more than one of them.
std::vector<int> TKitPlayer::PadsOfKey(int key) const {
  std::vector<int> pads;
  for (int pad = 1; pad <= PadCount; ++pad)
    if (editing_.Kit().Pads[pad].RootKey == key) pads.push_back(pad);
  return pads;
}

std::string TKitPlayer::NotesOnNoPad(const TMidiSong& song) const {
  std::map<int, int> silent;  // key, notes
  for (const TMidiNote& note : song.Notes)
    if (PadsOfKey(note.Key).empty()) ++silent[note.Key];
  if (silent.empty()) return {};
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal before a
  // string.
  int notes = 0;
  std::string keys;
  int listed = 0;
  for (const auto& [key, count] : silent) {
    notes += count;
    // The total above has already been raised, so it covers the keys left out as well. With ten
    // silent keys, the eight lowest are named and "and 2 more keys" follows.
    if (++listed > 8) continue;
    if (listed > 1) keys += ", ";
    keys += "key ";
    keys += std::to_string(key);
    keys += " (";
    keys += std::to_string(count);
    keys += count == 1 ? " note)" : " notes)";
  }
  if (listed > 8) {
    keys += " and ";
    keys += std::to_string(listed - 8);
    keys += " more keys";
  }
  // Starts with a blank because OpenSong appends it to its own sentence.
  std::string text = " ";
  text += std::to_string(notes);
  text += notes == 1 ? " note plays" : " notes play";
  text += " no pad, as no pad has its key: ";
  text += keys;
  text += '.';
  return text;
}

// A file that cannot be read leaves the current song loaded and playing; StopSong comes only after
// a good read.
bool TKitPlayer::OpenSong(const std::string& path) {
  TMidiReadResult read = ReadMidiFile(path);
  if (!read.Song) {
    editing_.StatusLine().Show("Cannot open " + FileNameOf(path) + ": " + read.Error + ".");
    return false;
  }
  StopSong();
  song_ = std::make_shared<const TMidiSong>(std::move(*read.Song));
  songFile_ = path;
  if (sequencer_ != nullptr) sequencer_->Load(song_);
  char length[32];
  std::snprintf(length, sizeof length, "%.1f s", song_->LengthSeconds);
  editing_.StatusLine().Show(
      FileNameOf(path) + ": " + std::to_string(song_->Notes.size()) + " notes, " + length + " at " +
      std::to_string(std::lround(song_->FirstTempoBpm)) + " BPM." + NotesOnNoPad(*song_));
  return true;
}

bool TKitPlayer::PlaySong() {
  if (!song_) {
    editing_.StatusLine().Show("Open a MIDI file first.");
    return false;
  }
  if (!Attached()) {
    editing_.StatusLine().Show("Cannot play: there is no sound output.");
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
      const std::pair zone{pad, editing_.Sound().ZoneAtVelocity(pad, note.Velocity)};
      // Each zone is looked up once however often the song hits it; zone 0 means that the pad
      // plays nothing at this velocity.
      if (zone.second == 0 || std::find(seen.begin(), seen.end(), zone) != seen.end()) continue;
      seen.push_back(zone);
      const std::string why = SilentZone(pad, zone.second);
      // The count goes up only for a silent zone, and only the first one's text is kept for the
      // message.
      if (!why.empty() && silentZones++ == 0) silent = why;
    }
  }
  if (silentZones > 0)
    editing_.StatusLine().Show("The song plays " + std::to_string(silentZones) +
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

// Shares the song, which is const, and copies the kit, so later edits do not reach a render
// already prepared.
TKitPlayer::TRenderJob TKitPlayer::PrepareRender() const {
  return {song_, editing_.Kit()};
}

TRenderResult TKitPlayer::RenderSong(const TRenderJob& job, const std::string& wav,
                                     std::function<bool(double)> progress) {
  // A job prepared before any song was opened holds a null pointer, which must not reach the
  // dereference below.
  if (!job.Song) {
    TRenderResult result;
    result.Error = "no MIDI file is open";
    return result;
  }
  TRenderOptions options;
  options.Mix = mix_;
  options.Progress = std::move(progress);
  return RenderSongToFile(*job.Song, MakePlayerKit(job.Kit, *cache_), wav, options);
}

TRenderResult TKitPlayer::RenderSong(const std::string& wav, std::function<bool(double)> progress) {
  return RenderSong(PrepareRender(), wav, std::move(progress));
}

}  // namespace zb6
