/*
 * Reads a sound source to its end in chunks, fits each chunk to the wanted channels, then converts
 * its rate if needed and appends it to one buffer. Standard exceptions raised on the way become a
 * null result with their text in `error`.
 */
#include "player/Sample.h"

#include <exception>
#include <optional>

#include "platform/sound/ChannelMix.h"
#include "platform/sound/RateConverter.h"
#include "platform/sound/SoundSource.h"

namespace zb6 {

std::shared_ptr<const TSample> DecodeSample(SoundSource& source, int rate, int channels,
                                            std::string& error) {
  constexpr std::size_t kChunkFrames = 4096;
  try {
    // A mono sound stays mono (the mixer sounds it on every channel): half the memory, or less.
    if (source.Channels() == 1) channels = 1;
    auto sample = std::make_shared<TSample>();
    sample->Channels = channels;
    sample->Rate = rate;
    const auto inChannels = static_cast<std::size_t>(source.Channels());
    const auto outChannels = static_cast<std::size_t>(channels);
    std::optional<RateConverter> converter;
    // Made for the fitted channel count, because conversion runs after MixChannels; with equal
    // rates there is none and the chunks are copied.
    if (source.SampleRate() != rate) converter.emplace(source.SampleRate(), rate, channels);
    if (source.Frames() > 0) {
      const double scale = static_cast<double>(rate) / source.SampleRate();
      // Room for the expected length plus a little: 48000 frames going from 48000 to 44100 Hz
      // reserve 44164 frames, times the channels.
      sample->Frames.reserve(static_cast<std::size_t>(static_cast<double>(source.Frames()) * scale +
                                                      64) *
                             outChannels);
    }
    std::vector<float> decoded(kChunkFrames * inChannels);
    std::vector<float> fitted(kChunkFrames * outChannels);
    for (;;) {
      const std::size_t frames = source.Read(decoded.data(), kChunkFrames);
      if (frames == 0) break;
      MixChannels(decoded.data(), source.Channels(), fitted.data(), channels, frames);
      if (converter)
        converter->Process(fitted.data(), frames, sample->Frames);
      else
        sample->Frames.insert(sample->Frames.end(), fitted.begin(),
                              fitted.begin() + static_cast<long>(frames * outChannels));
    }
    // The converter holds back the last frames until flushed. This must precede the empty check,
    // as a very short sound may come out only here.
    if (converter) converter->Flush(sample->Frames);
    if (sample->Frames.empty()) {
      error = "the sound holds no frames";
      return nullptr;
    }
    sample->Frames.shrink_to_fit();
    return sample;
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}

}  // namespace zb6
