/*
 * Asks the user for a file or folder and hands back the path, or nothing on a cancel. Execute and
 * SelectFolder both pack their settings into a request and pass it to the presenter held in a
 * shared slot, which by default opens a Qt dialog. Execute then lets the virtual Accept veto the
 * path, which is where the save dialog asks about overwriting.
 */
#include "platform/toolkit/CommonDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <utility>

#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/PresenterSlot.h"

namespace zb6 {

namespace {

// "desc|*.a;*.b|..." -> {"desc (*.a *.b)", ...}, the form Qt's dialog reads.
QStringList QtNameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(u'|');
  QStringList filters;
  // Parts are taken in pairs, so a last description without a mask is dropped. "Text|*.txt; *.md"
  // becomes "Text (*.txt *.md)". An empty filter splits into one empty part, the loop never runs,
  // and the caller sets no filters.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList masks = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& mask : masks) mask = mask.trimmed();
    filters << parts[i] + QStringLiteral(" (") + masks.join(u' ') + u')';
  }
  return filters;
}

std::optional<std::string> ShowQtFileDialog(const TFileDialogRequest& request) {
  // A folder request uses only the title and the starting folder; the filter and options play no
  // part.
  if (request.Kind == TFileDialogKind::Folder) {
    const QString folder = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), QString::fromStdString(request.Title),
        QString::fromStdString(request.FileName), QFileDialog::DontUseNativeDialog);
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
  }
  const bool save = request.Kind == TFileDialogKind::Save;
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.Title));
  // Qt's own dialog behaves the same everywhere and can be driven by tests; the overwrite
  // question is asked by the caller about the file it will really write.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving must allow names that do not exist yet, so ofFileMustExist only has an effect when
  // opening.
  dialog.setFileMode(save || (request.Options & ofFileMustExist) == 0 ? QFileDialog::AnyFile
                                                                      : QFileDialog::ExistingFile);
  const QStringList filters = QtNameFilters(request.Filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.FileName.empty()) {
    // The offered name is split into folder and file; a relative name is resolved against the
    // current directory.
    const QFileInfo offered(QString::fromStdString(request.FileName));
    dialog.setDirectory(offered.absolutePath());
    dialog.selectFile(offered.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

TPresenterSlot<TFileDialogPresenter>& Presenter() {
  static TPresenterSlot<TFileDialogPresenter> slot(ShowQtFileDialog);
  return slot;
}

}  // namespace

TFileDialogPresenter SetFileDialogPresenter(TFileDialogPresenter presenter) {
  return Presenter().Replace(std::move(presenter));
}

std::optional<std::string> SelectFolder(const std::string& title, const std::string& start) {
  std::optional<std::string> chosen =
      Presenter().Current()(TFileDialogRequest{TFileDialogKind::Folder, title, start, "", 0});
  // An empty path from a presenter is turned into a cancel, so callers have only one case to test.
  if (chosen && chosen->empty()) chosen.reset();
  return chosen;
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TOpenDialog(AOwner, TFileDialogKind::Open) {}

TOpenDialog::TOpenDialog(TComponent* AOwner, TFileDialogKind kind)
    : TComponent(AOwner), kind_(kind) {}

bool TOpenDialog::Execute() {
  const std::optional<std::string> chosen =
      Presenter().Current()(TFileDialogRequest{kind_, title_, fileName_, filter_, options_});
  // The order matters: Accept runs only on a non-empty path, and fileName_ changes only after it
  // agrees, so a cancel or a refusal keeps the earlier name.
  if (!chosen || chosen->empty() || !Accept(*chosen)) return false;
  fileName_ = *chosen;
  return true;
}

bool TOpenDialog::Accept(const std::string& /*chosen*/) {
  return true;
}

TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner, TFileDialogKind::Save) {}

bool TSaveDialog::Accept(const std::string& chosen) {
  if ((Options() & ofOverwritePrompt) == 0) return true;
  // The mapped name serves only the existence test and the question. FileName still receives the
  // path as chosen, so the caller has to apply the same mapping when it writes.
  const std::string target = TargetFileName ? TargetFileName(chosen) : chosen;
  if (!QFileInfo::exists(QString::fromStdString(target))) return true;
  return ConfirmYesNo(target + " already exists. Do you want to replace it?");
}

}  // namespace zb6
