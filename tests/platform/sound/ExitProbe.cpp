// Starts a looped sound and leaves main while it plays: the process must end cleanly, neither
// hanging nor crashing in the audio system's shutdown. Exit status: 0 if the sound started.
//   usage: zb6_sound_exit_probe [file]   (the built-in click when no file is given)

#include <chrono>
#include <thread>

#include "platform/sound/PlaySound.h"

int main(int argc, char** argv) {
  const bool started = argc > 1 ? zb6::PlaySound(argv[1], nullptr, zb6::SND_FILENAME | zb6::SND_ASYNC | zb6::SND_LOOP)
                                : zb6::PlaySound("CLICK", nullptr, zb6::SND_RESOURCE | zb6::SND_ASYNC | zb6::SND_LOOP);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return started ? 0 : 1;
}
