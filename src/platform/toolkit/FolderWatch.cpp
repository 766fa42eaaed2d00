#include "platform/toolkit/FolderWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <utility>

#include <sys/inotify.h>
#include <unistd.h>

namespace zb6 {

TFolderWatch::TFolderWatch(std::function<void()> changed)
    : changed_(std::move(changed)),
      watcher_(std::make_unique<QFileSystemWatcher>()),
      settle_(std::make_unique<QTimer>()) {
  settle_->setSingleShot(true);
  QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(),
                   [this] { Changed(); });
  QObject::connect(settle_.get(), &QTimer::timeout, settle_.get(), [this] { changed_(); });
  aboveFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (aboveFd_ >= 0) {
    aboveNotifier_ = std::make_unique<QSocketNotifier>(aboveFd_, QSocketNotifier::Read);
    QObject::connect(aboveNotifier_.get(), &QSocketNotifier::activated, aboveNotifier_.get(),
                     [this] { AboveChanged(); });
  }
}

TFolderWatch::~TFolderWatch() {
  aboveNotifier_.reset();
  if (aboveFd_ >= 0) close(aboveFd_);
}

void TFolderWatch::Watch(const std::string& directory) {
  const QStringList paths =
      directory.empty() ? QStringList() : QStringList{QString::fromStdString(directory)};
  const QStringList watched = watcher_->directories();
  // The same folder, still watched (the system drops a folder once it is gone): nothing to do.
  if (directory == directory_ && watched == paths) return;
  settle_->stop();
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  directory_ = directory;
  if (!paths.isEmpty()) watcher_->addPaths(paths);
  WatchAbove(directory);
}

void TFolderWatch::WatchAbove(const std::string& directory) {
  if (aboveFd_ < 0) return;
  if (aboveWatch_ >= 0) inotify_rm_watch(aboveFd_, aboveWatch_);
  aboveWatch_ = -1;
  const QString folder = QString::fromStdString(directory);
  if (directory.empty() || QDir(folder).isRoot()) return;
  aboveWatch_ = inotify_add_watch(aboveFd_, QFile::encodeName(QFileInfo(folder).absolutePath()),
                                  IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR);
}

void TFolderWatch::AboveChanged() {
  // Read all that is queued; what went is told by whether the folder is still there.
  std::array<char, 4096> events{};
  while (read(aboveFd_, events.data(), events.size()) > 0) {
  }
  if (!directory_.empty() && !QFileInfo(QString::fromStdString(directory_)).isDir()) Changed();
}

bool TFolderWatch::Pending() const {
  return settle_->isActive();
}

void TFolderWatch::Changed() {
  if (!settle_->isActive()) burst_.start();
  // Within a long burst the timer is left to run out instead of being pushed back again.
  if (burst_.elapsed() < kMaxBurstMs) settle_->start(kSettleMs);
}

}  // namespace zb6
