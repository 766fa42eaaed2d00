#pragma once
// The platform's sound call: plays a wave sound from a file, a compiled-in resource or a wave
// image in memory, through the default output device. Decodes WAV and AIFF (and whatever else
// libsndfile reads) in every sample format and rate they come in.
//
//   SND_FILENAME  `sound` is a file path.
//   SND_RESOURCE  `sound` names a compiled-in sound (SoundResources.h); `module` is ignored.
//   SND_MEMORY    `sound` points at a whole RIFF/WAVE (or FORM/AIFF) image; its length is read
//                 from the container header (bounded by kMaxSoundImageBytes) and it is copied,
//                 so the caller may free it as soon as the call returns.
//   SND_SYNC (0)  returns when the whole sound, tail included, has reached the sound server;
//                 false if the output failed meanwhile.
//   SND_ASYNC     returns at once; the sound plays on. While the audio system is still being
//                 started in the background (PrepareSoundOutput), the sound is queued and plays
//                 as soon as the output is ready.
//   SND_LOOP      with SND_ASYNC: repeats until the next call. Without SND_ASYNC it would never
//                 return, so it plays nothing and returns false.
//
// With no source flag `sound` is taken as a file path; SND_FILENAME together with SND_RESOURCE
// is refused. Every call, also one that fails, first stops the sound that is playing or queued
// (an interrupted synchronous call returns true). A null `sound` only stops it and returns true
// once the output is silent.
//
// Returns false, without playing and without throwing, for an empty name, a missing file, a
// folder, a file or image that is not audio, is cut short or holds no frames, an unknown
// resource, and when there is no output device (an asynchronous call queued while the audio
// system starts returns true, and is dropped if no device turns up). The audio system is
// started on the first play (or by PrepareSoundOutput), once per process, and shut down at
// exit.
// Safe to call from any thread.

#include <cstdint>
#include <string>

namespace zb6 {

inline constexpr std::uint32_t SND_SYNC = 0x0000'0000;
inline constexpr std::uint32_t SND_ASYNC = 0x0000'0001;
inline constexpr std::uint32_t SND_MEMORY = 0x0000'0004;
inline constexpr std::uint32_t SND_LOOP = 0x0000'0008;
inline constexpr std::uint32_t SND_FILENAME = 0x0002'0000;
inline constexpr std::uint32_t SND_RESOURCE = 0x0004'0004;

bool PlaySound(const char* sound, void* module, std::uint32_t flags) noexcept;

// Why the last PlaySound on this thread returned false, in words for the user (such as "the
// file is missing" or "the sound device "default" cannot be opened (Connection refused)");
// empty after a call that returned true.
std::string PlaySoundFailure();

// Starts the audio system in the background (tens of milliseconds, more on a busy machine), so
// that the first PlaySound does not pay for it. Optional; safe to call from any thread, more
// than once.
void PrepareSoundOutput() noexcept;

}  // namespace zb6
