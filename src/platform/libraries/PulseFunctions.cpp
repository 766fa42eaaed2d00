// libpulse's functions the program calls, opened on first use (see LazyLibrary.h): libpulse
// brings libsndfile and D-Bus with it, which the window does not need to appear.
#include <pulse/pulseaudio.h>

#include "platform/libraries/LazyLibrary.h"

using zb6::gPulseLibrary;

// Each libpulse function the program calls is given here under its own name, so callers use the
// ordinary PulseAudio API. An entry holds the typed parameters and then the names to pass on, in
// the same order; a function without parameters still needs both lists, hence (void) and then ().
// Signatures have to agree with pulseaudio.h, because C functions cannot be overloaded. Main loop,
// context and stream pointers are libpulse's own objects, released through its free and unref
// functions listed here. Callbacks run on the threaded main loop's thread, so other threads take
// its lock around context and stream calls.
ZB6_LAZY_FUNCTION(gPulseLibrary, pa_threaded_mainloop*, pa_threaded_mainloop_new, (void), ())
ZB6_LAZY_FUNCTION(gPulseLibrary, int, pa_threaded_mainloop_start, (pa_threaded_mainloop* m), (m))
ZB6_LAZY_FUNCTION(gPulseLibrary, void, pa_threaded_mainloop_stop, (pa_threaded_mainloop* m), (m))
ZB6_LAZY_FUNCTION(gPulseLibrary, void, pa_threaded_mainloop_free, (pa_threaded_mainloop* m), (m))
ZB6_LAZY_FUNCTION(gPulseLibrary, void, pa_threaded_mainloop_lock, (pa_threaded_mainloop* m), (m))
ZB6_LAZY_FUNCTION(gPulseLibrary, void, pa_threaded_mainloop_unlock, (pa_threaded_mainloop* m), (m))
ZB6_LAZY_FUNCTION(gPulseLibrary, void, pa_threaded_mainloop_wait, (pa_threaded_mainloop* m), (m))
ZB6_LAZY_FUNCTION(gPulseLibrary, void, pa_threaded_mainloop_signal, (pa_threaded_mainloop* m, int wait), (m, wait))
ZB6_LAZY_FUNCTION(gPulseLibrary, pa_mainloop_api*, pa_threaded_mainloop_get_api, (pa_threaded_mainloop* m), (m))
ZB6_LAZY_FUNCTION(gPulseLibrary, pa_context*, pa_context_new, (pa_mainloop_api* api, const char* name), (api, name))
ZB6_LAZY_FUNCTION(gPulseLibrary, void, pa_context_set_state_callback, (pa_context* c, pa_context_notify_cb_t cb, void* user), (c, cb, user))
ZB6_LAZY_FUNCTION(gPulseLibrary, int, pa_context_connect, (pa_context* c, const char* server, pa_context_flags_t flags, const pa_spawn_api* api), (c, server, flags, api))
ZB6_LAZY_FUNCTION(gPulseLibrary, pa_context_state_t, pa_context_get_state, (const pa_context* c), (c))
ZB6_LAZY_FUNCTION(gPulseLibrary, int, pa_context_errno, (const pa_context* c), (c))
ZB6_LAZY_FUNCTION(gPulseLibrary, void, pa_context_disconnect, (pa_context* c), (c))
ZB6_LAZY_FUNCTION(gPulseLibrary, void, pa_context_unref, (pa_context* c), (c))
ZB6_LAZY_FUNCTION(gPulseLibrary, const char*, pa_strerror, (int error), (error))
ZB6_LAZY_FUNCTION(gPulseLibrary, pa_stream*, pa_stream_new, (pa_context* c, const char* name, const pa_sample_spec* spec, const pa_channel_map* map), (c, name, spec, map))
ZB6_LAZY_FUNCTION(gPulseLibrary, void, pa_stream_set_state_callback, (pa_stream* s, pa_stream_notify_cb_t cb, void* user), (s, cb, user))
ZB6_LAZY_FUNCTION(gPulseLibrary, void, pa_stream_set_write_callback, (pa_stream* s, pa_stream_request_cb_t cb, void* user), (s, cb, user))
ZB6_LAZY_FUNCTION(gPulseLibrary, void, pa_stream_set_underflow_callback, (pa_stream* s, pa_stream_notify_cb_t cb, void* user), (s, cb, user))
ZB6_LAZY_FUNCTION(gPulseLibrary, int, pa_stream_connect_playback, (pa_stream* s, const char* dev, const pa_buffer_attr* attr, pa_stream_flags_t flags, const pa_cvolume* volume, pa_stream* sync), (s, dev, attr, flags, volume, sync))
ZB6_LAZY_FUNCTION(gPulseLibrary, pa_stream_state_t, pa_stream_get_state, (const pa_stream* s), (s))
ZB6_LAZY_FUNCTION(gPulseLibrary, int, pa_stream_begin_write, (pa_stream* s, void** data, size_t* bytes), (s, data, bytes))
ZB6_LAZY_FUNCTION(gPulseLibrary, int, pa_stream_cancel_write, (pa_stream* s), (s))
ZB6_LAZY_FUNCTION(gPulseLibrary, int, pa_stream_write, (pa_stream* s, const void* data, size_t bytes, pa_free_cb_t free_cb, int64_t offset, pa_seek_mode_t seek), (s, data, bytes, free_cb, offset, seek))
ZB6_LAZY_FUNCTION(gPulseLibrary, const pa_buffer_attr*, pa_stream_get_buffer_attr, (pa_stream* s), (s))
ZB6_LAZY_FUNCTION(gPulseLibrary, int, pa_stream_get_latency, (pa_stream* s, pa_usec_t* usec, int* negative), (s, usec, negative))
ZB6_LAZY_FUNCTION(gPulseLibrary, int, pa_stream_disconnect, (pa_stream* s), (s))
ZB6_LAZY_FUNCTION(gPulseLibrary, void, pa_stream_unref, (pa_stream* s), (s))
ZB6_LAZY_FUNCTION(gPulseLibrary, pa_operation*, pa_stream_cork,
                  (pa_stream * s, int cork, pa_stream_success_cb_t cb, void* user), (s, cork, cb, user))
ZB6_LAZY_FUNCTION(gPulseLibrary, void, pa_operation_unref, (pa_operation * o), (o))
