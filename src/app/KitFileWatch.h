#pragma once
// Tells at once when the kit's own file changes on disk after it was opened or saved here
// (another program or another window of this one wrote it, or it was removed): the status line
// says so and offers Reload until the kit is saved, reloaded or another one opened. Only that one
// file is watched, never the folder above it.

#include <QObject>
#include <functional>

class QFileSystemWatcher;
class QLabel;
class QStatusBar;

namespace zb6 {

class TEditing;

class TKitFileWatch : public QObject {
 public:
  // `reload` runs when the user asks for the file as it is on disk now.
  TKitFileWatch(QStatusBar& statusBar, TEditing& editing, std::function<void()> reload);
  ~TKitFileWatch() override;

  // Whether the line offers Reload now.
  bool Offered() const;

 private:
  // Watches the document's file as it is named now, and shows or hides the offer.
  void Follow();
  void FileChanged();

  TEditing& editing_;
  std::function<void()> reload_;
  QFileSystemWatcher* watcher_ = nullptr;
  QLabel* notice_ = nullptr;
  int listener_ = 0;
};

}  // namespace zb6
