/*
 * Writes good and broken sample files into a temporary folder and checks what ProbeSample reports
 * about them. Two tables drive most of the tests: one of formats, where every fact must match the
 * file written, and one of refusals, where the exact wording of the problem must match. For both
 * tables AnalyseSample is run on the same path and must agree with the probe. The remaining tests
 * cover paths that lead nowhere and files closed to the user, for which the probe may have to run
 * in a child process.
 */
#include "analysis/SampleProbe.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "SampleFiles.h"
#include "ToneFiles.h"
#include "analysis/SampleAnalysis.h"

namespace zb6 {
namespace {

struct TFormatCase {
  const char* Name;
  int Format;
  int Rate;
  int Channels;
  // WriteToneAt rounds to whole frames, halves upwards: 0.1 s at 11025 Hz is 1102.5, so 1103. IMA
  // ADPCM then fills its last block: 4410 frames need two blocks of 4089, so 8178.
  std::int64_t Frames;  // of 0.1 s
  // 0 for an encoding that has no fixed number of bits for a sample, such as ADPCM; mu-law counts
  // as 8.
  int BitDepth;
  bool Float;
};

// GoogleTest finds this by the argument's type and shows the row's name in failures instead of its
// bytes.
void PrintTo(const TFormatCase& c, std::ostream* out) {
  *out << c.Name;
}

class ProbeFormat : public testing::TestWithParam<TFormatCase> {};

TEST_P(ProbeFormat, ReadsTheFormatFromTheHeader) {
  const TFormatCase& c = GetParam();
  test::TempFolder folder;
  // The name has no extension, so the format has to come from the file's contents.
  const auto path = folder / "tone";
  ASSERT_EQ(test::WriteToneAt(path, c.Format, c.Rate, c.Channels, {.PeakDbfs = -6, .Seconds = 0.1}),
            "");
  const TSampleFacts expected{.Problem = "",
                              .SampleRate = c.Rate,
                              .Channels = c.Channels,
                              .BitDepth = c.BitDepth,
                              .Float = c.Float,
                              .Frames = c.Frames};
  // Compares the whole struct, so an unexpected problem text fails the test along with a wrong
  // rate or depth.
  EXPECT_EQ(ProbeSample(path.string()), expected);
  // The full analysis reports the same facts.
  EXPECT_EQ(AnalyseSample(path.string()).Facts, expected);
}

// The last argument turns each row's Name into part of the test's name, so a Name must be unique
// within the table and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Formats, ProbeFormat,
    testing::Values(
        TFormatCase{"Wav16Stereo44100", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 4410, 16,
                    false},
        TFormatCase{"Wav24Mono48000", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 1, 4800, 24, false},
        TFormatCase{"Wav32Integer", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 96000, 1, 9600, 32, false},
        TFormatCase{"WavFloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 2, 2205, 32, true},
        TFormatCase{"WavDouble", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 48000, 1, 4800, 64, true},
        TFormatCase{"WavUnsigned8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1, 1103, 8, false},
        TFormatCase{"WavAtTheLowestRate", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000, 1, 100, 16,
                    false},
        TFormatCase{"WavMuLaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, 800, 8, false},
        // Whole ADPCM blocks of 4089 frames.
        TFormatCase{"WavImaAdpcmHasNoDepth", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 44100, 1, 8178, 0,
                    false},
        TFormatCase{"AiffSigned8", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 32000, 2, 3200, 8, false},
        TFormatCase{"Aiff16", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 1, 4410, 16, false},
        TFormatCase{"AifcFloat", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 48000, 2, 4800, 32, true}),
    [](const testing::TestParamInfo<TFormatCase>& row) { return row.param.Name; });

// Files the player refuses, and the reason the editor gives. The analysis refuses them for the
// same reason, since both open files the player's way.
struct TRefusalCase {
  const char* Name;
  // Puts the case's file at the second argument, or leaves it absent. The folder is there for
  // helper files such as GoodWave's source. It returns void because ASSERT_EQ is used inside some
  // of these functions; a failure there leaves only the function, and SaysWhy still runs on.
  std::function<void(const test::TempFolder&, const std::filesystem::path&)> Make;
  const char* Problem;
};

// The bytes of a valid 16-bit stereo wave, for the cases that cut it short. Half a second is 22050
// frames of 4 bytes, so 88200 bytes of sound follow the header. The source has its own name in the
// folder, which keeps it apart from the sample under test. EXPECT_EQ is used because ASSERT_EQ
// cannot stand in a function that returns a value.
std::vector<std::uint8_t> GoodWave(const test::TempFolder& folder) {
  const auto path = folder / "good-source.wav";
  EXPECT_EQ(test::WriteToneAt(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                              {.PeakDbfs = -6, .Seconds = 0.5}),
            "");
  return test::ReadBytes(path);
}

// Pseudo-random bytes from a linear congruential generator with a fixed start, so every run tests
// the same file.
std::vector<std::uint8_t> Noise(std::size_t count) {
  std::vector<std::uint8_t> bytes;
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 23, because the lowest bits of such a generator repeat after very few
    // steps.
    bytes.push_back(static_cast<std::uint8_t>(state >> 16));
  }
  return bytes;
}

void PrintTo(const TRefusalCase& c, std::ostream* out) {
  *out << c.Name;
}

class ProbeRefusal : public testing::TestWithParam<TRefusalCase> {};

TEST_P(ProbeRefusal, SaysWhy) {
  const TRefusalCase& c = GetParam();
  test::TempFolder folder;
  const auto path = folder / "sample.wav";
  c.Make(folder, path);
  EXPECT_EQ(ProbeSample(path.string()).Problem, c.Problem);
  const TSampleAnalysis analysis = AnalyseSample(path.string());
  EXPECT_EQ(analysis.Facts.Problem, c.Problem);
  // A refused file must not leave a partly drawn thumbnail behind.
  EXPECT_TRUE(analysis.Thumbnail.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProbeRefusal,
    testing::Values(
        TRefusalCase{"Missing", [](auto&, auto&) {}, "missing"},
        TRefusalCase{"Folder", [](auto&, auto& path) { std::filesystem::create_directory(path); },
                     "not a file"},
        TRefusalCase{"ZeroBytes", [](auto&, auto& path) { test::WriteBytes(path, {}); },
                     "empty (no frames)"},
        TRefusalCase{"HeaderOnlyNoFrames",
                     [](auto&, auto& path) {
                       ASSERT_EQ(
                           test::WriteFrames(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, {}),
                           "");
                     },
                     "empty (no frames)"},
        TRefusalCase{"HeaderOnlyOfALongerFile",
                     [](auto& folder, auto& path) {
                       const auto good = GoodWave(folder);
                       // In a plain PCM wave these are the RIFF header (12 bytes), the fmt chunk
                       // (24) and the head of the data chunk (8). The sizes still promise sound
                       // that is not there, which is why this is "truncated" while the case above,
                       // whose header promises none, is "empty".
                       test::WriteBytes(path, {good.begin(), good.begin() + 44});
                     },
                     "truncated"},
        TRefusalCase{"CutInHalf",
                     [](auto& folder, auto& path) {
                       const auto good = GoodWave(folder);
                       // Half of the file ends well inside the sound, with the header whole.
                       test::WriteBytes(
                           path, {good.begin(), good.begin() + static_cast<long>(good.size() / 2)});
                     },
                     "truncated"},
        TRefusalCase{"CutInsideTheContainerHeader",
                     [](auto& folder, auto& path) {
                       const auto good = GoodWave(folder);
                       // 20 bytes end after the RIFF header (12) and the head of the next chunk
                       // (8), before any of that chunk's contents. The file must still be told
                       // apart from one that is no audio at all.
                       test::WriteBytes(path, {good.begin(), good.begin() + 20});
                     },
                     "truncated"},
        TRefusalCase{"RandomBytes", [](auto&, auto& path) { test::WriteBytes(path, Noise(4000)); },
                     "not an audio file"},
        TRefusalCase{"WaveHeaderThenRandomBytes",
                     [](auto&, auto& path) {
                       // The container size counts the 4000 bytes after the first 8.
                       std::vector<std::uint8_t> bytes{'R', 'I', 'F', 'F', 0xA0, 0x0F,
                                                       0,   0,   'W', 'A', 'V',  'E'};
                       // "WAVE" already takes 4 of the 4000 bytes counted, so 3996 remain. The
                       // file is then 8 + 4000 = 4008 bytes long, exactly as its header says, and
                       // cannot pass for a truncated one.
                       const auto noise = Noise(4000 - 4);
                       bytes.insert(bytes.end(), noise.begin(), noise.end());
                       test::WriteBytes(path, bytes);
                     },
                     "not an audio file"},
        // 64 well-formed bytes at 17 Hz: libebur128 1.2.6 wrote past its buffer measuring it.
        TRefusalCase{"SeventeenHertz",
                     [](auto&, auto& path) {
                       std::filesystem::copy_file(ZB6_RATE_17HZ_WAV, path);
                     },
                     "sampled at 17 Hz; the editor takes samples of 1000 to 1536000 Hz"},
        TRefusalCase{"JustBelowTheLowestRate",
                     [](auto&, auto& path) {
                       // One below the limit; the format table holds the other side of it, a file
                       // at 1000 Hz that is accepted.
                       ASSERT_EQ(test::WriteFrames(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 999, 1,
                                                   std::vector<float>(100, 0.5f)),
                                 "");
                     },
                     "sampled at 999 Hz; the editor takes samples of 1000 to 1536000 Hz"},
        TRefusalCase{"Text",
                     [](auto&, auto& path) {
                       const std::string text = "kick1,35,0,1,kick.wav\r\n";
                       test::WriteBytes(path, {text.begin(), text.end()});
                     },
                     "not an audio file"}),
    [](const testing::TestParamInfo<TRefusalCase>& row) { return row.param.Name; });

TEST(ProbeRefusal, EmptyPathIsMissing) {
  EXPECT_EQ(ProbeSample("").Problem, "missing");
}

// Looking up a name below a plain file fails with a different system error than a name that does
// not exist, yet the user is to read the same reason.
TEST(ProbeRefusal, FolderOnTheWayThatIsAFileIsMissing) {
  test::TempFolder folder;
  test::WriteBytes(folder / "plain", {1, 2, 3});
  EXPECT_EQ(ProbeSample((folder / "plain" / "kick.wav").string()).Problem, "missing");
}

// The probe of `path` as a user who may not read it. Root reads everything, so as root the probe
// runs in a child process that has given up root for the "nobody" user.
std::string ProbeAsAnotherUser(const std::filesystem::path& path) {
  // For an ordinary user the file permissions already apply, so no second process is needed.
  if (::geteuid() != 0) return ProbeSample(path.string()).Problem;
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const pid_t child = ::fork();
  // The child reports through the pipe and leaves with _exit, so it never returns into GoogleTest
  // and does not run the exit handlers or flush the buffers it shares with the parent's copy.
  if (child == 0) {
    ::close(channel[0]);
    constexpr uid_t kNobody = 65534;
    // Sent back unchanged if either call below fails, so the test's failure message names the
    // cause.
    std::string problem = "could not drop root";
    // The group goes first: once the user is no longer root, the process may not change its group.
    if (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0)
      problem = ProbeSample(path.string()).Problem;
    const auto written = ::write(channel[1], problem.data(), problem.size());
    ::_exit(written == static_cast<ssize_t>(problem.size()) ? 0 : 1);
  }
  ::close(channel[1]);
  std::string problem;
  char buffer[256];
  // Reads until the pipe ends, which happens only when no process holds its writing end. That is
  // why the parent closed its own copy above; otherwise this loop would wait forever.
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    problem.append(buffer, static_cast<std::size_t>(got));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return problem;
}

TEST(ProbeRefusal, FileThisUserMayNotReadIsUnreadable) {
  test::TempFolder folder;
  // Others may pass through the folder but not list it. Without this the other user would be
  // stopped at the folder, and the first check would not reach the file's own permissions.
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all |
                                                  std::filesystem::perms::group_exec |
                                                  std::filesystem::perms::others_exec);
  const auto path = folder / "locked.wav";
  ASSERT_EQ(test::WriteToneAt(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1,
                              {.PeakDbfs = -6, .Seconds = 0.1}),
            "");
  // Not even the owner may read it, so the check also holds when the tests run as the ordinary
  // user who made the file.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write);
  EXPECT_EQ(ProbeAsAnotherUser(path), "unreadable");

  // Behind a folder closed to the user, the file cannot even be seen.
  const auto closed = folder / "closed";
  std::filesystem::create_directory(closed);
  ASSERT_EQ(test::WriteToneAt(closed / "kick.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1,
                              {.PeakDbfs = -6, .Seconds = 0.1}),
            "");
  // Without the execute permission no name inside the folder can be looked up, not even by its
  // owner. The kick.wav in it keeps its own permissions, so only the folder stands in the way.
  std::filesystem::permissions(closed, std::filesystem::perms::owner_write);
  EXPECT_EQ(ProbeAsAnotherUser(closed / "kick.wav"), "unreadable");
  // Opens the folder again, since an ordinary user could not delete what is inside it otherwise.
  // The check above is an EXPECT so that this line is reached even when it fails.
  std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace zb6
