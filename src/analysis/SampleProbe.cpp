#include "analysis/SampleProbe.h"

#include <sndfile.h>

namespace zb6 {

namespace {

struct TDepth {
  int Bits;
  bool Float;
};

// Bits per stored sample by libsndfile subtype; compressed encodings (ADPCM, Vorbis, FLAC's
// variable coding) have none and give 0.
TDepth DepthOf(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW: return {8, false};
    case SF_FORMAT_PCM_16: return {16, false};
    case SF_FORMAT_PCM_24: return {24, false};
    case SF_FORMAT_PCM_32: return {32, false};
    case SF_FORMAT_FLOAT: return {32, true};
    case SF_FORMAT_DOUBLE: return {64, true};
    default: return {0, false};
  }
}

}  // namespace

std::string RefusalText(TSoundRefusal refusal) {
  switch (refusal) {
    case TSoundRefusal::None: return {};
    case TSoundRefusal::Missing: return "missing";
    case TSoundRefusal::NotAFile: return "not a file";
    case TSoundRefusal::Unreadable: return "unreadable";
    case TSoundRefusal::NotAudio: return "not an audio file";
    case TSoundRefusal::Truncated: return "truncated";
    case TSoundRefusal::NoFrames: return "empty (no frames)";
  }
  return "not an audio file";
}

TSampleFacts FactsOf(const SoundSource& source) {
  const TDepth depth = DepthOf(source.Format());
  TSampleFacts facts;
  facts.SampleRate = source.SampleRate();
  facts.Channels = source.Channels();
  facts.BitDepth = depth.Bits;
  facts.Float = depth.Float;
  facts.Frames = source.Frames();
  // Transfer, import, the kit check and the analysis all ask here, so a rate the loudness
  // measure cannot take never reaches it.
  facts.Problem = SampleRateProblem(facts.SampleRate);
  return facts;
}

TSampleFacts ProbeSample(const std::string& path) {
  TSoundRefusal refusal = TSoundRefusal::None;
  const auto source = SoundSource::OpenFile(path, refusal);
  if (!source) return TSampleFacts{.Problem = RefusalText(refusal)};
  return FactsOf(*source);
}

}  // namespace zb6
