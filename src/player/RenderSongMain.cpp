// Renders a MIDI file through a kit to a WAV file, offline, as the player plays it live:
//   zb6_render_song <kit file> <MIDI file> <WAV file>
// The kit's samples are looked for as the editor looks for them after opening a kit. Prints the
// progress, the samples that could not be read, and the peak of the mix.
#include <cstdio>
#include <exception>

#include "kit/KitFileRead.h"
#include "kit/SampleSearch.h"
#include "player/MidiFile.h"
#include "player/SampleCache.h"
#include "player/SongRender.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <kit file> <MIDI file> <WAV file>\n", argv[0]);
    return 2;
  }
  try {
    zb6::TKitFileContents contents = zb6::ReadKitFile(argv[1]);
    zb6::FindSamples(contents.Kit, zb6::SampleFolders(argv[1], contents.SampleDirectory));
    const zb6::TMidiReadResult song = zb6::ReadMidiFile(argv[2]);
    if (!song.Song) {
      std::fprintf(stderr, "Cannot play %s: %s\n", argv[2], song.Error.c_str());
      return 1;
    }
    zb6::TRenderOptions options;
    zb6::SampleCache cache(options.Mix.Rate, options.Mix.Channels);
    std::vector<zb6::TKitProblem> problems;
    auto kit = zb6::MakePlayerKit(contents.Kit, cache, {}, &problems);
    for (const zb6::TKitProblem& problem : problems)
      std::fprintf(stderr, "pad %d zone %d: %s: %s\n", problem.Pad, problem.Zone, problem.Path.c_str(),
                   problem.Reason.c_str());
    options.Progress = [](double share) {
      std::fprintf(stderr, "\r%3d %%", static_cast<int>(share * 100));
      return true;
    };
    const zb6::TRenderResult result = zb6::RenderSongToFile(*song.Song, kit, argv[3], options);
    std::fprintf(stderr, "\n");
    if (!result.Written) {
      std::fprintf(stderr, "Cannot render %s: %s\n", argv[3], result.Error.c_str());
      return 1;
    }
    for (const zb6::TSongGap& gap : result.LongGaps)
      std::fprintf(stderr, "Note: %s.\n", zb6::DescribeSongGap(gap).c_str());
    std::printf("%s: %.2f s, peak %.3f%s\n", argv[3], static_cast<double>(result.Frames) / options.Mix.Rate,
                static_cast<double>(result.Peak), result.Peak > 1.0f ? " (clipped)" : "");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
