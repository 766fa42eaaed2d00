#pragma once
// The header probe: whether a sample file plays and its format, without decoding it. It opens
// and validates the file exactly as the player does, so a file the probe accepts plays.

#include <string>

#include "kit/SampleFacts.h"
#include "platform/sound/SoundSource.h"

namespace zb6 {

// The reason as TSampleFacts::Problem words it; empty for None.
std::string RefusalText(TSoundRefusal refusal);

// Rate, channels, frames, bit depth and float-ness of an opened source. Problem is empty, or
// says that the rate is out of kLowestSampleRate to kHighestSampleRate.
TSampleFacts FactsOf(const SoundSource& source);

// Opens `path`, reads its header and closes it again. Problem: "missing", "not a file",
// "unreadable", "not an audio file", "truncated", "empty (no frames)" or a rate out of range.
TSampleFacts ProbeSample(const std::string& path);

}  // namespace zb6
