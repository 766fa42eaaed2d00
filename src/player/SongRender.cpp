/*
 * Refuses what can be refused early (no notes, too long, unsupported format, too little space),
 * then drives a private Mixer and Sequencer block by block into a temporary file. Once the song
 * has ended, blocks continue while voices sound, up to the tail limit. The finished file is
 * closed, synced and renamed over the target, in that order; an earlier return leaves Written
 * false and gives either Error or Cancelled.
 */
#include "player/SongRender.h"

#include <sys/statvfs.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include "kit/TempFile.h"
#include "player/Sequencer.h"

namespace zb6 {
namespace {

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

std::uintmax_t FreeBytesIn(const std::string& folder) {
  struct statvfs status {};
  // An unknown amount counts as unlimited, so the space check passes.
  if (::statvfs(folder.c_str(), &status) != 0) return UINTMAX_MAX;  // the write will tell
  return static_cast<std::uintmax_t>(status.f_bavail) * status.f_frsize;
}

int BytesPerSample(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      return 1;
    case SF_FORMAT_PCM_16:
      return 2;
    case SF_FORMAT_PCM_24:
      return 3;
    case SF_FORMAT_DOUBLE:
      return 8;
    default:
      return 4;
  }
}

// The unit changes late to keep precision: 5400 gives "90 minutes" and 7200 gives "2.0 hours".
std::string Duration(double seconds) {
  char text[48];
  if (seconds < 120)
    std::snprintf(text, sizeof text, "%.0f seconds", seconds);
  else if (seconds < 2 * 3600)
    std::snprintf(text, sizeof text, "%.0f minutes", seconds / 60);
  else if (seconds < 48 * 3600)
    std::snprintf(text, sizeof text, "%.1f hours", seconds / 3600);
  else
    std::snprintf(text, sizeof text, "%.0f days", seconds / 86400);
  return text;
}

// Fractions are cut, not rounded: 453.9 gives "7:33" and 3725 gives "1:02:05".
std::string Clock(double seconds) {
  const auto whole = static_cast<long long>(seconds);
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

// Returns 0 when no zone has a sample, which leaves the song without a tail.
std::size_t LongestSampleFrames(const TPlayerKit& kit) {
  std::size_t longest = 0;
  for (const TPlayerPad& pad : kit.Pads)
    for (const TPlayerZone& zone : pad.Zone)
      if (zone.Sample) longest = std::max(longest, zone.Sample->FrameCount());
  return longest;
}

}  // namespace

std::string DescribeSongGap(const TSongGap& gap) {
  return "the song is silent for " + Duration(gap.ToSeconds - gap.FromSeconds) + " from " +
         Clock(gap.FromSeconds) + " to " + Clock(gap.ToSeconds);
}

TRenderResult RenderSongToFile(const TMidiSong& song, std::shared_ptr<const TPlayerKit> kit,
                               const std::string& path, const TRenderOptions& options) {
  TRenderResult result;
  if (song.Notes.empty()) {
    result.Error = "the song has no notes";
    return result;
  }
  const int rate = options.Mix.Rate;
  // Taking the last element relies on the notes being in time order, as the sequencer does.
  const double lastNote = song.Notes.back().Seconds;
  const double tail = std::min(options.MaxTailSeconds,
                               kit ? static_cast<double>(LongestSampleFrames(*kit)) / rate : 0.0);
  if (lastNote + tail > options.MaxSeconds) {
    result.Error = "the song lasts " + Duration(lastNote + tail) + ", longer than the " +
                   Duration(options.MaxSeconds) + " a render may last";
    return result;
  }
  for (std::size_t i = 1; i < song.Notes.size(); ++i)
    if (song.Notes[i].Seconds - song.Notes[i - 1].Seconds > kLongSongGapSeconds)
      result.LongGaps.push_back({song.Notes[i - 1].Seconds, song.Notes[i].Seconds});

  SF_INFO info{};
  info.samplerate = rate;
  info.channels = options.Mix.Channels;
  info.format = options.Format;
  if (sf_format_check(&info) == 0) {
    result.Error = "the output format cannot hold this sound";
    return result;
  }
  // The estimate is made in floating point, so a long song cannot overflow it. One minute of
  // stereo at 44100 Hz in 24 bits needs 2,646,000 * 2 * 3 bytes plus the spare megabyte, about
  // 16.9 MB.
  const std::string folder = FolderOf(path);
  // The headers of any format fit in a few kilobytes; a megabyte spare keeps the folder usable.
  const double needed = std::ceil((lastNote + tail) * rate) * options.Mix.Channels *
                            BytesPerSample(options.Format) + (1 << 20);
  const std::uintmax_t free = options.FreeBytes ? options.FreeBytes(folder) : FreeBytesIn(folder);
  if (needed > static_cast<double>(free)) {
    char text[160];
    std::snprintf(text, sizeof text, "the render needs %.1f MB but only %.1f MB are free in %s",
                  needed / 1e6, static_cast<double>(free) / 1e6, folder.c_str());
    result.Error = text;
    return result;
  }

  // Declared before the sound file, so on an early return the SNDFILE closes first, while its
  // descriptor is still held here.
  std::optional<TTempFile> partial;
  try {
    partial.emplace(path);
  } catch (const std::system_error& error) {
    result.Error = "cannot write a file in " + folder + ": " + error.code().message();
    return result;
  }
  // SF_FALSE leaves the descriptor open after sf_close, which the fsync at the end needs.
  std::unique_ptr<SNDFILE, SndfileCloser> file(
      sf_open_fd(partial->Fd(), SFM_WRITE, &info, SF_FALSE));
  if (!file) {
    result.Error = std::string("cannot write ") + path + ": " + sf_strerror(nullptr);
    return result;
  }
  // Samples beyond full scale are held at the limit; without this, conversion to integers could
  // wrap them round.
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);

  // The sequencer plays to the song's end of track, kept where it falls within the last note's
  // tail (a bar's length, for a loop); the sounds still ringing there ring on up to that tail.
  const double end = std::min(song.LengthSeconds, lastNote + tail);
  TMidiSong played = song;
  played.LengthSeconds = end;
  Mixer mixer(options.Mix);
  mixer.SetKit(std::move(kit));
  Sequencer sequencer(mixer);
  // Both commands wait in the queue until the first Render, but Playing() is already true after
  // Play, so the loop below does not end before it starts.
  sequencer.Load(std::make_shared<const TMidiSong>(std::move(played)));
  sequencer.Play(false);

  // At least 1, because a single note at time 0 without a tail would make the progress share
  // divide by zero.
  const double songFrames = std::max(1.0, (lastNote + tail) * rate);
  // What is left of the tail after the song's end. With the last note at 10 s, a 3 s tail and an
  // end of track at 12 s, this is one second of frames; an end of track at 20 s is cut to 13 s and
  // leaves none.
  const auto tailLimit = static_cast<std::uint64_t>(
      std::max(0.0, std::ceil((lastNote + tail - end) * rate)));
  // A block of 0 frames would never advance the song, and the loop would not end.
  const std::size_t block = std::max<std::size_t>(1, options.BlockFrames);
  std::vector<float> buffer(block * static_cast<std::size_t>(options.Mix.Channels));
  std::uint64_t rung = 0;
  std::uint64_t lastReport = 0;
  for (;;) {
    // Read before rendering, so the block in which the song ends does not count towards the tail.
    // The tail grows by whole blocks: a limit of 1000 frames with blocks of 256 allows four, 1024
    // frames.
    const bool playing = sequencer.Playing();
    if (!playing && (mixer.SoundingVoices() == 0 || rung >= tailLimit)) break;
    sequencer.Render(buffer.data(), block);
    // No other thread frees what the mixer lets go of here, so this loop does it between blocks.
    mixer.CollectGarbage();
    if (!playing) rung += block;
    for (float sample : buffer) result.Peak = std::max(result.Peak, std::fabs(sample));
    if (sf_writef_float(file.get(), buffer.data(), static_cast<sf_count_t>(block)) !=
        static_cast<sf_count_t>(block)) {
      result.Error = std::string("cannot write ") + path + ": " + sf_strerror(file.get());
      return result;
    }
    result.Frames += block;
    // With the default block this reports every 4096 frames. The share stops at 0.99 because the
    // file is not in place yet and whole blocks can run past the estimate.
    if (options.Progress && result.Frames - lastReport >= 16 * block) {
      lastReport = result.Frames;
      if (!options.Progress(std::min(0.99, static_cast<double>(result.Frames) / songFrames))) {
        result.Cancelled = true;
        return result;
      }
    }
  }
  // sf_close comes first because it completes the header, and release() keeps the unique_ptr from
  // closing the file twice. The sync precedes the rename, so that after a crash the target's name
  // does not stand for data that never reached the disk.
  if (sf_close(file.release()) != 0 || ::fsync(partial->Fd()) != 0 || partial->Close() != 0) {
    result.Error = "cannot finish " + path + ": " + std::strerror(errno);
    return result;
  }
  if (::rename(partial->Path().c_str(), path.c_str()) != 0) {
    result.Error = std::string("cannot put the render in place: ") + std::strerror(errno);
    return result;
  }
  // Kept only after the rename has succeeded; until then the temporary file is still partial's to
  // clean up.
  partial->Keep();
  SyncFolderOf(path);
  // The answer is ignored, since the render is already in place and can no longer be cancelled.
  if (options.Progress) options.Progress(1.0);
  result.Written = true;
  return result;
}

}  // namespace zb6
