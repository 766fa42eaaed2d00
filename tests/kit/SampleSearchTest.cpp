#include "kit/SampleSearch.h"

#include "kit/KitFileText.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zb6 {
namespace {

namespace fs = std::filesystem;

TEST(SampleDirectoryLastPart, EitherSeparatorTrailingOnesIgnored) {
  struct TCase {
    const char* Text;
    const char* LastPart;
  };
  const TCase cases[] = {
      {"C:\\samples\\rock", "rock"},
      {"C:\\samples\\rock\\", "rock"},
      {"/home/me/samples/rock//", "rock"},
      {"C:\\samples/rock kit", "rock kit"},
      {"rock", "rock"},
      {"C:\\", ""},
      {"C:", ""},
      {"", ""},
      {"\\\\", ""},
      {"C:\\samples\\..", ""},
      {"./", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(SampleDirectoryLastPart(c.Text), c.LastPart) << c.Text;
}

// A kit file in <temp>/kits, with samples around it.
class SampleSearch : public testing::Test {
 protected:
  SampleSearch() {
    std::string pattern = (fs::temp_directory_path() / "zb6-samples-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Root = pattern;
    Kits = Root / "kits";
    fs::create_directory(Kits);
    Kit.DefaultFill();
  }

  ~SampleSearch() override {
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  }

  static void Touch(const fs::path& path, const std::string& bytes = "RIFF") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // The kit's zone, for a short test.
  TSound& Zone(int pad, int zone) { return Kit.Sounds[Kit.SoundSlot(pad, zone)]; }

  void Put(int pad, int zone, const fs::path& file) {
    Zone(pad, zone).FileName = file.filename().string();
    Zone(pad, zone).Path = file.string();
  }

  // The kit as the file gives it back: names, and no paths.
  TKit Reopened() const {
    TKit reopened = Kit;
    // The kit file holds neither places nor levels nor the velocity sensitivity.
    for (TSound& sound : reopened.Sounds) {
      sound.Path.clear();
      sound.LevelDb = 0;
    }
    reopened.VelocitySensitivity = kDefaultVelocitySensitivity;
    return reopened;
  }

  std::string KitFile() const { return (Kits / "rock.txt").string(); }

  fs::path Root;
  fs::path Kits;
  TKit Kit;
};

TEST_F(SampleSearch, FoldersInTheirOrder) {
  fs::create_directory(Kits / "rock");
  fs::create_directory(Root / "library");
  const std::string library = (Root / "library").string();

  EXPECT_EQ(SampleFolders(KitFile(), "C:\\samples\\rock\\"),
            (std::vector<std::string>{Kits.string(), (Kits / "rock").string()}));
  EXPECT_EQ(SampleFolders(KitFile(), library + "/rock"),
            (std::vector<std::string>{Kits.string(), (Kits / "rock").string()}))
      << "a folder that is not here is skipped";
  fs::create_directory(Root / "library" / "rock");
  EXPECT_EQ(SampleFolders(KitFile(), library + "/rock/"),
            (std::vector<std::string>{Kits.string(), (Kits / "rock").string(), library + "/rock"}));
  EXPECT_EQ(SampleFolders(KitFile(), library), (std::vector<std::string>{Kits.string(), library}))
      << "kits/library is not there";
  EXPECT_EQ(SampleFolders(KitFile(), Kits.string() + "/"),
            (std::vector<std::string>{Kits.string()}))
      << "the kit's own folder, once";
  EXPECT_EQ(SampleFolders(KitFile(), "rock"),
            (std::vector<std::string>{Kits.string(), (Kits / "rock").string()}))
      << "a relative text only by its last part";
  EXPECT_EQ(SampleFolders(KitFile(), ""), (std::vector<std::string>{Kits.string()}));
}

TEST_F(SampleSearch, KitFileGivenWithoutFolder) {
  const fs::path previous = fs::current_path();
  fs::current_path(Kits);
  const std::vector<std::string> folders = SampleFolders("rock.txt", "");
  fs::current_path(previous);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_TRUE(fs::equivalent(folders[0], Kits)) << folders[0];
  EXPECT_TRUE(fs::path(folders[0]).is_absolute()) << folders[0];
}

TEST_F(SampleSearch, EachZoneFromTheFirstFolderHoldingItsFile) {
  const fs::path rock = Kits / "rock";
  const fs::path picked = Root / "picked";
  Touch(Kits / "bd01.wav");
  Touch(rock / "bd01.wav");       // the kit's folder comes first
  Touch(rock / "sn_hard.wav");    // only in the second folder
  Touch(rock / "SN_SOFT.WAV");    // another case
  Touch(Kits / "HH_Closed.wav");  // case-insensitive in the first folder wins over...
  Touch(rock / "hh_closed.wav");  // ...the exact name in the second
  Touch(rock / "TOM.wav");        // two case variants: the first in byte order
  Touch(rock / "Tom.wav");
  Touch(rock / "\xC3\x89T\xC3\x89.WAV");    // ÉTÉ.WAV: Latin-1 letters fold too
  fs::create_directory(rock / "ride.wav");  // a folder of that name is no sample
  Touch(Root / "secret.wav");
  Touch(picked / "ride.wav");

  const auto put = [&](int slot, const char* name) { Kit.Sounds[slot].FileName = name; };
  put(1, "bd01.wav");
  put(9, "sn_hard.wav");
  put(10, "sn_soft.wav");
  put(25, "hh_closed.wav");
  put(40, "tom.wav");
  put(41, "\xC3\xA9t\xC3\xA9.wav");
  put(67, "ride.wav");
  put(72, "crash.wav");  // zone 4 of a one-zone pad: every slot with a name is looked for
  put(45, "../secret.wav");
  put(46, ".");

  EXPECT_EQ(FindSamples(Kit, SampleFolders(KitFile(), "C:\\samples\\rock")), 4);
  EXPECT_EQ(Kit.Sounds[1].Path, (Kits / "bd01.wav").string());
  EXPECT_EQ(Kit.Sounds[9].Path, (rock / "sn_hard.wav").string());
  EXPECT_EQ(Kit.Sounds[10].Path, (rock / "SN_SOFT.WAV").string());
  EXPECT_EQ(Kit.Sounds[25].Path, (Kits / "HH_Closed.wav").string());
  EXPECT_EQ(Kit.Sounds[40].Path, (rock / "TOM.wav").string());
  EXPECT_EQ(Kit.Sounds[41].Path, (rock / "\xC3\x89T\xC3\x89.WAV").string());
  for (int slot : {67, 72, 45, 46}) EXPECT_EQ(Kit.Sounds[slot].Path, "") << "slot " << slot;
  EXPECT_EQ(Kit.Sounds[2].Path, "") << "a slot without a name gets no path";

  // The folder the user picks fills only what is still missing.
  Touch(picked / "bd01.wav");
  EXPECT_EQ(FindSamples(Kit, {picked.string()}), 3);
  EXPECT_EQ(Kit.Sounds[67].Path, (picked / "ride.wav").string());
  EXPECT_EQ(Kit.Sounds[1].Path, (Kits / "bd01.wav").string());
}

TEST_F(SampleSearch, FolderThatCannotBeListedFindsNothing) {
  Kit.Sounds[1].FileName = "bd01.wav";
  EXPECT_EQ(FindSamples(Kit, {(Root / "gone").string(), (Root / "file").string()}), 1);
  EXPECT_EQ(FindSamples(Kit, {}), 1);
  EXPECT_EQ(Kit.Sounds[1].Path, "");
}

// A kit built from a drumkit folder, saved with bare names and the initial sample directory text:
// the lookup beside the kit file alone finds nothing of it on reopening (and takes a file of the
// same name beside the kit); where this editor last saw each sample comes first.
TEST_F(SampleSearch, WhereThisEditorLastSawASampleComesFirst) {
  const fs::path gm = Root / "drumkits" / "GMkit";
  const fs::path memory = Root / "memory";
  Touch(KitFile());
  Touch(gm / "kick.wav");
  Touch(Kits / "kick.wav", "another kick");
  Touch(gm / "snare.wav");
  Touch(gm / "hat.wav");
  Put(1, 1, gm / "kick.wav");
  Put(2, 1, gm / "snare.wav");
  Put(3, 1, gm / "hat.wav");
  ASSERT_EQ(RememberSamples(memory.string(), KitFile(), Kit), "");

  TKit withoutMemory = Reopened();
  EXPECT_EQ(FindSamplesOfKitFile(withoutMemory, KitFile(), "type in directory", {}), 2);
  EXPECT_EQ(withoutMemory.Sounds[Kit.SoundSlot(1, 1)].Path, (Kits / "kick.wav").string());

  TKit reopened = Reopened();
  EXPECT_EQ(FindSamplesOfKitFile(reopened, KitFile(), "type in directory",
                                 RecallSamples(memory.string(), KitFile())),
            0);
  EXPECT_EQ(reopened, Kit);

  // The same kit file by another name is the same kit.
  fs::create_symlink(KitFile(), Root / "link.txt");
  EXPECT_EQ(RecallSamples(memory.string(), (Root / "link.txt").string()),
            RecallSamples(memory.string(), KitFile()));
  EXPECT_EQ(RecallSamples(memory.string(), (Root / "link.txt").string()).size(), 3u);

  // A sample that is no longer the same file is looked for as before; one that is gone, too.
  Touch(gm / "hat.wav", "a longer hat");
  fs::rename(gm / "snare.wav", gm / "snare-old.wav");
  reopened = Reopened();
  EXPECT_EQ(FindSamplesOfKitFile(reopened, KitFile(), "",
                                 RecallSamples(memory.string(), KitFile())),
            2);
  EXPECT_EQ(reopened.Sounds[Kit.SoundSlot(1, 1)].Path, (gm / "kick.wav").string());

  // Saving again while the snare is missing keeps where it was seen; another name in the zone
  // does not take the memory of the old one.
  fs::rename(gm / "snare-old.wav", gm / "snare.wav");
  reopened.Sounds[Kit.SoundSlot(3, 1)].FileName = "ride.wav";
  ASSERT_EQ(RememberSamples(memory.string(), KitFile(), reopened), "");
  const TSampleMemory kept = RecallSamples(memory.string(), KitFile());
  EXPECT_EQ(kept.size(), 2u);
  ASSERT_TRUE(kept.contains({2, 1}));
  EXPECT_EQ(kept.at({2, 1}).Path, (gm / "snare.wav").string());
  EXPECT_FALSE(kept.contains({3, 1}));

  EXPECT_TRUE(RecallSamples(memory.string(), (Root / "other.txt").string()).empty());
}

TEST_F(SampleSearch, MemoryKeepsAnyPathAndIgnoresWhatItDidNotWrite) {
  const fs::path memory = Root / "memory";
  Touch(KitFile());
  const fs::path odd = Root / "tab\there" / "new\nline %41 100%.wav";
  Touch(odd);
  Put(1, 1, odd);
  ASSERT_EQ(RememberSamples(memory.string(), KitFile(), Kit), "");
  TKit reopened = Reopened();
  EXPECT_EQ(FindRememberedSamples(reopened, RecallSamples(memory.string(), KitFile())), 1);
  EXPECT_EQ(reopened.Sounds[Kit.SoundSlot(1, 1)].Path, odd.string());
  EXPECT_EQ(fs::file_size(KitFile()), 4u) << "the kit file is left alone";
  EXPECT_EQ(std::distance(fs::directory_iterator(Kits), fs::directory_iterator()), 1)
      << "nothing appears beside the kit file";

  const std::string file = SampleMemoryFile(memory.string(), KitFile());
  for (const char* damaged : {"", "ZB6edit sample memory 1\n", "something else\n",
                              "ZB6edit sample memory 1\n/elsewhere.txt\n",
                              "ZB6edit sample memory 1\n{kit}\n1\t1\tkick.wav\n",
                              "ZB6edit sample memory 1\n{kit}\n19\t1\ta\t/a\t4\t0\n",
                              "ZB6edit sample memory 1\n{kit}\nx\t1\ta\t/a\t4\t0\n"}) {
    std::string text = damaged;
    if (const std::size_t at = text.find("{kit}"); at != std::string::npos)
      text.replace(at, 5, fs::canonical(KitFile()).string());
    Touch(file, text);
    EXPECT_TRUE(RecallSamples(memory.string(), KitFile()).empty()) << damaged;
  }

  Touch(Root / "blocked");
  EXPECT_NE(RememberSamples((Root / "blocked").string(), KitFile(), Kit), "");
  EXPECT_NE(RememberSamples(memory.string(), (Root / "never-saved.txt").string(), Kit), "");
  // A note that cannot be written is spoken of as the note, not as the kit file.
  fs::remove(file);
  fs::create_directory(file);
  EXPECT_EQ(RememberSamples(memory.string(), KitFile(), Kit),
            "cannot remember where the samples of " + KitFile() + " are: cannot save the note \"" +
                file + "\": Is a directory");
}

// The warnings a save was told to go past are kept per kit file beside the samples' memory, any
// text in them included, and forgotten on request; another kit file has its own.
TEST_F(SampleSearch, AcceptedWarningsAreKeptPerKitFile) {
  const fs::path memory = Root / "memory";
  Touch(KitFile());
  Touch(Kits / "other.txt");
  const std::set<std::string> accepted = {"the copyright is still the window's initial text",
                                          "pad 3:\ta tab, a line end\nand 100%"};
  ASSERT_EQ(RememberAcceptedWarnings(memory.string(), KitFile(), accepted), "");
  ASSERT_EQ(RememberSamples(memory.string(), KitFile(), Kit), "");
  EXPECT_EQ(AcceptedWarnings(memory.string(), KitFile()), accepted);
  EXPECT_TRUE(AcceptedWarnings(memory.string(), (Kits / "other.txt").string()).empty());
  ASSERT_EQ(RememberAcceptedWarnings(memory.string(), KitFile(), {}), "");
  EXPECT_TRUE(AcceptedWarnings(memory.string(), KitFile()).empty());
  EXPECT_NE(RememberAcceptedWarnings(memory.string(), (Root / "never-saved.txt").string(), accepted),
            "");
}

// A zone's level is kept beside the kit file's memory, never in the kit file: it comes back on
// reopening for the zone that still names the sample, also for a sample never found; another
// name in the zone starts at 0.
TEST_F(SampleSearch, ZoneLevelsComeBackWithTheKit) {
  const fs::path memory = Root / "memory";
  Touch(KitFile());
  Touch(Kits / "kick.wav");
  Touch(Kits / "tom.wav");
  Put(1, 1, Kits / "kick.wav");
  Put(2, 1, Kits / "tom.wav");
  Kit.Sounds[Kit.SoundSlot(1, 1)].LevelDb = 9.484;
  Kit.Sounds[Kit.SoundSlot(2, 1)].LevelDb = -std::numeric_limits<double>::infinity();
  Kit.Sounds[Kit.SoundSlot(3, 1)].FileName = "lost.wav";
  Kit.Sounds[Kit.SoundSlot(3, 1)].LevelDb = -6.5;
  Kit.Sounds[Kit.SoundSlot(4, 1)].FileName = "plain.wav";
  TKit levelless = Kit;
  for (TSound& sound : levelless.Sounds) sound.LevelDb = 0;
  EXPECT_EQ(KitFileText(Kit, "kit.txt", "", ""), KitFileText(levelless, "kit.txt", "", ""));
  ASSERT_EQ(RememberSamples(memory.string(), KitFile(), Kit), "");

  TKit reopened = Reopened();
  reopened.Sounds[Kit.SoundSlot(2, 1)].FileName = "other tom.wav";
  FindSamplesOfKitFile(reopened, KitFile(), "", RecallSamples(memory.string(), KitFile()));
  struct TCase {
    int Pad;
    double Level;
  };
  for (const TCase c : {TCase{1, 9.484}, TCase{2, 0.0}, TCase{3, -6.5}, TCase{4, 0.0}})
    EXPECT_EQ(reopened.Sounds[Kit.SoundSlot(c.Pad, 1)].LevelDb, c.Level) << "pad " << c.Pad;
  reopened.Sounds[Kit.SoundSlot(2, 1)].FileName = "tom.wav";
  RecallLevels(reopened, RecallSamples(memory.string(), KitFile()));
  EXPECT_EQ(reopened.Sounds[Kit.SoundSlot(2, 1)].LevelDb,
            -std::numeric_limits<double>::infinity());
  // A level alone leads no search: the lost sample is still looked for by name.
  EXPECT_EQ(reopened.Sounds[Kit.SoundSlot(3, 1)].Path, "");

  // A memory written before levels were kept reads with none; a level that is no number, none.
  const std::string file = SampleMemoryFile(memory.string(), KitFile());
  const std::string canonical = fs::canonical(KitFile()).string();
  Touch(file, "ZB6edit sample memory 1\n" + canonical + "\n1\t1\tkick.wav\t/a\t4\t0\n");
  ASSERT_EQ(RecallSamples(memory.string(), KitFile()).size(), 1u);
  EXPECT_EQ(RecallSamples(memory.string(), KitFile()).at({1, 1}).LevelDb, 0.0);
  for (const char* level : {"loud", "nan", "inf", "", "1.5dB"}) {
    Touch(file, "ZB6edit sample memory 2\n" + canonical + "\n1\t1\tkick.wav\t/a\t4\t0\t" +
                    level + "\n");
    EXPECT_TRUE(RecallSamples(memory.string(), KitFile()).empty()) << level;
  }
}

// The kit's velocity sensitivity is remembered beside the levels and comes back with the lookup
// the editor's open and the command-line renderer share; a memory written before it was kept
// reads its zones and no sensitivity, and a sensitivity out of range reads as nothing at all.
TEST_F(SampleSearch, VelocitySensitivityComesBackWithTheKit) {
  const fs::path memory = Root / "memory";
  Touch(KitFile());
  Touch(Kits / "kick.wav");
  Put(1, 1, Kits / "kick.wav");
  Kit.VelocitySensitivity = 35;
  ASSERT_EQ(RememberSamples(memory.string(), KitFile(), Kit), "");
  EXPECT_EQ(RecallVelocitySensitivity(memory.string(), KitFile()), 35);
  TKit reopened = Reopened();
  EXPECT_EQ(reopened.VelocitySensitivity, kDefaultVelocitySensitivity);
  EXPECT_EQ(FindSamplesOfKitFileIn(memory.string(), reopened, KitFile(), ""), 0);
  EXPECT_EQ(reopened.VelocitySensitivity, 35);
  EXPECT_EQ(reopened.Sounds[Kit.SoundSlot(1, 1)].Path, (Kits / "kick.wav").string());
  TKit unremembered = Reopened();
  FindSamplesOfKitFileIn("", unremembered, KitFile(), "");
  EXPECT_EQ(unremembered.VelocitySensitivity, kDefaultVelocitySensitivity);

  const std::string file = SampleMemoryFile(memory.string(), KitFile());
  const std::string canonical = fs::canonical(KitFile()).string();
  Touch(file, "ZB6edit sample memory 2\n" + canonical + "\n1\t1\tkick.wav\t/a\t4\t0\t-3\n");
  EXPECT_EQ(RecallVelocitySensitivity(memory.string(), KitFile()), std::nullopt);
  EXPECT_EQ(RecallSamples(memory.string(), KitFile()).at({1, 1}).LevelDb, -3.0);
  for (const char* line : {"velocity sensitivity\t101", "velocity sensitivity\tloud",
                           "velocity sensitivity", "loudness\t50"}) {
    Touch(file, "ZB6edit sample memory 3\n" + canonical + "\n" + line +
                    "\n1\t1\tkick.wav\t/a\t4\t0\t-3\n");
    EXPECT_EQ(RecallVelocitySensitivity(memory.string(), KitFile()), std::nullopt) << line;
    EXPECT_TRUE(RecallSamples(memory.string(), KitFile()).empty()) << line;
  }
}

// Locate samples in a picked folder: the drumkits are one level down or deeper.
TEST_F(SampleSearch, LocateLooksIntoSubfolders) {
  const fs::path picked = Root / "picked";
  Touch(picked / "GMkit" / "Kick.WAV");
  Touch(picked / "a" / "b" / "c" / "snare.wav");
  Touch(picked / "a" / "b" / "c" / "d" / "e" / "deep.wav");
  Touch(picked / "x" / "hat.wav", "short");
  Touch(picked / "y" / "z" / "HAT.wav", "the remembered size");
  Touch(picked / "tom.wav");
  Touch(picked / "x" / "tom.wav");
  fs::create_directory_symlink(picked, picked / "GMkit" / "loop");
  fs::create_directory_symlink(Root / "nowhere", picked / "dangling");
  Zone(1, 1).FileName = "kick.wav";
  Zone(2, 1).FileName = "snare.wav";
  Zone(3, 1).FileName = "hat.wav";
  Zone(4, 1).FileName = "tom.wav";
  Zone(5, 1).FileName = "deep.wav";
  Zone(6, 1).FileName = "gone.wav";
  const TSampleMemory memory{{{3, 1}, {"hat.wav", "/old/hat.wav", 19, 0}}};

  std::vector<std::string> listed;
  TTreeSearch search;
  search.MaxDepth = 4;
  search.Memory = &memory;
  search.Progress = [&](int done, const std::string& folder) {
    EXPECT_EQ(done, static_cast<int>(listed.size()));
    listed.push_back(folder);
    return true;
  };
  const TTreeSearchResult result = FindSamplesInTree(Kit, picked.string(), search);
  EXPECT_FALSE(result.Cancelled);
  EXPECT_EQ(result.Found, 4);
  EXPECT_EQ(result.Missing, 2) << "deep.wav is 5 folders down, gone.wav nowhere";
  EXPECT_EQ(result.FoldersDone, static_cast<int>(listed.size()));
  EXPECT_EQ(Zone(1, 1).Path, (picked / "GMkit" / "Kick.WAV").string());
  EXPECT_EQ(Zone(2, 1).Path, (picked / "a" / "b" / "c" / "snare.wav").string());
  EXPECT_EQ(Zone(3, 1).Path, (picked / "y" / "z" / "HAT.wav").string()) << "the same size first";
  EXPECT_EQ(Zone(4, 1).Path, (picked / "tom.wav").string()) << "the nearest";
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end())
      << "the loop back to the picked folder is not followed";
}

TEST_F(SampleSearch, CancelledLocateLeavesTheKitAsItWas) {
  const fs::path picked = Root / "picked";
  Touch(picked / "kick.wav");
  Touch(picked / "sub" / "snare.wav");
  Zone(1, 1).FileName = "kick.wav";
  Zone(2, 1).FileName = "snare.wav";
  const TKit before = Kit;
  TTreeSearch search;
  search.Progress = [](int done, const std::string&) { return done < 1; };
  const TTreeSearchResult result = FindSamplesInTree(Kit, picked.string(), search);
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.Found, 0);
  EXPECT_EQ(result.FoldersDone, 1);
  EXPECT_EQ(Kit, before);
}

}  // namespace
}  // namespace zb6
