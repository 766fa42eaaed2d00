#include "platform/toolkit/FileListBox.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QList>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/FileMask.h"
#include "platform/toolkit/FolderEntries.h"
#include "platform/toolkit/FolderWatch.h"
#include "platform/toolkit/InOutError.h"

namespace zb6 {

// Turns Qt's mouse and key handling into the list's user events, and its items into dragged
// file paths.
class TFileListBox::View : public QListWidget {
 public:
  TFileListBox* box = nullptr;

  View() {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // A press below the items keeps the selection, as a list of one selected file always did.
    const QModelIndex pressed = indexAt(event->position().toPoint());
    if (!pressed.isValid()) return;
    // A Ctrl-click on a selected file takes it away, on release: no file to play, and the
    // change is told then.
    const bool takenAway = (event->modifiers() & Qt::ControlModifier) != 0 &&
                           selectionModel()->isSelected(pressed);
    QListWidget::mousePressEvent(event);
    if (box != nullptr && event->button() == Qt::LeftButton && !takenAway)
      RunEventHandler(box, [this] { box->UserSelected(true); });
  }

  // A press on one of several selected files keeps them all, in case a drag starts; the
  // release without a drag leaves the pressed one alone.
  void mouseReleaseEvent(QMouseEvent* event) override {
    QListWidget::mouseReleaseEvent(event);
    if (box != nullptr && event->button() == Qt::LeftButton)
      RunEventHandler(box, [this] { box->UserSelected(false); });
  }

  // The first press of the double click has done the click's work already.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QListWidget::mouseDoubleClickEvent(event);
    if (box != nullptr && event->button() == Qt::LeftButton &&
        indexAt(event->position().toPoint()).isValid()) {
      RunEventHandler(box, [this] { box->UserDoubleClicked(); });
    }
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (box == nullptr) {
      QListWidget::keyPressEvent(event);
      return;
    }
    const int before = box->ItemIndex();
    // With nothing selected, the first move selects the first item (Qt would start from the
    // current row it sets on focus).
    if (before < 0) selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    QListWidget::keyPressEvent(event);
    const bool moved = box->ItemIndex() != before && box->ItemIndex() >= 0;
    RunEventHandler(box, [this, moved] { box->UserSelected(moved); });
  }

  void showEvent(QShowEvent* event) override {
    QListWidget::showEvent(event);
    if (box != nullptr && !box->HasRead()) RunEventHandler(box, [this] { box->ReadFileNames(); });
  }

  QStringList mimeTypes() const override { return {QStringLiteral("text/uri-list")}; }

  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
    if (box == nullptr || items.isEmpty()) return nullptr;
    QList<QListWidgetItem*> inOrder = items;
    std::sort(inOrder.begin(), inOrder.end(),
              [this](QListWidgetItem* a, QListWidgetItem* b) { return row(a) < row(b); });
    QList<QUrl> urls;
    for (const QListWidgetItem* item : inOrder) {
      urls.append(QUrl::fromLocalFile(
          QString::fromStdString(JoinPath(box->Directory(), item->text().toStdString()))));
    }
    auto* dragged = new QMimeData;
    dragged->setUrls(urls);
    return dragged;
  }

  // Offered as a copy only: a drop taken as a move would make Qt remove the dragged items.
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
};

TFileListBox::TFileListBox(TComponent* AOwner)
    : TCustomListBox(AOwner, std::make_unique<View>()),
      watch_(std::make_unique<TFolderWatch>(
          [this] { RunEventHandler(this, [this] { DirectoryChanged(); }); })) {
  std::string why;  // the directory list tells the user; a file list alone starts quietly
  directory_ = StartDirectory(why);
  static_cast<View*>(ListWidget())->box = this;
  ListWidget()->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

TFileListBox::~TFileListBox() {
  static_cast<View*>(ListWidget())->box = nullptr;
}

void TFileListBox::SetDirectory(const std::string& directory) {
  const std::string entered = EnterableDirectory(directory_, directory);
  if (entered == directory_) return;
  directory_ = entered;
  if (hasRead_) ReadFileNames();
}

void TFileListBox::SetMask(const std::string& mask) {
  if (mask == mask_) return;
  mask_ = mask;
  if (hasRead_) ReadFileNames();
}

QStringList TFileListBox::ListedNames() const {
  const TFileMask mask(mask_);
  QStringList names = FolderEntries(directory_, TEntryKind::File);
  names.removeIf([&mask](const QString& name) { return !mask.Matches(name); });
  SortWithoutCase(names);
  return names;
}

void TFileListBox::ShowNames(const QStringList& names) {
  QListWidget* view = ListWidget();
  view->clear();
  view->addItems(names);  // one insertion for all: item by item is many times slower
}

void TFileListBox::ReadFileNames() {
  // Checked again: the directory may have gone since it was set.
  EnterableDirectory(directory_, directory_);
  ShowNames(ListedNames());
  SetItemIndex(-1);
  hasRead_ = true;
  lastChange_ = SelectionShown();
  watch_->Watch(directory_);
  if (OnChange) OnChange(this);
}

void TFileListBox::Refresh() {
  if (!hasRead_) return;
  const QStringList names = ListedNames();
  QListWidget* view = ListWidget();
  QStringList shown;
  shown.reserve(view->count());
  for (int row = 0; row < view->count(); ++row) shown.append(view->item(row)->text());
  const std::vector<std::string> before = SelectionShown();
  if (names != shown) {
    const QString focused = ItemIndex() >= 0 ? view->item(ItemIndex())->text() : QString();
    QStringList selected;
    for (const QListWidgetItem* item : view->selectedItems()) selected.append(item->text());
    const int scrolled = view->verticalScrollBar()->value();
    ShowNames(names);
    SetItemIndex(-1);
    for (const QString& name : selected) {
      if (const qsizetype row = names.indexOf(name); row >= 0)
        view->item(static_cast<int>(row))->setSelected(true);
    }
    if (const qsizetype row = focused.isEmpty() ? -1 : names.indexOf(focused); row >= 0)
      view->selectionModel()->setCurrentIndex(view->model()->index(static_cast<int>(row), 0),
                                              QItemSelectionModel::NoUpdate);
    view->doItemsLayout();  // so the scroll bar has its new range before it is put back
    view->verticalScrollBar()->setValue(scrolled);
  }
  if (OnRefresh) OnRefresh(this);
  if (SelectionShown() != before) {
    lastChange_ = SelectionShown();
    if (OnChange) OnChange(this);
  }
}

bool TFileListBox::RefreshPending() const {
  return watch_->Pending();
}

void TFileListBox::DirectoryChanged() {
  if (!hasRead_) return;
  if (!IsEnterableDirectory(directory_)) {
    if (directoryList_.Get() != nullptr) return;  // it moves both lists
    SetDirectory(NearestEnterableParent(directory_));
    return;
  }
  Refresh();
}

std::string TFileListBox::FileName() const {
  const int index = ItemIndex();
  return index < 0 ? std::string() : JoinPath(directory_, Items(index));
}

std::vector<std::string> TFileListBox::FileNames() const {
  std::vector<std::string> names;
  QListWidget* view = ListWidget();
  for (int row = 0; row < view->count(); ++row) {
    if (view->item(row)->isSelected()) names.push_back(JoinPath(directory_, Items(row)));
  }
  return names;
}

std::vector<std::string> TFileListBox::SelectionShown() const {
  std::vector<std::string> shown = FileNames();
  shown.insert(shown.begin(), FileName());
  return shown;
}

void TFileListBox::UserSelected(bool clicked) {
  const QListWidget* view = ListWidget();
  const QModelIndex current = view->currentIndex();
  if (clicked && current.isValid() && view->selectionModel()->isSelected(current) && OnClick)
    OnClick(this);
  std::vector<std::string> shown = SelectionShown();
  if (shown == lastChange_) return;
  lastChange_ = std::move(shown);
  if (OnChange) OnChange(this);
}

void TFileListBox::UserDoubleClicked() {
  if (OnDblClick) OnDblClick(this);
}

}  // namespace zb6
