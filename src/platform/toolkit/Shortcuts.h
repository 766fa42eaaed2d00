#pragma once
// The editor's keys for saving and undoing, the same on every desktop: Qt's standard keys
// differ by desktop, and its "save as" has no key at all outside GNOME and KDE.

#include <QKeySequence>
#include <QList>

namespace zb6 {

inline QKeySequence SaveKey() {
  return QKeySequence(Qt::CTRL | Qt::Key_S);
}

inline QKeySequence SaveAsKey() {
  return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
}

inline QKeySequence UndoKey() {
  return QKeySequence(Qt::CTRL | Qt::Key_Z);
}

// The first is the one the menu shows.
inline QList<QKeySequence> RedoKeys() {
  return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};
}

}  // namespace zb6
