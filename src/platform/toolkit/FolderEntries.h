#pragma once
// Reading a folder for the file controls: what it holds of one kind, read straight from the
// directory, and the order the lists show names in. QDir builds a file information object per
// entry and sorts slowly, which a folder of 20,000 samples makes felt.

#include <QStringList>
#include <string>

namespace zb6 {

enum class TEntryKind { File, Folder };

// The names of the plain files, or of the subfolders, of `directory`, in no particular order.
// Hidden entries (a leading ".") are left out; a link counts as what it points to, and a link
// that points nowhere as neither. Throws EInOutError when the folder cannot be read.
QStringList FolderEntries(const std::string& directory, TEntryKind kind);

// Sorts names without regard to case, names equal but for case in a fixed order.
void SortWithoutCase(QStringList& names);

}  // namespace zb6
