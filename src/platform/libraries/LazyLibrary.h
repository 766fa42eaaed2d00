#pragma once
// A shared library the program opens when one of its functions is first called rather than
// before `main`: the decoding, rate-conversion, loudness and sound-output libraries and the MIDI
// module (with their own dependencies, JACK's among them: about fifteen in all) are not needed for
// the window to appear.
//
// Each library's functions are defined under their own names with ZB6_LAZY_FUNCTION, so callers
// include the library's header and call it as before; a definition whose type differs from the
// header's declaration does not compile. The program is then linked without the library.
//
// A library or function that cannot be found ends the program with the loader's reason, as a
// library missing at start would have ended it before `main`: the package depends on these
// libraries, so only a broken installation gets there. Preload() lets the program find that out
// early, in the background, before anything has been edited. A part the program can do without
// (MIDI input, through a module of ours) asks with TryFunction() instead and says what failed.

#include <memory>
#include <mutex>
#include <string>

namespace zb6 {

class TLazyLibrary {
 public:
  explicit constexpr TLazyLibrary(const char* soname) : soname_(soname) {}
  // A library whose path is known only when it is first opened.
  explicit constexpr TLazyLibrary(std::string (*locate)()) : locate_(locate) {}
  TLazyLibrary(const TLazyLibrary&) = delete;
  TLazyLibrary& operator=(const TLazyLibrary&) = delete;

  // The address of `name` in the library, which is opened on the first call (thread-safe).
  void* Function(const char* name);
  // The same, but null with the loader's reason in `error` (it names the file) when the library
  // or the function cannot be found.
  void* TryFunction(const char* name, std::string& error);
  // Opens the library now.
  void Preload();

 private:
  void* Handle();

  const char* soname_ = nullptr;
  std::string (*locate_)() = nullptr;
  std::once_flag opened_;
  void* handle_ = nullptr;
  // Why it could not be opened. Behind a pointer: the libraries are constinit globals, and not
  // every compiler can build a std::string in a constant expression.
  std::unique_ptr<std::string> failure_;
};

// The libraries opened this way.
extern TLazyLibrary gSndfileLibrary;
extern TLazyLibrary gSoxrLibrary;
extern TLazyLibrary gEbur128Library;
extern TLazyLibrary gAlsaLibrary;
extern TLazyLibrary gPulseLibrary;
extern TLazyLibrary gJackLibrary;

}  // namespace zb6

// Defines the C function `name` as a call of the library's function of that name.
#define ZB6_LAZY_FUNCTION(library, result, name, parameters, arguments)                      \
  extern "C" result name parameters {                                                      \
    static const auto function = reinterpret_cast<decltype(&name)>(library.Function(#name)); \
    return function arguments;                                                             \
  }
