/*
 * Opens a sound from a path or from bytes in memory and delivers its frames as floats through
 * libsndfile. A path first passes checks of the file system and the container header; a memory
 * image is cut to the length its header declares. Both ways then end in the same check of
 * channels, rate and frame count, and a source that fails it is destroyed, so the caller gets a
 * null pointer. The bytes of a memory image belong to its source, because libsndfile's callbacks
 * read from them for as long as the handle is open.
 */
#include "platform/sound/SoundSource.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace zb6 {

// ImageSeek and ImageRead keep position between 0 and bytes.size(), the end included.
struct SoundMemoryImage {
  std::vector<std::uint8_t> bytes;
  sf_count_t position = 0;
};

namespace {

// Container header, 12 bytes:  id[4] | size (u32, LE for RIFF, BE for RIFX/FORM) | form type[4].
// The size counts everything after the first 8 bytes.
constexpr std::size_t kContainerHeaderBytes = 12;
// Form type plus at least one chunk header.
constexpr std::uint32_t kMinContainerSize = 4 + 8;

// Each byte is widened before its shift, so a high top byte never reaches a sign bit. The bytes 24
// 08 00 00 (hex) give 0x824, which is 2084.
std::uint32_t LittleEndian32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return std::uint32_t{p[3]} | std::uint32_t{p[2]} << 8 | std::uint32_t{p[1]} << 16 |
         std::uint32_t{p[0]} << 24;
}

bool Is(const unsigned char* p, const char (&id)[5]) {
  return std::memcmp(p, id, 4) == 0;
}

// The declared size field, when the header is a RIFF/RIFX WAVE or a FORM AIFF/AIFC.
std::optional<std::uint32_t> DeclaredContainerSize(const unsigned char* header) {
  const unsigned char* form = header + 8;
  if (Is(header, "RIFF") && Is(form, "WAVE")) return LittleEndian32(header + 4);
  if (Is(header, "RIFX") && Is(form, "WAVE")) return BigEndian32(header + 4);
  if (Is(header, "FORM") && (Is(form, "AIFF") || Is(form, "AIFC"))) return BigEndian32(header + 4);
  return std::nullopt;
}

// libsndfile plays the part of a cut-off file that is there; a file shorter than its header
// declares is refused instead. RF64 carries 0xFFFFFFFF here and its real size elsewhere.
// `header` holds the file's first bytes, fewer than 12 for a tiny file.
bool DeclaresMoreThanItHolds(const std::vector<unsigned char>& header, std::uintmax_t fileSize) {
  if (header.size() < kContainerHeaderBytes) return false;
  const auto declared = DeclaredContainerSize(header.data());
  if (!declared || *declared == 0xFFFFFFFFu) return false;
  // The sum is made in the wider type, so it cannot wrap. A declared 1000 needs 1008 bytes: a file
  // of 1007 is refused, while one with extra bytes at its end passes.
  return std::uintmax_t{*declared} + 8 > fileSize;
}

// Refusals that the file system and the container header tell, before libsndfile is asked.
TSoundRefusal CheckFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return TSoundRefusal::Missing;
  // Permission is denied here when a folder on the way may not be searched. A file whose own bytes
  // may not be read gets past this and is caught when it is opened below.
  if (error)
    return error == std::errc::permission_denied ? TSoundRefusal::Unreadable
                                                 : TSoundRefusal::Missing;
  if (status.type() != std::filesystem::file_type::regular) return TSoundRefusal::NotAFile;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return TSoundRefusal::Missing;  // removed in between
  if (size == 0) return TSoundRefusal::NoFrames;

  std::ifstream in(path, std::ios::binary);
  if (!in) return TSoundRefusal::Unreadable;
  std::vector<unsigned char> header(kContainerHeaderBytes);
  in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
  // A short read still counts what it got: a 5-byte file leaves a 5-byte header, which is too
  // short to judge, so the decision falls to libsndfile.
  header.resize(static_cast<std::size_t>(in.gcount()));
  return DeclaresMoreThanItHolds(header, size) ? TSoundRefusal::Truncated : TSoundRefusal::None;
}

// libsndfile reads a memory image through these, as if it were a read-only file.
SoundMemoryImage& ImageOf(void* user) {
  return *static_cast<SoundMemoryImage*>(user);
}

sf_count_t ImageSize(void* user) {
  return static_cast<sf_count_t>(ImageOf(user).bytes.size());
}

// The end itself is a valid target, anything beyond it is not, and a refused seek leaves the
// position alone. In an image of 100 bytes, SEEK_END with -4 gives 96 and SEEK_SET with 101 gives
// -1.
sf_count_t ImageSeek(sf_count_t offset, int whence, void* user) {
  SoundMemoryImage& image = ImageOf(user);
  const auto size = static_cast<sf_count_t>(image.bytes.size());
  sf_count_t base = 0;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = image.position; break;
    case SEEK_END: base = size; break;
    default: return -1;
  }
  const sf_count_t target = base + offset;
  if (target < 0 || target > size) return -1;
  image.position = target;
  return target;
}

sf_count_t ImageRead(void* destination, sf_count_t count, void* user) {
  SoundMemoryImage& image = ImageOf(user);
  const auto size = static_cast<sf_count_t>(image.bytes.size());
  // The inner max keeps the upper bound from falling below 0, as std::clamp requires. With 100
  // bytes, position 90 and a count of 16, 10 bytes are copied; at position 100 the result is 0,
  // the end of the file.
  const sf_count_t n =
      std::clamp<sf_count_t>(size - image.position, 0, std::max<sf_count_t>(count, 0));
  std::memcpy(destination, image.bytes.data() + image.position, static_cast<std::size_t>(n));
  image.position += n;
  return n;
}

sf_count_t ImageWrite(const void*, sf_count_t, void*) {
  return 0;
}

sf_count_t ImageTell(void* user) {
  return ImageOf(user).position;
}

// The order is that of SF_VIRTUAL_IO's fields: length, seek, read, write, tell. The table holds no
// state, so all sources share it; each one's image arrives as the user pointer.
SF_VIRTUAL_IO kImageIo{ImageSize, ImageSeek, ImageRead, ImageWrite, ImageTell};
}  // namespace

std::optional<std::size_t> SoundImageLength(const void* image) {
  if (image == nullptr) return std::nullopt;
  const auto* header = static_cast<const unsigned char*>(image);
  const auto declared = DeclaredContainerSize(header);
  // The smallest size accepted is 12, which makes an image of 20 bytes.
  if (!declared || *declared < kMinContainerSize) return std::nullopt;
  const std::size_t total = std::size_t{*declared} + 8;
  if (total > kMaxSoundImageBytes) return std::nullopt;
  return total;
}

std::string SampleRateProblem(int rate) {
  if (rate >= kLowestSampleRate && rate <= kHighestSampleRate) return {};
  return "sampled at " + std::to_string(rate) + " Hz; the editor takes samples of " +
         std::to_string(kLowestSampleRate) + " to " + std::to_string(kHighestSampleRate) + " Hz";
}

// The handle is closed in the body, before the members go, so image_ still exists if libsndfile
// calls back while closing. The handle is null when opening failed.
SoundSource::~SoundSource() {
  if (file_ != nullptr) sf_close(file_);
}

std::unique_ptr<SoundSource> SoundSource::OpenFile(const std::string& path) {
  TSoundRefusal ignored;
  return OpenFile(path, ignored);
}

std::unique_ptr<SoundSource> SoundSource::OpenFile(const std::string& path,
                                                   TSoundRefusal& refusal) {
  refusal = TSoundRefusal::Missing;
  if (path.empty()) return nullptr;
  refusal = CheckFile(path);
  if (refusal != TSoundRefusal::None) return nullptr;

  std::unique_ptr<SoundSource> source(new SoundSource);
  // info_ starts zeroed, as libsndfile wants its format field when opening for reading. A null
  // handle is left for Check to report.
  source->file_ = sf_open(path.c_str(), SFM_READ, &source->info_);
  refusal = source->Check();
  return refusal == TSoundRefusal::None ? std::move(source) : nullptr;
}

// The memory must hold as many bytes as its header declares, since nothing else tells how many to
// copy.
std::unique_ptr<SoundSource> SoundSource::OpenImage(const void* image) {
  const auto length = SoundImageLength(image);
  if (!length) return nullptr;
  const auto* bytes = static_cast<const std::uint8_t*>(image);
  return OpenImage(std::vector<std::uint8_t>(bytes, bytes + *length));
}

std::unique_ptr<SoundSource> SoundSource::OpenImage(std::vector<std::uint8_t> bytes) {
  // SoundImageLength reads 12 bytes without knowing the size, so shorter input must be turned away
  // first.
  if (bytes.size() < kContainerHeaderBytes) return nullptr;
  const auto length = SoundImageLength(bytes.data());
  if (!length || *length > bytes.size()) return nullptr;
  // Bytes after the container are dropped: 3000 bytes whose header declares 2084 become 2092.
  bytes.resize(*length);

  std::unique_ptr<SoundSource> source(new SoundSource);
  source->image_ = std::make_unique<SoundMemoryImage>();
  source->image_->bytes = std::move(bytes);
  // libsndfile keeps this pointer for its callbacks. The image has its own heap allocation, so its
  // address holds until the source is destroyed.
  source->file_ = sf_open_virtual(&kImageIo, SFM_READ, &source->info_, source->image_.get());
  return source->Check() == TSoundRefusal::None ? std::move(source) : nullptr;
}

// The handle is tested first, as info_ means nothing without one. A rate of 500 Hz passes here,
// while 2,000,000 Hz is NotAudio.
TSoundRefusal SoundSource::Check() const {
  // A rate below the lowest is still audio, refused by SampleRateProblem with its own words.
  constexpr int kMaxChannels = 64;
  if (file_ == nullptr || info_.channels <= 0 || info_.channels > kMaxChannels ||
      info_.samplerate <= 0 || info_.samplerate > kHighestSampleRate)
    return TSoundRefusal::NotAudio;
  return info_.frames > 0 ? TSoundRefusal::None : TSoundRefusal::NoFrames;
}

// The buffer must have room for frames times Channels() floats: 512 stereo frames need 1024. The
// result counts frames, not floats.
std::size_t SoundSource::Read(float* out, std::size_t frames) {
  const sf_count_t got = sf_readf_float(file_, out, static_cast<sf_count_t>(frames));
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool SoundSource::Rewind() {
  return sf_seek(file_, 0, SEEK_SET) == 0;
}

// The list is built once, on the first call, and the returned reference stays valid from then on.
const std::vector<std::string>& ReadableSoundEndings() {
  static const std::vector<std::string> endings = [] {
    std::vector<std::string> found;
    const auto add = [&found](std::string ending) {
      // std::tolower is undefined for negative values, hence the step through unsigned char.
      for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (!ending.empty() && ending != "raw" &&
          std::find(found.begin(), found.end(), ending) == found.end())
        found.push_back(std::move(ending));
    };
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
      SF_FORMAT_INFO info{};
      // The command takes an index in this field and overwrites it with the format's constant,
      // which the type mask below relies on.
      info.format = i;
      if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0) continue;
      if (info.extension != nullptr) add(info.extension);
      // The other usual endings of the same containers.
      const int major = info.format & SF_FORMAT_TYPEMASK;
      if (major == SF_FORMAT_AIFF) add("aif");
      if (major == SF_FORMAT_OGG) {
        add("ogg");
        add("opus");
      }
    }
    return found;
  }();
  return endings;
}

}  // namespace zb6
