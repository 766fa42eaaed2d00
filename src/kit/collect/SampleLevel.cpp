/*
 * Bakes zone levels into WAV copies of the samples and returns a kit whose affected zones point at
 * those copies with level 0. ApplyZoneLevels walks the complete pads and their zones, numbered
 * from 1, and hands each zone that has a path and a non-zero level to WriteSampleWithLevel, whose
 * returned peak decides whether the zone is listed in Clipping. ZonesWithLevels counts by the same
 * test, so it equals Applied after a run that did not throw. The kit passed in stays unchanged,
 * since edits go to the copy inside the result.
 */
#include "kit/collect/SampleLevel.h"

#include <sndfile.hh>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <vector>

#include "kit/KitFileText.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

// Expects the subtype bits alone, without container or byte order, and returns a subtype ready to
// be combined with SF_FORMAT_WAV.
int WavEncodingFor(int encoding) {
  switch (encoding) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: return SF_FORMAT_PCM_U8;  // WAV's 8 bits are unsigned
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_ALAC_24: return SF_FORMAT_PCM_24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ALAC_32: return SF_FORMAT_PCM_32;
    case SF_FORMAT_FLOAT: return SF_FORMAT_FLOAT;
    case SF_FORMAT_DOUBLE: return SF_FORMAT_DOUBLE;
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_ALAC_16:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_GSM610:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III: return SF_FORMAT_PCM_16;
    default: return SF_FORMAT_PCM_24;
  }
}

// The plus sign is explicit: 9.54 gives "+9.5". Minus infinity is spelled here because C lets
// printf write it in more than one way.
std::string Decibels(double value) {
  if (std::isinf(value) && value < 0) return "-inf";
  char text[32];
  std::snprintf(text, sizeof text, "%+.1f", value);
  return text;
}

}  // namespace

// Source and target must be different files: opening the target for writing empties it while the
// source is still being read.
double WriteSampleWithLevel(const std::string& source, const std::string& target, double levelDb) {
  SndfileHandle in(source);
  if (in.error() != SF_ERR_NO_ERROR)
    throw std::runtime_error(source + ": " + in.strError());
  const int channels = in.channels();
  const int encoding = in.format() & SF_FORMAT_SUBMASK;
  const int outEncoding = WavEncodingFor(encoding);
  SndfileHandle out(target, SFM_WRITE, SF_FORMAT_WAV | outEncoding, channels, in.samplerate());
  if (out.error() != SF_ERR_NO_ERROR)
    throw std::runtime_error(target + ": " + out.strError());
  // Integers beyond full scale stop there rather than wrap round.
  out.command(SFC_SET_CLIPPING, nullptr, SF_TRUE);
  // +6 dB gives a factor of about 1.995, -20 dB gives 0.1.
  const double gain = std::isinf(levelDb) && levelDb < 0 ? 0.0 : std::pow(10.0, levelDb / 20.0);
  constexpr sf_count_t kFrames = 4096;
  std::vector<double> block(static_cast<std::size_t>(kFrames * channels));
  double peak = 0;
  for (;;) {
    const sf_count_t frames = in.readf(block.data(), kFrames);
    if (frames <= 0) break;
    const std::size_t count = static_cast<std::size_t>(frames * channels);
    for (std::size_t i = 0; i < count; ++i) {
      block[i] *= gain;
      // Measured on the doubles before writing, so clipping in the output cannot hide it: 0.8 at
      // +6 dB gives 1.596, about +4.1 dBFS.
      peak = std::max(peak, std::fabs(block[i]));
    }
    if (out.writef(block.data(), frames) != frames)
      throw std::runtime_error(target + ": " + out.strError());
  }
  return peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

int ZonesWithLevels(const TKit& kit) {
  int count = 0;
  for (int pad = 1; pad <= PadCount; ++pad) {
    if (!IsCompletePad(kit, pad)) continue;
    for (int zone = 1; zone <= kit.Pads[pad].Zones; ++zone) {
      const TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
      if (!sound.Path.empty() && sound.LevelDb != 0) ++count;
    }
  }
  return count;
}

TLevelsApplied ApplyZoneLevels(const TKit& kit, const std::string& folder) {
  TLevelsApplied result{kit, {}, 0};
  for (int pad = 1; pad <= PadCount; ++pad) {
    if (!IsCompletePad(kit, pad)) continue;
    for (int zone = 1; zone <= kit.Pads[pad].Zones; ++zone) {
      TSound& sound = result.Kit.Sounds[kit.SoundSlot(pad, zone)];
      if (sound.Path.empty() || sound.LevelDb == 0) continue;
      const fs::path place = fs::path(folder) / (std::to_string(pad) + "-" + std::to_string(zone));
      fs::create_directories(place);
      const std::string name = fs::path(sound.FileName).stem().string() + ".wav";
      const std::string copy = (place / name).string();
      // Path and LevelDb must be read here and in the message below before they are overwritten
      // with the copy's values.
      const double peak = WriteSampleWithLevel(sound.Path, copy, sound.LevelDb);
      if (peak > 0)
        result.Clipping.push_back("pad " + std::to_string(pad) + ", zone " + std::to_string(zone) +
                                  " (" + sound.FileName + ") at " + Decibels(sound.LevelDb) +
                                  " dB peaks at " + Decibels(peak) + " dBFS");
      sound.FileName = name;
      sound.Path = copy;
      sound.LevelDb = 0;
      ++result.Applied;
    }
  }
  return result;
}

}  // namespace zb6
