#include "player/SongRender.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "player/Sequencer.h"

namespace zb6 {
namespace {

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

TRenderResult RenderSongToFile(const TMidiSong& song, std::shared_ptr<const TPlayerKit> kit,
                               const std::string& path, const TRenderOptions& options) {
  TRenderResult result;
  Mixer mixer(options.Mix);
  mixer.SetKit(std::move(kit));
  Sequencer sequencer(mixer);
  sequencer.Load(std::make_shared<const TMidiSong>(song));
  sequencer.Play(false);

  SF_INFO info{};
  info.samplerate = options.Mix.Rate;
  info.channels = options.Mix.Channels;
  info.format = options.Format;
  if (sf_format_check(&info) == 0) {
    result.Error = "the output format cannot hold this sound";
    return result;
  }
  const std::string partial = path + ".part";
  std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(partial.c_str(), SFM_WRITE, &info));
  if (!file) {
    result.Error = std::string("cannot write ") + partial + ": " + sf_strerror(nullptr);
    return result;
  }
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const auto discard = [&] {
    file.reset();
    std::error_code ec;
    std::filesystem::remove(partial, ec);
  };

  const double songFrames = std::max(1.0, song.LengthSeconds * options.Mix.Rate);
  const auto tailLimit = static_cast<std::uint64_t>(options.MaxTailSeconds * options.Mix.Rate);
  const std::size_t block = std::max<std::size_t>(1, options.BlockFrames);
  std::vector<float> buffer(block * static_cast<std::size_t>(options.Mix.Channels));
  std::uint64_t tail = 0;
  std::uint64_t lastReport = 0;
  for (;;) {
    const bool playing = sequencer.Playing();
    if (!playing && (mixer.SoundingVoices() == 0 || tail >= tailLimit)) break;
    sequencer.Render(buffer.data(), block);
    mixer.CollectGarbage();
    if (!playing) tail += block;
    for (float sample : buffer) result.Peak = std::max(result.Peak, std::fabs(sample));
    if (sf_writef_float(file.get(), buffer.data(), static_cast<sf_count_t>(block)) !=
        static_cast<sf_count_t>(block)) {
      result.Error = std::string("cannot write ") + partial + ": " + sf_strerror(file.get());
      discard();
      return result;
    }
    result.Frames += block;
    if (options.Progress && result.Frames - lastReport >= 16 * block) {
      lastReport = result.Frames;
      if (!options.Progress(std::min(0.99, static_cast<double>(result.Frames) / songFrames))) {
        result.Cancelled = true;
        discard();
        return result;
      }
    }
  }
  if (sf_close(file.release()) != 0) {
    result.Error = "cannot finish " + partial;
    std::error_code ec;
    std::filesystem::remove(partial, ec);
    return result;
  }
  std::error_code ec;
  std::filesystem::rename(partial, path, ec);
  if (ec) {
    result.Error = "cannot put the render in place: " + ec.message();
    std::filesystem::remove(partial, ec);
    return result;
  }
  if (options.Progress) options.Progress(1.0);
  result.Written = true;
  return result;
}

}  // namespace zb6
