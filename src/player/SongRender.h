#pragma once
// Renders a MIDI song through the kit into a sound file, offline: no sound device, as fast as
// the machine mixes, through the same mixer and sequencer as live play. The song ends at its last
// note plus the longest sample's tail; a render longer than MaxSeconds, or larger than the free
// space in the target's folder, is refused before anything is written. The file is written under
// a hidden temporary name beside the target (created exclusively, so a planted link is never
// followed) and put in its place only once whole, so a cancelled, failed or killed render leaves
// whatever was there before and no visible half file.

#include <cstdint>
#include <functional>
#include <memory>
#include <sndfile.h>
#include <string>
#include <vector>

#include "player/MidiFile.h"
#include "player/Mixer.h"
#include "player/PlayerKit.h"

namespace zb6 {

inline constexpr double kMaxRenderSeconds = 60.0 * 60.0;
// Silence between two notes longer than this is reported: most likely a broken or stray event.
inline constexpr double kLongSongGapSeconds = 3.0 * 60.0;

struct TRenderOptions {
  Mixer::Settings Mix{};
  int Format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
  std::size_t BlockFrames = 256;
  // After the song's last note, the sounds still ringing are rendered until they end, up to
  // this long.
  double MaxTailSeconds = 10.0;
  double MaxSeconds = kMaxRenderSeconds;
  // The bytes free in a folder; by default what the file system says.
  std::function<std::uintmax_t(const std::string& folder)> FreeBytes;
  // Called now and then with the share done (0..1); returning false cancels the render.
  std::function<bool(double)> Progress;
};

struct TSongGap {
  double FromSeconds = 0;  // the note before the silence
  double ToSeconds = 0;    // the note after it
};

struct TRenderResult {
  bool Written = false;
  bool Cancelled = false;
  std::string Error;
  std::uint64_t Frames = 0;
  float Peak = 0;  // the largest |sample| mixed; above 1 the file clipped there
  std::vector<TSongGap> LongGaps;  // silences longer than kLongSongGapSeconds, in song order
};

TRenderResult RenderSongToFile(const TMidiSong& song, std::shared_ptr<const TPlayerKit> kit,
                               const std::string& path, const TRenderOptions& options = {});

// "the song is silent for 7.5 minutes from 0:03 to 7:33", for a report.
std::string DescribeSongGap(const TSongGap& gap);

}  // namespace zb6
