#pragma once
// A JACK server of the test's own with the dummy backend (no sound card; Debian jackd2), named
// after the test process so that tests running side by side do not meet, and stopped with the
// test. MIDI tests connect clients to it.
//
// jackd2 keeps every server of the machine in one shared registry of 8 places. A server killed
// hard keeps its place until a server of the same name starts, so jackd is ended by SIGTERM, and
// also when the test dies (PR_SET_PDEATHSIG), not left running. Tests that start one run one at a
// time (zb6_jack_tests in tests/CMakeLists.txt); a registry filled by other programs is waited on.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "player/MidiInput.h"

extern char** environ;

namespace zb6 {

class JackServer {
 public:
  // The dummy backend's rate and period, in frames.
  explicit JackServer(int rate = 48000, int period = 1024)
      : name_("zb6test" + std::to_string(getpid())), rate_(rate), period_(period) {
    setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    char log[] = "/tmp/zb6-jackd-XXXXXX";
    if (const int fd = mkstemp(log); fd >= 0) {
      close(fd);
      logPath_ = log;
    }
    Start();
  }
  ~JackServer() {
    Stop();
    // What the server said is the one account of a client it refused.
    if (::testing::Test::HasFailure() && !logPath_.empty())
      std::cerr << "jackd's output:\n" << std::ifstream(logPath_).rdbuf() << '\n';
    if (!logPath_.empty()) unlink(logPath_.c_str());
  }
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  // Empty once the server takes clients, else why it does not (with jackd's last words).
  std::string WaitUntilUp() {
    if (pid_ <= 0) return "cannot start jackd (Debian package jackd2)";
    // Every wait here is a bounded poll of 25 ms; the guard only ends a test that would hang.
    for (int look = 0; look < 2400; ++look) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        const std::string said = LastLine();
        // Other programs' servers fill the registry: the place of one that ends is taken.
        if (said.find("Too many servers already active") == std::string::npos)
          return "jackd ended at its start: " + said;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        Start();
        if (pid_ <= 0) return "cannot start jackd again";
        continue;
      }
      // A client is tried only once the server's socket is there, so that the poll does not
      // fill the test's output with libjack's complaints about a missing server.
      if (access(SocketPath().c_str(), F_OK) == 0) {
        std::string error;
        MidiInput::ListPorts(TMidiBackend::Jack, error);
        if (error.empty()) return {};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return "jackd did not take clients: " + LastLine();
  }

 private:
  // jackd2 on Linux listens at /dev/shm/jack_<server>_<uid>_0.
  std::string SocketPath() const {
    return "/dev/shm/jack_" + name_ + "_" + std::to_string(geteuid()) + "_0";
  }

  void Start() {
    // Synchronous (-S): a cycle waits for every client, so a client the loaded machine leaves
    // late still passes its notes on, and is not dropped (-t: 10 s instead of half a second).
    std::vector<std::string> args{"jackd", "-r", "-S", "-t", "10000", "-n", name_, "-d", "dummy", "-r", std::to_string(rate_), "-p", std::to_string(period_)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string program = Find("jackd");
    if (program.empty()) return;
    const int out = open(logPath_.empty() ? "/dev/null" : logPath_.c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls between fork and exec: the test has threads.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      execve(program.c_str(), argv.data(), environ);
      _exit(127);
    }
    if (out >= 0) close(out);
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // A server that does not end on its own in 20 s is killed (it keeps its registry place).
    for (int look = 0; look < 800; ++look) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  static std::string Find(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
      const std::string candidate = folder + "/" + program;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
  }

  std::string LastLine() const {
    std::ifstream log(logPath_);
    std::string line, last;
    while (std::getline(log, line))
      if (!line.empty()) last = line;
    return last.empty() ? "(it said nothing)" : last;
  }

  std::string name_;
  int rate_;
  int period_;
  std::string logPath_;  // jackd's output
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
