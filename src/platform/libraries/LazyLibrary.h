#pragma once
// A shared library the program opens when it is first used rather than before `main`: a part
// the program can do without, such as MIDI input through a module of ours, which links RtMidi
// with ALSA's sequencer, JACK and their own dependencies. A library or function that cannot be
// found is not fatal: the caller learns the loader's reason and says what failed.

#include <memory>
#include <mutex>
#include <string>

namespace zb6 {

class TLazyLibrary {
 public:
  // A library whose path is known only when it is first opened.
  explicit constexpr TLazyLibrary(std::string (*locate)()) : locate_(locate) {}
  TLazyLibrary(const TLazyLibrary&) = delete;
  TLazyLibrary& operator=(const TLazyLibrary&) = delete;

  // The address of `name` in the library, which is opened on the first call (thread-safe); or
  // null with the loader's reason in `error` (it names the file) when the library or the
  // function cannot be found.
  void* TryFunction(const char* name, std::string& error);

 private:
  void* Handle();

  std::string (*locate_)() = nullptr;
  std::once_flag opened_;
  void* handle_ = nullptr;
  // Why it could not be opened. Behind a pointer: the libraries are constinit globals, and not
  // every compiler can build a std::string in a constant expression.
  std::unique_ptr<std::string> failure_;
};

}  // namespace zb6
