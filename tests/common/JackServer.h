#pragma once
// A JACK server of the test's own with the dummy backend (no sound card; Debian jackd2), named
// after the test process so that tests running side by side do not meet, and stopped with the
// test. MIDI tests connect RtMidi clients to it.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "player/MidiInput.h"

extern char** environ;

namespace zb6 {

class JackServer {
 public:
  // The dummy backend's rate and period, in frames.
  explicit JackServer(int rate = 48000, int period = 1024) : name_("zb6test" + std::to_string(getpid())) {
    setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    // Synchronous (-S): a cycle waits for every client, so a client the loaded machine leaves
    // late still passes its notes on, and is not dropped (-t: 10 s instead of half a second).
    std::vector<std::string> args{"jackd", "-r", "-S", "-t", "10000", "-n", name_, "-d", "dummy", "-r", std::to_string(rate), "-p", std::to_string(period)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "jackd", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~JackServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  // Empty once the server takes clients, else why it does not.
  std::string WaitUntilUp() {
    if (pid_ <= 0) return "cannot start jackd (Debian package jackd2)";
    for (int look = 0; look < 400; ++look) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return "jackd ended at its start";
      }
      std::string error;
      MidiInput::ListPorts(TMidiBackend::Jack, error);
      if (error.empty()) return {};
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return "jackd did not take clients";
  }

 private:
  std::string name_;
  pid_t pid_ = -1;
};

// A connection through JACK carries notes only from the server cycle after it is made, which a
// loaded machine may take long to reach: `send` repeats until `heard` says a note has arrived
// (or the guard ends a test that would hang). True once heard.
template <typename Send, typename Heard>
bool SendUntilHeard(Send send, Heard heard) {
  for (int tries = 0; tries < 200; ++tries) {
    send();
    for (int look = 0; look < 10; ++look) {
      if (heard()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return heard();
}

}  // namespace zb6
