// libsoxr's functions the program calls, opened on first use (see LazyLibrary.h).
#include <soxr.h>

#include "platform/libraries/LazyLibrary.h"

using zb6::gSoxrLibrary;

// Passes calls on to libsoxr through gSoxrLibrary; in each entry the last list repeats the
// parameter names in order. The three spec functions return plain structs, whose addresses go to
// soxr_create; the resampler it gives is fed by soxr_process and released by soxr_delete. Lengths
// count samples per channel, and a null input tells soxr_process that the sound has ended, so that
// it drains what it holds.
ZB6_LAZY_FUNCTION(gSoxrLibrary, soxr_t, soxr_create,
                  (double inputRate, double outputRate, unsigned channels, soxr_error_t* error,
                   const soxr_io_spec_t* io, const soxr_quality_spec_t* quality,
                   const soxr_runtime_spec_t* runtime),
                  (inputRate, outputRate, channels, error, io, quality, runtime))
ZB6_LAZY_FUNCTION(gSoxrLibrary, soxr_error_t, soxr_process,
                  (soxr_t resampler, soxr_in_t in, size_t inLength, size_t* inDone, soxr_out_t out,
                   size_t outLength, size_t* outDone),
                  (resampler, in, inLength, inDone, out, outLength, outDone))
ZB6_LAZY_FUNCTION(gSoxrLibrary, void, soxr_delete, (soxr_t resampler), (resampler))
ZB6_LAZY_FUNCTION(gSoxrLibrary, soxr_quality_spec_t, soxr_quality_spec,
                  (unsigned long recipe, unsigned long flags), (recipe, flags))
ZB6_LAZY_FUNCTION(gSoxrLibrary, soxr_runtime_spec_t, soxr_runtime_spec, (unsigned threads),
                  (threads))
ZB6_LAZY_FUNCTION(gSoxrLibrary, soxr_io_spec_t, soxr_io_spec,
                  (soxr_datatype_t inType, soxr_datatype_t outType), (inType, outType))
