// A process of its own for what only a whole process shows: how it ends.
//   zb6_sound_exit_probe [file]             starts a looped sound (the built-in click when no
//                                           file is given) and leaves main while it plays
//   zb6_sound_exit_probe --prepare-and-play starts the audio system in the background, then at
//                                           once plays the click synchronously
//   zb6_sound_exit_probe --prepare-and-leave starts the audio system in the background and
//                                           leaves main while it is starting
// The process must end cleanly, neither hanging nor crashing in the audio system's shutdown.
// Exit status: 0 if the sound started (or, for --prepare-and-leave, always).

#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

#include "player/PlaySound.h"

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "--prepare-and-leave") {
    zb6::PrepareSoundOutput();
    return 0;
  }
  if (mode == "--prepare-and-play") {
    zb6::PrepareSoundOutput();
    if (zb6::PlaySound("CLICK", nullptr, zb6::SND_RESOURCE)) return 0;
    std::fprintf(stderr, "the click did not play: %s\n", zb6::PlaySoundFailure().c_str());
    return 1;
  }
  const bool started =
      argc > 1
          ? zb6::PlaySound(argv[1], nullptr, zb6::SND_FILENAME | zb6::SND_ASYNC | zb6::SND_LOOP)
          : zb6::PlaySound("CLICK", nullptr, zb6::SND_RESOURCE | zb6::SND_ASYNC | zb6::SND_LOOP);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return started ? 0 : 1;
}
