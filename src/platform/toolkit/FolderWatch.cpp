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
      settle_(std::make_unique<QTimer>()),
      parentDue_(std::make_unique<QTimer>()) {
  settle_->setSingleShot(true);
  parentDue_->setSingleShot(true);
  QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(),
                   [this](const QString& path) {
                     // Above the folder, only the folder's own going counts.
                     const QString folder = QString::fromStdString(directory_);
                     if (path != folder && QFileInfo(folder).isDir()) return;
                     Changed();
                   });
  QObject::connect(settle_.get(), &QTimer::timeout, settle_.get(), [this] { changed_(); });
  QObject::connect(parentDue_.get(), &QTimer::timeout, parentDue_.get(), [this] { WatchParent(); });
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
  // The folder above still to come counts as watched.
  if (parentDue_->isActive())
    watched.append(QFileInfo(QString::fromStdString(directory_)).absolutePath());
  watched.sort();
  paths.sort();
  // The same folder, still watched (the system drops a folder once it is gone): nothing to do.
  if (directory == directory_ && watched == paths) return;
  settle_->stop();
  parentDue_->stop();
  const QStringList registered = watcher_->directories();
  if (!registered.isEmpty()) watcher_->removePaths(registered);
  directory_ = directory;
  if (directory.empty()) return;
  const QString folder = QString::fromStdString(directory);
  watcher_->addPath(folder);
  // The system visits every entry it remembers under a folder to watch it, thousands in a busy
  // folder above: that waits for the event loop, so that a window showing the list appears
  // first.
  if (!QDir(folder).isRoot()) parentDue_->start(0);
}

void TFolderWatch::WatchParent() {
  const QString folder = QString::fromStdString(directory_);
  watcher_->addPath(QFileInfo(folder).absolutePath());
  // Gone before the folder above was watched: no report of that will come.
  if (!QFileInfo(folder).isDir()) Changed();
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
