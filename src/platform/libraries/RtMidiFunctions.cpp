// RtMidi, opened on first use (see LazyLibrary.h). It is a C++ library: the member functions
// MIDI input reaches that its header does not define inline are defined here, and so is the
// constructor, each calling the library's own under its symbol (Itanium C++ ABI), which
// librtmidi.so.6 keeps as long as its soname. Everything else goes through the objects' virtual
// functions, which the library's constructor has set up; RtMidiError is the header's own.
// (Its C interface reports no warnings, no JACK server being one, and leaves an error's text
// pointing into the exception it has freed.)
#include <RtMidi.h>

#include <string>

#include "platform/libraries/LazyLibrary.h"

namespace {

template <typename Function>
Function Member(const char* symbol) {
  return reinterpret_cast<Function>(zb6::gRtMidiLibrary.Function(symbol));
}

}  // namespace

// RtMidiIn's constructor under the symbol `new RtMidiIn(...)` calls: the object's `this` first.
extern "C" void ZB6ConstructRtMidiIn(RtMidiIn* self, RtMidi::Api api, const std::string& client,
                                     unsigned int queueSizeLimit) __asm__(
    "_ZN8RtMidiInC1EN6RtMidi3ApiERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEj");
extern "C" void ZB6ConstructRtMidiIn(RtMidiIn* self, RtMidi::Api api, const std::string& client,
                                     unsigned int queueSizeLimit) {
  static const auto construct =
      Member<void (*)(RtMidiIn*, RtMidi::Api, const std::string&, unsigned int)>(
          "_ZN8RtMidiInC1EN6RtMidi3ApiERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEj");
  construct(self, api, client, queueSizeLimit);
}

void MidiApi::setErrorCallback(RtMidiErrorCallback errorCallback, void* userData) {
  static const auto function = Member<void (*)(MidiApi*, RtMidiErrorCallback, void*)>(
      "_ZN7MidiApi16setErrorCallbackEPFvN11RtMidiError4TypeERKNSt7__cxx1112basic_stringIcSt11char_"
      "traitsIcESaIcEEEPvESA_");
  function(this, errorCallback, userData);
}

void MidiInApi::setCallback(RtMidiIn::RtMidiCallback callback, void* userData) {
  static const auto function = Member<void (*)(MidiInApi*, RtMidiIn::RtMidiCallback, void*)>(
      "_ZN9MidiInApi11setCallbackEPFvdPSt6vectorIhSaIhEEPvES4_");
  function(this, callback, userData);
}

void MidiInApi::cancelCallback() {
  static const auto function = Member<void (*)(MidiInApi*)>("_ZN9MidiInApi14cancelCallbackEv");
  function(this);
}
