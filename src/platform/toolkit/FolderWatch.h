#pragma once
// Watches the one folder a list shows and reports changes in it (entries created, removed or
// renamed, their attributes changed, or the folder itself gone) once per burst: every change
// restarts a short wait, and the report comes when the changes have stopped for that long, or
// at the latest kMaxBurstMs after the first, so a stream that never stops still shows.
//
// The folder above is watched as well, but only for entries removed or moved away: the system
// does not report the removal of a folder that is some process's current folder (a shell's, or
// the folder this program was started in) until that process leaves it. That watch asks for
// nothing about the entries' attributes, which would have the kernel mark every entry it
// remembers below the folder above (thousands in /tmp or a home folder) when the watch starts.

#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

namespace zb6 {

class TFolderWatch {
 public:
  static constexpr int kSettleMs = 150;
  static constexpr int kMaxBurstMs = 1000;

  // `changed` runs from the event loop, once per burst.
  explicit TFolderWatch(std::function<void()> changed);
  ~TFolderWatch();
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

  // Watches `directory` (a full path) instead of the folder watched so far, whose pending report
  // is dropped. An empty path watches nothing. What the system will not watch (a folder that
  // cannot be read) goes unreported.
  void Watch(const std::string& directory);

  // A change has been seen and its report is still to come.
  bool Pending() const;

 private:
  void Changed();
  void WatchAbove(const std::string& directory);
  void AboveChanged();

  std::function<void()> changed_;
  std::unique_ptr<QFileSystemWatcher> watcher_;
  int aboveFd_ = -1;  // inotify, for the folder above
  int aboveWatch_ = -1;
  std::unique_ptr<QSocketNotifier> aboveNotifier_;
  std::unique_ptr<QTimer> settle_;
  QElapsedTimer burst_;
  std::string directory_;
};

}  // namespace zb6
