// ALSA's functions the program calls, opened on first use (see LazyLibrary.h). The functions
// with several symbol versions resolve to the default one, which is what the linker would bind.
#include <alsa/asoundlib.h>

#include "platform/libraries/LazyLibrary.h"

using zb6::gAlsaLibrary;

// Forwards ALSA calls made under their usual names to libasound, so callers need only the ALSA
// header. On its first call, each wrapper looks up its own name through gAlsaLibrary and keeps the
// address in a function-local static; later calls jump straight through it. The first lookup also
// opens the library, and a failed open or lookup aborts the process instead of returning an ALSA
// error code. Parameter types are checked against the header, but the forwarded order is not:
// swapping error and silent in snd_pcm_recover, both int, would still compile. The two sizeof
// functions are here because ALSA's alloca macros call them.
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_lib_error_set_handler, (snd_lib_error_handler_t handler),
                  (handler))
ZB6_LAZY_FUNCTION(gAlsaLibrary, const char*, snd_strerror, (int error), (error))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_open,
                  (snd_pcm_t * *pcm, const char* name, snd_pcm_stream_t stream, int mode),
                  (pcm, name, stream, mode))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_close, (snd_pcm_t * pcm), (pcm))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_drop, (snd_pcm_t * pcm), (pcm))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_prepare, (snd_pcm_t * pcm), (pcm))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_recover, (snd_pcm_t * pcm, int error, int silent),
                  (pcm, error, silent))
ZB6_LAZY_FUNCTION(gAlsaLibrary, snd_pcm_state_t, snd_pcm_state, (snd_pcm_t * pcm), (pcm))
ZB6_LAZY_FUNCTION(gAlsaLibrary, snd_pcm_sframes_t, snd_pcm_avail, (snd_pcm_t * pcm), (pcm))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_delay, (snd_pcm_t * pcm, snd_pcm_sframes_t* delay),
                  (pcm, delay))
ZB6_LAZY_FUNCTION(gAlsaLibrary, snd_pcm_sframes_t, snd_pcm_writei,
                  (snd_pcm_t * pcm, const void* buffer, snd_pcm_uframes_t size),
                  (pcm, buffer, size))
ZB6_LAZY_FUNCTION(gAlsaLibrary, ssize_t, snd_pcm_frames_to_bytes,
                  (snd_pcm_t * pcm, snd_pcm_sframes_t frames), (pcm, frames))
ZB6_LAZY_FUNCTION(gAlsaLibrary, size_t, snd_pcm_hw_params_sizeof, (void), ())
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_hw_params, (snd_pcm_t * pcm, snd_pcm_hw_params_t* p),
                  (pcm, p))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_hw_params_any,
                  (snd_pcm_t * pcm, snd_pcm_hw_params_t* p), (pcm, p))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_hw_params_get_buffer_size,
                  (const snd_pcm_hw_params_t* p, snd_pcm_uframes_t* value), (p, value))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_hw_params_get_period_size,
                  (const snd_pcm_hw_params_t* p, snd_pcm_uframes_t* frames, int* dir),
                  (p, frames, dir))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_hw_params_set_access,
                  (snd_pcm_t * pcm, snd_pcm_hw_params_t* p, snd_pcm_access_t access),
                  (pcm, p, access))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_hw_params_set_format,
                  (snd_pcm_t * pcm, snd_pcm_hw_params_t* p, snd_pcm_format_t format),
                  (pcm, p, format))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_hw_params_set_channels_near,
                  (snd_pcm_t * pcm, snd_pcm_hw_params_t* p, unsigned int* value), (pcm, p, value))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_hw_params_set_rate_near,
                  (snd_pcm_t * pcm, snd_pcm_hw_params_t* p, unsigned int* value, int* dir),
                  (pcm, p, value, dir))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_hw_params_set_buffer_time_near,
                  (snd_pcm_t * pcm, snd_pcm_hw_params_t* p, unsigned int* value, int* dir),
                  (pcm, p, value, dir))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_hw_params_set_period_time_near,
                  (snd_pcm_t * pcm, snd_pcm_hw_params_t* p, unsigned int* value, int* dir),
                  (pcm, p, value, dir))
ZB6_LAZY_FUNCTION(gAlsaLibrary, size_t, snd_pcm_sw_params_sizeof, (void), ())
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_sw_params, (snd_pcm_t * pcm, snd_pcm_sw_params_t* p),
                  (pcm, p))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_sw_params_current,
                  (snd_pcm_t * pcm, snd_pcm_sw_params_t* p), (pcm, p))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_sw_params_set_avail_min,
                  (snd_pcm_t * pcm, snd_pcm_sw_params_t* p, snd_pcm_uframes_t value),
                  (pcm, p, value))
ZB6_LAZY_FUNCTION(gAlsaLibrary, int, snd_pcm_sw_params_set_start_threshold,
                  (snd_pcm_t * pcm, snd_pcm_sw_params_t* p, snd_pcm_uframes_t value),
                  (pcm, p, value))
