/*
 * Splits a filter text into description and mask pairs, shows the descriptions, and hands the
 * chosen entry's mask to the linked file list when the user picks one.
 */
#include "platform/toolkit/FilterComboBox.h"

#include <QComboBox>
#include <QString>
#include <QStringList>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/FileListBox.h"

namespace zb6 {

TFilterComboBox::TFilterComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  SetFilter("All files (*.*)|*.*");
  // Choosing the shown entry again fires as well; the file list ignores an unchanged mask.
  QObject::connect(ComboBox(), &QComboBox::activated, ComboBox(), [this](int) {
    RunEventHandler(this, [this] {
      // The mask goes first, so an OnChange handler finds it already set in the linked list.
      if (TFileListBox* fileList = FileList()) fileList->SetMask(Mask());
      if (OnChange) OnChange(this);
    });
  });
}

void TFilterComboBox::SetFilter(const std::string& filter) {
  filter_ = filter;
  entries_.clear();
  const QStringList parts = QString::fromStdString(filter).split(u'|');
  // A last part without a partner is dropped: "A|*.a|B" gives one entry, and an empty filter,
  // which splits into one empty part, gives none.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    entries_.emplace_back(parts[i].toStdString(), parts[i + 1].toStdString());
  }
  ComboBox()->clear();
  for (const auto& entry : entries_) ComboBox()->addItem(QString::fromStdString(entry.first));
  SelectSilently(entries_.empty() ? -1 : 0);
}

void TFilterComboBox::SetFileList(TFileListBox* fileList) {
  fileList_.Set(fileList);
}

std::string TFilterComboBox::Mask() const {
  const int index = ItemIndex();
  if (index < 0 || index >= static_cast<int>(entries_.size())) return "*.*";
  return entries_[static_cast<std::size_t>(index)].second;
}

}  // namespace zb6
