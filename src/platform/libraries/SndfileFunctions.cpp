// libsndfile's functions the program calls, opened on first use (see LazyLibrary.h).
#include <sndfile.h>

#include "platform/libraries/LazyLibrary.h"

using zb6::gSndfileLibrary;

// Passes calls on to libsndfile through gSndfileLibrary, one entry per function: its return type,
// name, parameters, and then the same parameters' names in the same order, since those are the
// arguments handed on. The signatures have to stay in step with sndfile.h. A handle comes from one
// of the three open functions (path, descriptor or callbacks) and is given back with sf_close;
// after a failed open, sf_strerror on a null handle tells why. The readf and writef calls count
// frames, not single values: 512 stereo frames need a buffer of 1024. AlsaOutput's first Open
// preloads this library, ahead of any decoding.
ZB6_LAZY_FUNCTION(gSndfileLibrary, SNDFILE*, sf_open, (const char* path, int mode, SF_INFO* info),
                  (path, mode, info))
ZB6_LAZY_FUNCTION(gSndfileLibrary, SNDFILE*, sf_open_fd,
                  (int fd, int mode, SF_INFO* info, int closeDesc), (fd, mode, info, closeDesc))
ZB6_LAZY_FUNCTION(gSndfileLibrary, SNDFILE*, sf_open_virtual,
                  (SF_VIRTUAL_IO * io, int mode, SF_INFO* info, void* user), (io, mode, info, user))
ZB6_LAZY_FUNCTION(gSndfileLibrary, int, sf_error, (SNDFILE * file), (file))
ZB6_LAZY_FUNCTION(gSndfileLibrary, const char*, sf_strerror, (SNDFILE * file), (file))
ZB6_LAZY_FUNCTION(gSndfileLibrary, int, sf_command,
                  (SNDFILE * file, int command, void* data, int size), (file, command, data, size))
ZB6_LAZY_FUNCTION(gSndfileLibrary, int, sf_format_check, (const SF_INFO* info), (info))
ZB6_LAZY_FUNCTION(gSndfileLibrary, sf_count_t, sf_seek,
                  (SNDFILE * file, sf_count_t frames, int whence), (file, frames, whence))
ZB6_LAZY_FUNCTION(gSndfileLibrary, sf_count_t, sf_readf_int,
                  (SNDFILE * file, int* frames, sf_count_t count), (file, frames, count))
ZB6_LAZY_FUNCTION(gSndfileLibrary, sf_count_t, sf_writef_int,
                  (SNDFILE * file, const int* frames, sf_count_t count), (file, frames, count))
ZB6_LAZY_FUNCTION(gSndfileLibrary, sf_count_t, sf_readf_float,
                  (SNDFILE * file, float* frames, sf_count_t count), (file, frames, count))
ZB6_LAZY_FUNCTION(gSndfileLibrary, sf_count_t, sf_writef_float,
                  (SNDFILE * file, const float* frames, sf_count_t count), (file, frames, count))
ZB6_LAZY_FUNCTION(gSndfileLibrary, sf_count_t, sf_readf_double,
                  (SNDFILE * file, double* frames, sf_count_t count), (file, frames, count))
ZB6_LAZY_FUNCTION(gSndfileLibrary, int, sf_close, (SNDFILE * file), (file))
ZB6_LAZY_FUNCTION(gSndfileLibrary, sf_count_t, sf_writef_double,
                  (SNDFILE * file, const double* frames, sf_count_t count), (file, frames, count))
