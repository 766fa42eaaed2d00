#pragma once
// Crash recovery: while the kit has unsaved changes, a copy of the document is kept in the user's
// data folder, so that a crash or a kill loses no edit; the next start offers it back.
//
// The copy is a small JSON file, written whole under a temporary name and renamed over the last
// one (QSaveFile), so a kill while writing leaves the previous copy:
//   {"format": "zb6edit-recovery", "version": 2, "saved": "2026-12-14T22:50:03Z",
//    "file": "/home/jo/kits/rock.txt",            (empty: a kit never saved)
//    "fileSeen": {"size": "812", "modifiedNs": "...", "changedNs": "...", "device": "...",
//                 "inode": "..."},   the kit file as the editor last opened or saved it (numbers
//                 as texts: JSON's numbers hold 53 bits); absent when unknown or not on disk
//    "sampleDirectory": "...", "copyright": "...", "velocitySensitivity": 100,
//    "pads":   [18 x {"name", "key", "zones", "group", "firstSound"}],
//    "sounds": [72 x {"file", "path", "pad", "zone", "level"}]}
// "level" is the zone's level in dB, or "-inf" for a silent zone (JSON has no infinity);
// "velocitySensitivity" the kit's, in percent. Older versions still read: version 2 had no
// velocity sensitivity (the default), version 1 no levels either (every level 0).
//
// Each running editor has its own copy, recovery-<pid>.json, beside a lock it holds while it runs
// (recovery-<pid>.lock). A copy whose lock nobody holds was left by an editor that crashed or was
// killed: that is the one to offer. A clean save or a clean quit removes the editor's copy.

#include <QDateTime>
#include <QLockFile>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/KitDocument.h"
#include "kit/FileStamp.h"
#include "kit/Kit.h"

class QByteArray;

namespace zb6 {

// What a recovery file holds.
struct TRecoveredKit {
  TKit Kit;  // pads, sounds and the velocity sensitivity; the selection is not kept
  TKitTexts Texts;
  std::string FileName;
  QDateTime Saved;  // UTC
  // The kit file as the editor last saw it, so that a Restore can tell a change made since.
  std::optional<TFileStamp> FileSeen;
};

// A recovery file read back: the kit, or why it is refused.
struct TRecoveryRead {
  std::optional<TRecoveredKit> Kit;
  std::string Refusal;
};

// A recovery file left by an editor that no longer runs.
struct TRecoveryOffer {
  std::string File;
  TRecoveryRead Read;
};

QByteArray RecoveryText(const TRecoveredKit& kit);
// Refuses, with the reason, anything but a whole recovery file of this version or the one before:
// the kit is checked field by field, so a damaged or foreign file never reaches the document.
TRecoveryRead ReadRecoveryText(const QByteArray& text);
TRecoveryRead ReadRecoveryFile(const std::string& path);

// The folder in the user's data folder where the copies are kept.
std::string DefaultRecoveryFolder();

class TKitRecovery {
 public:
  // How long after a change the copy is written: once, however many changes came meanwhile.
  static constexpr int kDelayMs = 1000;

  // Keeps a copy of `document` in `folder` (made when missing) from now on.
  TKitRecovery(TKitDocument& document, std::string folder, int delayMs = kDelayMs);
  // Leaves the copy where it is: only EndCleanly removes it.
  ~TKitRecovery();
  TKitRecovery(const TKitRecovery&) = delete;
  TKitRecovery& operator=(const TKitRecovery&) = delete;

  // This editor's copy.
  const std::string& File() const { return file_; }
  // Writes a change still waiting for its delay now.
  void WriteNow();
  // The user quit cleanly (having saved or answered not to): the copy goes, and no more is kept.
  void EndCleanly();
  // Why the last copy could not be written, or empty.
  const std::string& Problem() const { return problem_; }
  // Told once when a copy cannot be kept, naming the folder and the reason, and once when copies
  // are kept again: a crash meanwhile would lose the unsaved edits.
  using TNotice = std::function<void(const std::string& text)>;
  void OnNotice(TNotice notice) { notice_ = std::move(notice); }
  // How the editor last saw a kit file (opened or saved it), kept with the copy.
  using TStampSource = std::function<std::optional<TFileStamp>(const std::string& file)>;
  void SetStampSource(TStampSource source) { stampSource_ = std::move(source); }

  // The copies in `folder` whose editor no longer runs, oldest first, each read back or refused.
  static std::vector<TRecoveryOffer> LeftBehind(const std::string& folder);
  // Removes a copy (restored or discarded) and its lock.
  static void Remove(const std::string& file);

 private:
  void Changed();
  void Write();
  // Makes the folder and takes the lock where the start could not; empty or why not.
  std::string Prepare();
  void Failed(const std::string& why);

  TKitDocument& document_;
  std::string folder_;
  std::string file_;
  std::unique_ptr<QLockFile> lock_;
  QTimer timer_;
  int listener_ = 0;
  bool ended_ = false;
  std::string problem_;
  TNotice notice_;
  TStampSource stampSource_;
  bool told_ = false;
};

}  // namespace zb6
