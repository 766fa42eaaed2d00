#include "platform/libraries/LazyLibrary.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zb6 {

namespace {

std::string LoaderError() {
  const char* reason = dlerror();
  return reason != nullptr ? reason : "unknown reason";
}

// `what` is null for a library found by a locate function; the loader's reason names its path.
[[noreturn]] void CannotLoad(const char* what, const std::string& reason) {
  std::fprintf(stderr, "%s: cannot load %s: %s\n", program_invocation_short_name,
               what != nullptr ? what : "a library", reason.c_str());
  std::abort();
}

}  // namespace

// The sonames of the versions whose headers the program is built against.
constinit TLazyLibrary gSndfileLibrary("libsndfile.so.1");
constinit TLazyLibrary gSoxrLibrary("libsoxr.so.0");
constinit TLazyLibrary gEbur128Library("libebur128.so.1");
constinit TLazyLibrary gAlsaLibrary("libasound.so.2");
constinit TLazyLibrary gPulseLibrary("libpulse.so.0");
constinit TLazyLibrary gJackLibrary("libjack.so.0");

void* TLazyLibrary::Handle() {
  // Kept open for the rest of the run, as a library linked to the program would be.
  std::call_once(opened_, [this] {
    const std::string path = locate_ != nullptr ? locate_() : soname_;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) failure_ = std::make_unique<std::string>(LoaderError());
  });
  return handle_;
}

void* TLazyLibrary::Function(const char* name) {
  std::string error;
  void* function = TryFunction(name, error);
  if (function == nullptr) CannotLoad(handle_ == nullptr ? soname_ : name, error);
  return function;
}

void* TLazyLibrary::TryFunction(const char* name, std::string& error) {
  void* handle = Handle();
  if (handle == nullptr) {
    error = *failure_;
    return nullptr;
  }
  void* function = dlsym(handle, name);
  if (function == nullptr) error = LoaderError();
  return function;
}

void TLazyLibrary::Preload() {
  if (Handle() == nullptr) CannotLoad(soname_, *failure_);
}

}  // namespace zb6
