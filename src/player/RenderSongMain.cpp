// Renders a MIDI file through a kit to a WAV file, offline, as the editor's Play > Render song to
// WAV... renders it: the kit's samples found as the editor finds them, each zone at its level
// and the kit at its velocity sensitivity (both remembered by the editor with the kit file).
#include <QCoreApplication>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app_info/AppInfo.h"
#include "kit/KitFileRead.h"
#include "kit/SampleSearch.h"
#include "kit/VelocityZones.h"
#include "platform/settings/SettingsStore.h"
#include "player/MidiFile.h"
#include "player/SampleCache.h"
#include "player/SongRender.h"

namespace {

// Exit statuses.
constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kZonesMissing = 3;

constexpr const char* kHelp =
    "usage: zb6_render_song [options] <kit file> <MIDI file> <WAV file>\n"
    "\n"
    "Renders the MIDI file through the kit into a WAV file (44100 Hz, stereo, 24 bits), as the\n"
    "editor's Play > Render song to WAV... does: each zone at the level the editor gave it, each\n"
    "hit at the kit's velocity sensitivity, the kit 6 dB below full scale.\n"
    "\n"
    "The kit file holds bare sample names. Each is looked for as the editor looks for it:\n"
    "  1. where the editor last saw it (its \"kit samples\" note of this kit file), if the file\n"
    "     there still has the size and time it had then;\n"
    "  2. beside the kit file;\n"
    "  3. in the folder beside the kit file named as the last part of the kit's sample directory;\n"
    "  4. in the sample directory itself, when it is a folder on this machine.\n"
    "A name is matched exactly first, then with its letters in any case.\n"
    "\n"
    "Options:\n"
    "  --render-missing      when a note falls on a zone whose sample is missing, render the rest\n"
    "                        all the same (the zone silent); the exit status is still 3\n"
    "  --memory-folder DIR   where the editor's notes are (default: the editor's own,\n"
    "                        $XDG_DATA_HOME/ZB6edit/ZB6edit/kit samples)\n"
    "  --help                this text\n"
    "\n"
    "Every zone whose sample cannot be found or read is printed with its path.\n"
    "\n"
    "Exit status:\n"
    "  0  the file was written and every note played its zone's sample\n"
    "  1  the kit or the MIDI file cannot be read, or the WAV file cannot be written\n"
    "  2  the arguments are wrong\n"
    "  3  a note falls on a zone whose sample is missing: nothing was written (with\n"
    "     --render-missing the file was written, the zone silent)\n"
    "A mix that passes full scale is said on the last line (\"clipped\"); the file holds it\n"
    "clipped.\n";

// The command line as Parse reads it. MemoryFolderGiven is kept apart from the text, so that an
// empty DIR still counts as given and the editor's own folder is not asked for.
struct TArguments {
  bool Help = false;
  bool RenderMissing = false;
  bool MemoryFolderGiven = false;
  std::string MemoryFolder;
  // The kit, the MIDI and the WAV file, in the order they were given.
  std::vector<std::string> Files;
};

// Reads options and file names in any order. False makes main print the help to stderr and return
// kUsage; an unknown option fails at once, while the number of files is checked only at the end.
bool Parse(int argc, char** argv, TArguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      arguments.Help = true;
    } else if (argument == "--render-missing") {
      arguments.RenderMissing = true;
    } else if (argument == "--memory-folder" && i + 1 < argc) {
      arguments.MemoryFolderGiven = true;
      // Takes the next argument whatever it looks like and steps over it, so it is not read again
      // as an option or a file.
      arguments.MemoryFolder = argv[++i];
    } else if (argument.rfind("--", 0) == 0) {
      // A --memory-folder that comes last, with no folder after it, ends here too.
      std::fprintf(stderr, "zb6_render_song: unknown option %s\n", argument.c_str());
      return false;
    } else {
      // Only two dashes mark an option here, so an argument such as -x is taken as a file name.
      arguments.Files.push_back(argument);
    }
  }
  // Help needs no files, so it is accepted with any number of them.
  return arguments.Help || arguments.Files.size() == 3;
}

// The zones the song's notes fall on, as the player chooses them: (pad, zone), each once.
std::set<std::pair<int, int>> ZonesPlayed(const zb6::TKit& kit, const zb6::TMidiSong& song) {
  std::set<std::pair<int, int>> played;
  for (const zb6::TMidiNote& note : song.Notes) {
    // A note with velocity 0 sounds nothing, so it needs no sample.
    if (note.Velocity <= 0) continue;
    // The search does not stop at the first match, since several pads may share a key: if pads 1
    // and 5 both have root key 36, a note on 36 adds a pair for each.
    for (int pad = 1; pad <= zb6::PadCount; ++pad) {
      const int zones = kit.Pads[pad].Zones;
      // The same range of zone counts as in MakePlayerKit, so a pad that plays nothing there is
      // not counted as played here.
      if (kit.Pads[pad].RootKey != note.Key || zones < 1 || zones > zb6::ZonesPerPad) continue;
      played.insert({pad, zb6::ZoneForVelocity(zones, std::min(note.Velocity, 127))});
    }
  }
  return played;
}

}  // namespace

// Checks everything that can stop the render before the WAV file is touched: arguments, kit,
// sample paths, MIDI file, then decoded samples against the zones the song reaches. Only after
// that does it render and report.
int main(int argc, char** argv) {
  TArguments arguments;
  if (!Parse(argc, argv, arguments)) {
    std::fputs(kHelp, stderr);
    return kUsage;
  }
  if (arguments.Help) {
    std::fputs(kHelp, stdout);
    return kWritten;
  }
  // Parse has made sure of exactly three files, since the help case has already returned.
  const std::string& kitFile = arguments.Files[0];
  const std::string& midiFile = arguments.Files[1];
  const std::string& wavFile = arguments.Files[2];
  if (!arguments.MemoryFolderGiven) {
    // Named as the editor names itself, so that its data folder is the editor's.
    QCoreApplication::setOrganizationName(zb6::kAppName);
    QCoreApplication::setApplicationName(zb6::kAppName);
    // Asked only after both names are set, because the folder depends on them.
    arguments.MemoryFolder = zb6::SampleMemoryFolder();
  }
  try {
    zb6::TKitFileContents contents = zb6::ReadKitFile(kitFile);
    // Has to come before MakePlayerKit, which decodes from the paths found here and reports a zone
    // that has a name but no path.
    zb6::FindSamplesOfKitFileIn(arguments.MemoryFolder, contents.Kit, kitFile,
                                contents.SampleDirectory);
    const zb6::TMidiReadResult song = zb6::ReadMidiFile(midiFile);
    if (!song.Song) {
      std::fprintf(stderr, "Cannot play %s: %s\n", midiFile.c_str(), song.Error.c_str());
      return kFailed;
    }
    zb6::TRenderOptions options;
    // Rate and channels come from the same options that are passed to the render, so the samples
    // are decoded in the format of the mix.
    zb6::SampleCache cache(options.Mix.Rate, options.Mix.Channels);
    std::vector<zb6::TKitProblem> problems;
    auto kit = zb6::MakePlayerKit(contents.Kit, cache, &problems);
    // Pads and zones count from 1 here as they do in TKitProblem, so the pairs can be compared
    // directly below.
    const std::set<std::pair<int, int>> played = ZonesPlayed(contents.Kit, *song.Song);
    int missingPlayed = 0;
    for (const zb6::TKitProblem& problem : problems) {
      // A problem in a zone the song does not reach is printed, but neither stops the render nor
      // changes the exit status.
      const bool isPlayed = played.count({problem.Pad, problem.Zone}) > 0;
      if (isPlayed) ++missingPlayed;
      std::fprintf(stderr, "pad %d zone %d: %s: %s%s\n", problem.Pad, problem.Zone,
                   problem.Path.c_str(), problem.Reason.c_str(),
                   isPlayed ? "" : " (the song does not play it)");
    }
    if (!problems.empty()) {
      std::fprintf(stderr, "Looked for the samples where the editor last saw them (%s), then in:\n",
                   arguments.MemoryFolder.empty() ? "no note" : arguments.MemoryFolder.c_str());
      for (const std::string& folder : zb6::SampleFolders(kitFile, contents.SampleDirectory))
        std::fprintf(stderr, "  %s\n", folder.c_str());
    }
    // Decided before RenderSongToFile is called, so that a refusal leaves no file behind.
    if (missingPlayed > 0 && !arguments.RenderMissing) {
      std::fprintf(stderr,
                   "Not rendered: the song plays %d %s without its sample; --render-missing "
                   "renders the rest.\n",
                   missingPlayed, missingPlayed == 1 ? "zone" : "zones");
      return kZonesMissing;
    }
    // The carriage return makes each figure overwrite the one before; the cast cuts off the
    // fraction, so a share of 0.429 shows as 42 %.
    options.Progress = [](double share) {
      std::fprintf(stderr, "\r%3d %%", static_cast<int>(share * 100));
      return true;
    };
    const zb6::TRenderResult result = zb6::RenderSongToFile(*song.Song, kit, wavFile, options);
    // Ends the progress line, which has no line break of its own.
    std::fprintf(stderr, "\n");
    if (!result.Written) {
      std::fprintf(stderr, "Cannot render %s: %s\n", wavFile.c_str(), result.Error.c_str());
      return kFailed;
    }
    for (const zb6::TSongGap& gap : result.LongGaps)
      std::fprintf(stderr, "Note: %s.\n", zb6::DescribeSongGap(gap).c_str());
    // A linear peak of 0.5 gives about -6.02 dBFS. Silence has no finite logarithm, so it is shown
    // as -120.
    const double peakDb = result.Peak > 0 ? 20.0 * std::log10(static_cast<double>(result.Peak)) : -120.0;
    // The result goes to stdout, apart from the progress and the complaints on stderr. The length
    // is frames over rate: 441000 frames at 44100 Hz print as 10.00 s.
    std::printf("%s: %.2f s, peak %.2f dBFS%s\n", wavFile.c_str(),
                static_cast<double>(result.Frames) / options.Mix.Rate, peakDb,
                result.Peak > 1.0f ? " (clipped: the mix passes full scale; lower the zones' levels)"
                                   : "");
    // Reached with missing zones only under --render-missing: the file is written by now, yet the
    // status still tells a script that it is incomplete.
    if (missingPlayed > 0) {
      std::fprintf(stderr, "The song played %d %s as silence.\n", missingPlayed,
                   missingPlayed == 1 ? "zone" : "zones");
      return kZonesMissing;
    }
    return kWritten;
  } catch (const std::exception& e) {
    // An exception from reading, decoding or rendering ends here as one line and kFailed.
    std::fprintf(stderr, "%s\n", e.what());
    return kFailed;
  }
}
