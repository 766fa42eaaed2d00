#include "app/KitFileWatch.h"

#include <QFileSystemWatcher>
#include <QLabel>
#include <QStatusBar>
#include <utility>

#include "editing/Editing.h"
#include "kit/Names.h"

namespace zb6 {

TKitFileWatch::TKitFileWatch(QStatusBar& statusBar, TEditing& editing, std::function<void()> reload)
    : QObject(&statusBar), editing_(editing), reload_(std::move(reload)) {
  watcher_ = new QFileSystemWatcher(this);
  notice_ = new QLabel(&statusBar);
  notice_->setObjectName("kitFileChanged");
  notice_->setTextFormat(Qt::RichText);
  notice_->setText("changed on disk: <a href=\"reload\">Reload</a>");
  notice_->setToolTip(
      "The kit file changed on disk since it was opened or saved here. Reload takes it as it is "
      "now; a save asks before writing over it.");
  notice_->setContentsMargins(12, 0, 0, 0);
  notice_->hide();
  // Just before the kit file's name, which it speaks of.
  QLabel* fileName = statusBar.findChild<QLabel*>("kitFileName", Qt::FindDirectChildrenOnly);
  if (fileName != nullptr) statusBar.removeWidget(fileName);
  statusBar.addPermanentWidget(notice_);
  if (fileName != nullptr) {
    statusBar.addPermanentWidget(fileName);
    fileName->show();
  }
  connect(notice_, &QLabel::linkActivated, this, [this] {
    if (reload_) reload_();
  });
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { FileChanged(); });
  // A save, an open, a reset or an undo of one: the file to watch may have changed.
  listener_ = editing_.Document().AddListener([this](const TKitChange& change) {
    if (change.WholeKit()) Follow();
  });
  Follow();
}

TKitFileWatch::~TKitFileWatch() {
  editing_.Document().RemoveListener(listener_);
}

bool TKitFileWatch::Offered() const {
  return !notice_->isHidden();
}

void TKitFileWatch::Follow() {
  const std::string& file = editing_.Document().FileName();
  const QStringList watched = watcher_->files();
  // A file replaced by a rename is no longer watched under its name: watch it again.
  if (!watched.isEmpty()) watcher_->removePaths(watched);
  if (!file.empty()) watcher_->addPath(QString::fromStdString(file));
  notice_->setVisible(editing_.Files().KitFileChangedOnDisk());
}

void TKitFileWatch::FileChanged() {
  const bool told = Offered();
  Follow();
  if (Offered() && !told)
    editing_.StatusLine().Show(
        FileNameOf(editing_.Document().FileName()) +
        " changed on disk since it was opened or saved here: Reload takes it as it "
        "is now, and a save asks before writing over it.");
}

}  // namespace zb6
