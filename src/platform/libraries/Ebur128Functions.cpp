// libebur128's functions the program calls, opened on first use (see LazyLibrary.h).
#include <ebur128.h>

#include "platform/libraries/LazyLibrary.h"

using zb6::gEbur128Library;

// Forwards loudness-measurement calls to libebur128, each wrapper resolving its symbol once
// through gEbur128Library. The state from ebur128_init is passed to the other four, and its mode
// must include EBUR128_MODE_I for ebur128_loudness_global to succeed. ebur128_destroy takes the
// pointer's address because it also nulls it.
ZB6_LAZY_FUNCTION(gEbur128Library, ebur128_state*, ebur128_init,
                  (unsigned int channels, unsigned long rate, int mode), (channels, rate, mode))
ZB6_LAZY_FUNCTION(gEbur128Library, void, ebur128_destroy, (ebur128_state * *state), (state))
ZB6_LAZY_FUNCTION(gEbur128Library, int, ebur128_add_frames_float,
                  (ebur128_state * state, const float* frames, size_t count),
                  (state, frames, count))
ZB6_LAZY_FUNCTION(gEbur128Library, int, ebur128_loudness_global,
                  (ebur128_state * state, double* out), (state, out))
ZB6_LAZY_FUNCTION(gEbur128Library, int, ebur128_loudness_momentary,
                  (ebur128_state * state, double* out), (state, out))
