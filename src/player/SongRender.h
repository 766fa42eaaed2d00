#pragma once
// Renders a MIDI song through the kit into a sound file, offline: no sound device, as fast as
// the machine mixes, through the same mixer and sequencer as live play. The file is written
// beside the target and put in its place only once whole, so a cancelled or failed render
// leaves whatever was there before.

#include <functional>
#include <memory>
#include <sndfile.h>
#include <string>

#include "player/MidiFile.h"
#include "player/Mixer.h"
#include "player/PlayerKit.h"

namespace zb6 {

struct TRenderOptions {
  Mixer::Settings Mix{};
  int Format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
  std::size_t BlockFrames = 256;
  // After the song's last event, the sounds still ringing are rendered until they end, up to
  // this long.
  double MaxTailSeconds = 10.0;
  // Called now and then with the share done (0..1); returning false cancels the render.
  std::function<bool(double)> Progress;
};

struct TRenderResult {
  bool Written = false;
  bool Cancelled = false;
  std::string Error;
  std::uint64_t Frames = 0;
  float Peak = 0;  // the largest |sample| mixed; above 1 the file clipped there
};

TRenderResult RenderSongToFile(const TMidiSong& song, std::shared_ptr<const TPlayerKit> kit,
                               const std::string& path, const TRenderOptions& options = {});

}  // namespace zb6
