#pragma once
// What a collect run is about to change in its folder, written there before the first sample
// takes its name, so that a run stopped by a kill or a power cut is undone (or finished) when the
// next plan for that folder is made. Files are told apart by their inode, so that no name has
// to be trusted: whichever of a sample's names holds the version that should stay is moved to
// the sample's own name, and only this run's own hidden names are removed.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/DiskWriter.h"

namespace zb6 {

struct TCollectJournal {
  struct TEntry {
    std::string Name;          // the sample's name in the folder
    std::uint64_t OldInode = 0;  // the file the run replaces; 0 for a new name
    std::uint64_t NewInode = 0;  // the run's copy
  };
  std::string KitName;
  // The kit file before the run (0 when there was none): once another file holds the kit
  // file's name, the run got as far as saving it, and its samples stay.
  std::uint64_t KitInode = 0;
  std::vector<TEntry> Entries;
};

// The hidden names of the folder's entries that belong to a run: the journal, a copy waiting
// for its name, and a replaced file kept until the kit file is saved.
inline constexpr const char* kCollectJournalName = ".zb6edit-collect";
std::string CollectNewName(const std::string& name);
std::string CollectOldName(const std::string& name);

// Writes the journal to the folder under kCollectJournalName (through a temporary name, synced),
// its bytes going through `disk`. Returns 0 or the errno of the failure.
int WriteCollectJournal(const std::string& folder, const TCollectJournal& journal,
                        TDiskWriter& disk);

// Removes the journal once the folder is as the run leaves it.
void RemoveCollectJournal(const std::string& folder);

// Held by a run for its whole length (flock on a hidden file in the folder), so that a plan or a
// sweep in another process leaves a live run's files alone; the file goes with the lock.
class TCollectLock {
 public:
  explicit TCollectLock(const std::string& folder);
  ~TCollectLock();
  TCollectLock(const TCollectLock&) = delete;
  TCollectLock& operator=(const TCollectLock&) = delete;

  // Another process holds it: a run is under way there.
  bool Busy() const { return FBusy; }

 private:
  std::string FPath;
  int FFd = -1;
  bool FBusy = false;
};

// Brings the folder back from an interrupted run (nothing while another process runs one): restores replaced files when the run did not
// save its kit file, else keeps the run's copies, and removes the run's hidden files. Returns
// one sentence per sample set right, for the plan's notes; empty when there was nothing to do.
std::vector<std::string> RecoverInterruptedCollect(const std::string& folder);

// What killed saves, saves with samples and exports left in `folder`: the temporaries whose
// process is gone, and an interrupted run, set right as above.
void RemoveLeftovers(const std::string& folder);

}  // namespace zb6
