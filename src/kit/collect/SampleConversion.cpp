/*
 * Judges by container and encoding whether a sample can be copied as it is, and decodes a sample
 * into a 16 or 24 bit PCM WAV through libsndfile. The probe fills in the depth that a caller can
 * pass on to the conversion. The conversion moves blocks from a reading handle through an int
 * buffer to a writing handle, whose output returns through callbacks to the caller's descriptor.
 * Those callbacks share one sink, and the first write error stays in it, so the conversion checks
 * it after each block and again once the writing handle has closed.
 */
#include "kit/collect/SampleConversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sndfile.hh>
#include <stdexcept>
#include <vector>

namespace zb6 {

namespace {

// Also steers WavBitDepthFor and DecodesToFloat: a codec added here becomes 16 bit and is read as
// double.
bool IsLossy(int encoding) {
  switch (encoding) {
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III: return true;
    default: return false;
  }
}

// Encodings whose decoded samples are fractions rather than integers: read as double and rounded,
// as libsndfile would scale them to integers by the file's peak.
bool DecodesToFloat(int encoding) {
  return encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE || IsLossy(encoding);
}

int WavBitDepthFor(int encoding) {
  switch (encoding) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_GSM610:
    case SF_FORMAT_VOX_ADPCM:
    case SF_FORMAT_NMS_ADPCM_16:
    case SF_FORMAT_NMS_ADPCM_24:
    case SF_FORMAT_NMS_ADPCM_32:
    case SF_FORMAT_G721_32:
    case SF_FORMAT_G723_24:
    case SF_FORMAT_G723_40:
    case SF_FORMAT_DWVW_12:
    case SF_FORMAT_DWVW_16:
    case SF_FORMAT_DPCM_8:
    case SF_FORMAT_DPCM_16:
    case SF_FORMAT_ALAC_16: return 16;
    // An integer encoding missing from the list above gets 24 bits, which costs space but no
    // precision.
    default: return IsLossy(encoding) ? 16 : 24;
  }
}

std::string ContainerName(int format) {
  SF_FORMAT_INFO info{};
  // With the encoding bits masked off, the query finds the container alone.
  info.format = format & SF_FORMAT_TYPEMASK;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr)
    return "an unknown format";
  return info.name;
}

// libsndfile writes the WAV through these, so that its bytes pass the disk seam like every
// other byte we save. Only the header rewrite at the end seeks back.
struct TWavSink {
  // Borrowed: neither the sink nor libsndfile closes it.
  int Fd;
  TDiskWriter& Disk;
  int Error = 0;
};

TWavSink& SinkOf(void* user) {
  return *static_cast<TWavSink*>(user);
}

sf_count_t SinkLength(void* user) {
  struct stat status {};
  return ::fstat(SinkOf(user).Fd, &status) == 0 ? status.st_size : 0;
}

sf_count_t SinkSeek(sf_count_t offset, int whence, void* user) {
  return ::lseek(SinkOf(user).Fd, offset, whence);
}

sf_count_t SinkRead(void* destination, sf_count_t count, void* user) {
  const ssize_t got = ::read(SinkOf(user).Fd, destination, static_cast<std::size_t>(count));
  return got < 0 ? 0 : got;
}

// Repeats short writes until the block is out: of 100 bytes, 60 may go first and 40 next. After an
// error, later calls write nothing and return 0.
sf_count_t SinkWrite(const void* data, sf_count_t count, void* user) {
  TWavSink& sink = SinkOf(user);
  const auto* bytes = static_cast<const char*>(data);
  sf_count_t done = 0;
  while (done < count && sink.Error == 0) {
    const ssize_t written =
        sink.Disk.Write(sink.Fd, bytes + done, static_cast<std::size_t>(count - done));
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as EIO, or the loop would never end.
    if (written <= 0)
      sink.Error = written < 0 ? errno : EIO;
    else
      done += written;
  }
  return done;
}

sf_count_t SinkTell(void* user) {
  return ::lseek(SinkOf(user).Fd, 0, SEEK_CUR);
}

// Fractions to integers of `bitDepth` bits, rounded and clipped, left-aligned in 32 bits as
// libsndfile's int samples are.
void Quantise(const double* in, int* out, std::size_t count, int bitDepth) {
  // For 16 bits the scale is 32768 and the highest value 32767, so 0.5 gives 16384 while 1.0 is
  // clipped to 32767. NaN becomes silence.
  const double scale = std::ldexp(1.0, bitDepth - 1);
  const double highest = scale - 1;
  for (std::size_t i = 0; i < count; ++i) {
    const double value =
        std::isnan(in[i]) ? 0.0 : std::clamp(std::nearbyint(in[i] * scale), -scale, highest);
    // Multiplied in 64 bits: -32768 * 65536 is exactly the lowest 32-bit int.
    out[i] =
        static_cast<int>(static_cast<std::int64_t>(value) * (std::int64_t{1} << (32 - bitDepth)));
  }
}

}  // namespace

TSampleProbe ProbeCollectSource(const std::string& path) {
  TSampleProbe probe;
  // Opened here, so that a file the user may not read says so instead of "not audio".
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    probe.Problem = std::string("unreadable: ") + std::strerror(errno);
    return probe;
  }
  // `true` hands the descriptor over to libsndfile, which closes it.
  SndfileHandle file(fd, true);
  if (file.rawHandle() == nullptr) {
    probe.Problem = "not an audio file libsndfile reads";
    return probe;
  }
  if (file.frames() <= 0) {
    probe.Problem = "empty (no frames)";
    return probe;
  }
  const int container = file.format() & SF_FORMAT_TYPEMASK;
  const int encoding = file.format() & SF_FORMAT_SUBMASK;
  probe.PlaysAsIs =
      container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX || container == SF_FORMAT_AIFF;
  probe.Format = ContainerName(file.format());
  // Filled in even when the file plays as it is; a float WAV gets 24 here.
  probe.WavBitDepth = WavBitDepthFor(encoding);
  probe.Lossy = IsLossy(encoding);
  return probe;
}

// Leaves `fd` open; after a false return or an exception the file may hold part of a WAV.
bool ConvertSampleToWav(const std::string& source, int fd, int bitDepth, TDiskWriter& disk,
                        const TConversionProgress& progress) {
  if (bitDepth != 16 && bitDepth != 24)
    throw std::invalid_argument("a WAV copy is 16 or 24 bit, not " + std::to_string(bitDepth));
  SndfileHandle in(source);
  if (in.rawHandle() == nullptr)
    throw std::runtime_error("reading it failed: " + std::string(in.strError()));
  const int encoding = in.format() & SF_FORMAT_SUBMASK;

  // Declared outside the scope below because closing the writing handle still calls back into it.
  TWavSink sink{fd, disk};
  SF_VIRTUAL_IO io{SinkLength, SinkSeek, SinkRead, SinkWrite, SinkTell};
  const int format = SF_FORMAT_WAV | (bitDepth == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24);
  // A scope of its own: the header is rewritten when the handle closes, and that write may fail
  // too.
  {
    SndfileHandle out(io, &sink, SFM_WRITE, format, in.channels(), in.samplerate());
    if (out.rawHandle() == nullptr)
      throw std::runtime_error(
          "starting the WAV copy failed: " +
          std::string(sink.Error != 0 ? std::strerror(sink.Error) : out.strError()));

    constexpr sf_count_t BlockFrames = 8192;
    const auto channels = static_cast<std::size_t>(in.channels());
    std::vector<int> samples(static_cast<std::size_t>(BlockFrames) * channels);
    // Stays empty for integer sources, and the loop picks its way of reading by that.
    std::vector<double> fractions(DecodesToFloat(encoding) ? samples.size() : 0);
    std::int64_t done = 0;
    for (;;) {
      sf_count_t got = 0;
      if (fractions.empty()) {
        // Ints arrive left-aligned in 32 bits: a 16-bit 1 is read as 65536 and written as 1 again.
        got = in.readf(samples.data(), BlockFrames);
      } else {
        got = in.readf(fractions.data(), BlockFrames);
        Quantise(fractions.data(), samples.data(), static_cast<std::size_t>(got) * channels,
                 bitDepth);
      }
      // Zero frames mean the end or a decoding failure; in.error() after the loop tells which.
      if (got <= 0) break;
      if (out.writef(samples.data(), got) != got || sink.Error != 0)
        throw std::runtime_error("writing the WAV copy failed: " +
                                 std::string(std::strerror(sink.Error != 0 ? sink.Error : EIO)));
      done += got;
      // The total never falls below `done`: with 10000 frames estimated and 16384 converted, it
      // reports 16384.
      if (progress && !progress(done, std::max<std::int64_t>(in.frames(), done))) return false;
    }
    if (in.error() != 0)
      throw std::runtime_error("decoding it failed: " + std::string(in.strError()));
  }
  // The handle's destructor returns no status, so a failed header rewrite shows only here.
  if (sink.Error != 0)
    throw std::runtime_error("writing the WAV copy failed: " +
                             std::string(std::strerror(sink.Error)));
  return true;
}

}  // namespace zb6
