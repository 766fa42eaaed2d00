// libjack's functions the program calls, opened on first use (see LazyLibrary.h).
#include <jack/jack.h>
#include <jack/midiport.h>

#include "platform/libraries/LazyLibrary.h"

using zb6::gJackLibrary;

// Variadic in the header (a server name may follow); the program never passes one.
extern "C" jack_client_t* jack_client_open(const char* name, jack_options_t options, jack_status_t* status, ...) {
  // The static is initialised by the first call alone, under the language's own lock, so threads
  // racing into that call look the symbol up once and later calls go straight through the stored
  // pointer. decltype takes the pointer's type from JACK's header, ellipsis included, so the call
  // below is made as a variadic one, as the library's function expects. The name in quotes is not
  // checked by the compiler: a misspelt one builds and shows up only when the function is first
  // called.
  static const auto function =
      reinterpret_cast<decltype(&jack_client_open)>(gJackLibrary.Function("jack_client_open"));
  // Only the three named arguments are handed on, and whatever follows status is dropped. The
  // options must therefore not include JackServerName, which tells libjack to read a server name
  // from the variadic part. The library's result comes back unchanged, null included when no
  // client could be opened.
  return function(name, options, status);
}

// Each entry gives the library, the return type, the name, the typed parameters and then the same
// parameters' names in the same order. The inner parentheses keep a whole list together as one
// macro argument despite its commas. These signatures have to agree with the JACK headers included
// above, since C functions cannot be overloaded.
ZB6_LAZY_FUNCTION(gJackLibrary, int, jack_client_close, (jack_client_t* client), (client))
ZB6_LAZY_FUNCTION(gJackLibrary, int, jack_activate, (jack_client_t* client), (client))
ZB6_LAZY_FUNCTION(gJackLibrary, int, jack_deactivate, (jack_client_t* client), (client))
ZB6_LAZY_FUNCTION(gJackLibrary, void, jack_on_info_shutdown, (jack_client_t* client, JackInfoShutdownCallback callback, void* arg), (client, callback, arg))
ZB6_LAZY_FUNCTION(gJackLibrary, int, jack_set_process_callback, (jack_client_t* client, JackProcessCallback callback, void* arg), (client, callback, arg))
ZB6_LAZY_FUNCTION(gJackLibrary, jack_nframes_t, jack_get_sample_rate, (jack_client_t* client), (client))
ZB6_LAZY_FUNCTION(gJackLibrary, jack_nframes_t, jack_get_buffer_size, (jack_client_t* client), (client))
ZB6_LAZY_FUNCTION(gJackLibrary, jack_port_t*, jack_port_register, (jack_client_t* client, const char* name, const char* type, unsigned long flags, unsigned long size), (client, name, type, flags, size))
ZB6_LAZY_FUNCTION(gJackLibrary, void*, jack_port_get_buffer, (jack_port_t* port, jack_nframes_t frames), (port, frames))
ZB6_LAZY_FUNCTION(gJackLibrary, const char*, jack_port_name, (const jack_port_t* port), (port))
ZB6_LAZY_FUNCTION(gJackLibrary, jack_port_t*, jack_port_by_name, (jack_client_t* client, const char* name), (client, name))
ZB6_LAZY_FUNCTION(gJackLibrary, const char**, jack_get_ports, (jack_client_t* client, const char* name, const char* type, unsigned long flags), (client, name, type, flags))
ZB6_LAZY_FUNCTION(gJackLibrary, int, jack_connect, (jack_client_t* client, const char* source, const char* destination), (client, source, destination))
ZB6_LAZY_FUNCTION(gJackLibrary, void, jack_free, (void* pointer), (pointer))
ZB6_LAZY_FUNCTION(gJackLibrary, void, jack_port_get_latency_range, (jack_port_t* port, jack_latency_callback_mode_t mode, jack_latency_range_t* range), (port, mode, range))
ZB6_LAZY_FUNCTION(gJackLibrary, uint32_t, jack_midi_get_event_count, (void* buffer), (buffer))
ZB6_LAZY_FUNCTION(gJackLibrary, int, jack_midi_event_get, (jack_midi_event_t* event, void* buffer, uint32_t index), (event, buffer, index))
ZB6_LAZY_FUNCTION(gJackLibrary, void, jack_set_error_function, (void (*handler)(const char*)), (handler))
ZB6_LAZY_FUNCTION(gJackLibrary, void, jack_set_info_function, (void (*handler)(const char*)), (handler))
