/*
 * Lets a collect that was cut short be finished or undone. WriteCollectJournal puts down the kit's
 * inode and, for each file, the inodes of its old and new versions; RecoverInterruptedCollect
 * later takes the folder's lock, reads them back and compares them with what the folder holds. A
 * kit whose inode has changed means the new versions belong in place; otherwise the old ones come
 * back. The journal goes last, since it alone tells the versions apart.
 */
#include "kit/collect/CollectJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>

#include "kit/TempFile.h"
#include "kit/collect/CollectSupport.h"
#include "kit/collect/FileDescriptor.h"

namespace zb6 {

namespace {

// Read back by exact match: after a change here, journals already on disk no longer parse and are
// left alone.
constexpr const char* kJournalHeader = "zb6edit collect 1\n";
constexpr const char* kJournalTemp = ".zb6edit-collect.new";
constexpr const char* kNewPrefix = ".zb6edit-new.";
constexpr const char* kCollectLockName = ".zb6edit-collect.lock";

// A name with its length in front, so that any byte may be in it.
void PutName(std::string& out, const std::string& name) {
  // "kick.wav" becomes "8:kick.wav" and a newline.
  out += std::to_string(name.size()) + ':' + name + '\n';
}

// Takes the journal apart from the front, each successful call dropping what it matched. A failed
// Name may already have dropped the length, so parsing has to stop at the first false.
class TJournalReader {
 public:
  explicit TJournalReader(std::string_view text) : FRest(text) {}

  bool Word(std::string_view word) {
    if (!FRest.starts_with(word)) return false;
    FRest.remove_prefix(word.size());
    return true;
  }
  bool Number(std::uint64_t& value) {
    const auto [end, error] = std::from_chars(FRest.data(), FRest.data() + FRest.size(), value);
    // The space must be there: digits that run to the end of the text may be a number cut short,
    // which would name a different inode.
    if (error != std::errc() || end == FRest.data() + FRest.size() || *end != ' ') return false;
    FRest.remove_prefix(static_cast<std::size_t>(end - FRest.data()) + 1);
    return true;
  }
  bool Name(std::string& name) {
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(FRest.data(), FRest.data() + FRest.size(), length);
    if (error != std::errc() || end == FRest.data() + FRest.size() || *end != ':') return false;
    FRest.remove_prefix(static_cast<std::size_t>(end - FRest.data()) + 1);
    if (FRest.size() < length + 1 || FRest[length] != '\n') return false;
    name = std::string(FRest.substr(0, length));
    FRest.remove_prefix(length + 1);
    // The name gets joined to the folder, so one with a slash, which could lead into another
    // folder, is refused.
    return !name.empty() && name.find('/') == std::string::npos;
  }
  bool AtEnd() const { return FRest.empty(); }

 private:
  std::string_view FRest;
};

// All or nothing: one malformed entry discards the whole journal, so recovery does not act on half
// a list. A kit line without any file lines is valid.
std::optional<TCollectJournal> ParseJournal(std::string_view text) {
  TJournalReader reader(text);
  TCollectJournal journal;
  if (!reader.Word(kJournalHeader) || !reader.Word("kit ") || !reader.Number(journal.KitInode) ||
      !reader.Name(journal.KitName))
    return std::nullopt;
  while (!reader.AtEnd()) {
    TCollectJournal::TEntry entry;
    if (!reader.Word("file ") || !reader.Number(entry.OldInode) ||
        !reader.Number(entry.NewInode) || !reader.Name(entry.Name))
      return std::nullopt;
    journal.Entries.push_back(std::move(entry));
  }
  return journal;
}

// Empty when there is no journal; nullopt inside when it cannot be read.
std::optional<std::optional<TCollectJournal>> ReadJournal(const std::string& folder) {
  // O_NONBLOCK keeps the open from hanging if a FIFO has this name.
  const TFileDescriptor file(
      ::open(Joined(folder, kCollectJournalName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.Valid()) return std::nullopt;
  std::string text;
  char buffer[8192];
  for (ssize_t got; (got = ::read(file.Get(), buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::optional<TCollectJournal>{};
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return ParseJournal(text);
}

// The inode at `path`, 0 when nothing is there.
std::uint64_t InodeAt(const std::string& path) {
  // lstat gives a symbolic link's own inode, not that of the file it points to.
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Collects the names first, so that the caller deletes files only after the listing is closed.
std::vector<std::string> HiddenNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing))
    if (entry->d_name[0] == '.') names.emplace_back(entry->d_name);
  ::closedir(listing);
  return names;
}

// Moves `from` onto `to`; the two are swapped where the file system can, so that `to` always
// names a file.
void MoveOnto(const std::string& from, const std::string& to) {
  // After a swap the former `to` is found under `from`, where Recover's clean-up deals with it.
  // The exchange fails when `to` does not exist; the plain rename then does the move.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) return;
  ::rename(from.c_str(), to.c_str());
}

std::vector<std::string> Recover(const std::string& folder, const TCollectJournal& journal) {
  std::vector<std::string> notes;
  const std::string kitPath = Joined(folder, journal.KitName);
  const std::uint64_t kitNow = InodeAt(kitPath);
  // With KitInode 500, a kit now at 731 was replaced, so the run is completed; one still at 500,
  // or no kit at all, means undo. KitInode 0 with a kit now present counts as saved too.
  const bool saved = kitNow != 0 && kitNow != journal.KitInode;
  for (const TCollectJournal::TEntry& entry : journal.Entries) {
    const std::string target = Joined(folder, entry.Name);
    const std::string hidden[] = {Joined(folder, CollectNewName(entry.Name)),
                                  Joined(folder, CollectOldName(entry.Name))};
    // Undoing an entry with old inode 10 and new inode 20: the target holds 20, the hidden old
    // name holds 10, the swap puts 10 back and the clean-up below removes 20.
    const std::uint64_t wanted = saved ? entry.NewInode : entry.OldInode;
    if (wanted != 0 && InodeAt(target) != wanted) {
      for (const std::string& candidate : hidden) {
        if (InodeAt(candidate) != wanted) continue;
        MoveOnto(candidate, target);
        notes.push_back(saved ? Quoted(entry.Name) + " was put in place"
                              : Quoted(entry.Name) + " is back as it was");
        break;
      }
    }
    // An old inode of 0 means there was no such file before the run, so undoing removes the
    // target, but only while it is still the run's own new version.
    if (wanted == 0 && InodeAt(target) == entry.NewInode) ::unlink(target.c_str());
    // Only the run's own versions go; a file of unknown origin under these names stays.
    const std::uint64_t kept = InodeAt(target);
    for (const std::string& candidate : hidden) {
      const std::uint64_t inode = InodeAt(candidate);
      if (inode != 0 && inode != kept && (inode == entry.OldInode || inode == entry.NewInode))
        ::unlink(candidate.c_str());
    }
  }
  RemoveStaleTemporaries(folder);
  return notes;
}

}  // namespace

// Built from the name alone, like CollectOldName, so that Recover can find both hidden files from
// a journal entry without storing their names.
std::string CollectNewName(const std::string& name) {
  return kNewPrefix + name;
}

std::string CollectOldName(const std::string& name) {
  return ".zb6edit-old." + name;
}

// Writes under a temporary name, syncs, and only then renames, so that the journal's real name
// does not come to stand for a half-written text. Returns 0 or an errno.
int WriteCollectJournal(const std::string& folder, const TCollectJournal& journal,
                        TDiskWriter& disk) {
  std::string text = kJournalHeader;
  text += "kit " + std::to_string(journal.KitInode) + ' ';
  PutName(text, journal.KitName);
  for (const TCollectJournal::TEntry& entry : journal.Entries) {
    text += "file " + std::to_string(entry.OldInode) + ' ' + std::to_string(entry.NewInode) + ' ';
    PutName(text, entry.Name);
  }
  const std::string temp = Joined(folder, kJournalTemp);
  const TFileDescriptor file(
      ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!file.Valid()) return errno;
  std::string_view rest = text;
  while (!rest.empty()) {
    const ssize_t written = disk.Write(file.Get(), rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // Kept before the unlink, which may overwrite errno. A write of 0 bytes sets no errno, hence
      // EIO.
      const int error = written < 0 ? errno : EIO;
      ::unlink(temp.c_str());
      return error;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  if (disk.Sync(file.Get()) != 0 ||
      ::rename(temp.c_str(), Joined(folder, kCollectJournalName).c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return error;
  }
  // SyncFolderOf drops the last part of the path; the added dot makes it sync `folder` itself.
  SyncFolderOf(Joined(folder, "."));
  return 0;
}

void RemoveCollectJournal(const std::string& folder) {
  // The renames must be durable before the journal goes: if a power cut kept the removal but lost
  // a rename, nothing would be left to recover from. The second sync makes the removal itself
  // durable.
  SyncFolderOf(Joined(folder, "."));
  ::unlink(Joined(folder, kCollectJournalName).c_str());
  SyncFolderOf(Joined(folder, "."));
}

TCollectLock::TCollectLock(const std::string& folder) : FPath(Joined(folder, kCollectLockName)) {
  // A lock file removed by its holder between our open and our lock is no lock: open again.
  for (int attempt = 0; attempt < 10; ++attempt) {
    FFd = ::open(FPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (FFd < 0) return;  // a folder not ours to write: the run fails there on its own
    // Does not wait: a lock held elsewhere sets FBusy at once.
    if (::flock(FFd, LOCK_EX | LOCK_NB) != 0) {
      FBusy = errno == EWOULDBLOCK;
      ::close(FFd);
      FFd = -1;
      return;
    }
    struct stat status {};
    // A link count of 0 means the locked file has lost its name, and another process could create
    // and lock a new one beside it.
    if (::fstat(FFd, &status) == 0 && status.st_nlink > 0) return;
    ::close(FFd);
    FFd = -1;
  }
}

// Unlinks while the lock is still held. Closing first would let another process lock the file,
// only to have its name removed. Without a descriptor the file is not ours, so it stays.
TCollectLock::~TCollectLock() {
  if (FFd < 0) return;
  ::unlink(FPath.c_str());
  ::close(FFd);
}

// The lock is held until return, so a running collect is not mistaken for an interrupted one. An
// empty result can mean busy, unreadable or nothing to report.
std::vector<std::string> RecoverInterruptedCollect(const std::string& folder) {
  const TCollectLock lock(folder);
  if (lock.Busy()) return {};
  const auto journal = ReadJournal(folder);
  // One that cannot be read is left for a person to look at, with every file it may name.
  if (journal && !*journal) return {};
  std::vector<std::string> notes;
  if (journal) notes = Recover(folder, **journal);
  // Without a journal, a run's hidden names hold nothing but copies that never took their name.
  if (!journal)
    for (const std::string& name : HiddenNames(folder))
      if (name.starts_with(kNewPrefix)) ::unlink(Joined(folder, name).c_str());
  ::unlink(Joined(folder, kJournalTemp).c_str());
  // Comes after all repairs: if recovery is itself interrupted, the next call repeats it and skips
  // targets that already have the wanted inode.
  if (journal) RemoveCollectJournal(folder);
  return notes;
}


// The sweep here also covers folders without a journal, where Recover does not run. The notes are
// dropped.
void RemoveLeftovers(const std::string& folder) {
  RemoveStaleTemporaries(folder);
  RecoverInterruptedCollect(folder);
}

}  // namespace zb6
