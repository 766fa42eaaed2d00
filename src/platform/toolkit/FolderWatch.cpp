#include "platform/toolkit/FolderWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <utility>

namespace zb6 {

TFolderWatch::TFolderWatch(std::function<void()> changed)
    : changed_(std::move(changed)),
      watcher_(std::make_unique<QFileSystemWatcher>()),
      settle_(std::make_unique<QTimer>()) {
  settle_->setSingleShot(true);
  QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(),
                   [this](const QString& path) {
                     // Above the folder, only the folder's own going counts.
                     const QString folder = QString::fromStdString(directory_);
                     if (path != folder && QFileInfo(folder).isDir()) return;
                     Changed();
                   });
  QObject::connect(settle_.get(), &QTimer::timeout, settle_.get(), [this] { changed_(); });
}

TFolderWatch::~TFolderWatch() = default;

void TFolderWatch::Watch(const std::string& directory) {
  QStringList paths;
  if (!directory.empty()) {
    const QString folder = QString::fromStdString(directory);
    paths.append(folder);
    if (!QDir(folder).isRoot()) paths.append(QFileInfo(folder).absolutePath());
  }
  QStringList watched = watcher_->directories();
  watched.sort();
  paths.sort();
  // The same folder, still watched (the system drops a folder once it is gone): nothing to do.
  if (directory == directory_ && watched == paths) return;
  settle_->stop();
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  directory_ = directory;
  if (!paths.isEmpty()) watcher_->addPaths(paths);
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
