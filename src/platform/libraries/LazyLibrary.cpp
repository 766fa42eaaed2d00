#include "platform/libraries/LazyLibrary.h"

#include <dlfcn.h>

namespace zb6 {

namespace {

std::string LoaderError() {
  const char* reason = dlerror();
  return reason != nullptr ? reason : "unknown reason";
}

}  // namespace

void* TLazyLibrary::Handle() {
  // Kept open for the rest of the run, as a library linked to the program would be.
  std::call_once(opened_, [this] {
    handle_ = dlopen(locate_().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) failure_ = std::make_unique<std::string>(LoaderError());
  });
  return handle_;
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

}  // namespace zb6
