#include "platform/libraries/LazyLibrary.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zb6 {

namespace {

[[noreturn]] void CannotLoad(const char* what) {
  const char* reason = dlerror();
  std::fprintf(stderr, "%s: cannot load %s: %s\n", program_invocation_short_name, what,
               reason != nullptr ? reason : "unknown reason");
  std::abort();
}

}  // namespace

// The sonames of the versions whose headers the program is built against.
constinit TLazyLibrary gSndfileLibrary("libsndfile.so.1");
constinit TLazyLibrary gSoxrLibrary("libsoxr.so.0");
constinit TLazyLibrary gEbur128Library("libebur128.so.1");
constinit TLazyLibrary gAlsaLibrary("libasound.so.2");
constinit TLazyLibrary gRtMidiLibrary("librtmidi.so.6");

void* TLazyLibrary::Handle() {
  // Kept open for the rest of the run, as a library linked to the program would be.
  std::call_once(opened_, [this] {
    handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) CannotLoad(soname_);
  });
  return handle_;
}

void* TLazyLibrary::Function(const char* name) {
  void* function = dlsym(Handle(), name);
  if (function == nullptr) CannotLoad(name);
  return function;
}

void TLazyLibrary::Preload() {
  Handle();
}

}  // namespace zb6
