#pragma once
// Crash recovery: while the kit has unsaved changes, a copy of the document is kept in the user's
// data folder, so that a crash or a kill loses no edit; the next start offers it back.
//
// The copy is a small JSON file, written whole under a temporary name and renamed over the last
// one (QSaveFile), so a kill while writing leaves the previous copy:
//   {"format": "zb6edit-recovery", "version": 2, "saved": "2026-12-14T22:50:03Z",
//    "file": "/home/jo/kits/rock.txt",            (empty: a kit never saved)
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
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/KitDocument.h"
#include "kit/Kit.h"

class QByteArray;

namespace zb6 {

// What a recovery file holds.
struct TRecoveredKit {
  TKit Kit;  // pads, sounds and the velocity sensitivity; the selection is not kept
  TKitTexts Texts;
  std::string FileName;
  QDateTime Saved;  // UTC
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

  // The copies in `folder` whose editor no longer runs, oldest first, each read back or refused.
  static std::vector<TRecoveryOffer> LeftBehind(const std::string& folder);
  // Removes a copy (restored or discarded) and its lock.
  static void Remove(const std::string& file);

 private:
  void Changed();
  void Write();

  TKitDocument& document_;
  std::string folder_;
  std::string file_;
  std::unique_ptr<QLockFile> lock_;
  QTimer timer_;
  int listener_ = 0;
  bool ended_ = false;
  std::string problem_;
};

}  // namespace zb6
