#pragma once
// Import kit…'s choice before anything replaces the kit: the source's instruments (an SFZ
// instrument's keys) in a table, each with a check box for becoming a pad and its key, its
// layers below it with check boxes for becoming its zones, and the name its pad shows (short
// enough for the dome, editable); a drag of a row, or Up and Down, for the order; Split off and
// Merge up for a grouping that was a guess; a button that gives General MIDI drum keys, Play for
// the chosen row's loudest layer.
// It only shows and edits a TImportChoice, which decides every rule.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "kit/formats/ImportChoice.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zb6 {

class TImportChoiceDialog : public QDialog {
 public:
  // `play` sounds a sample file (the editor's play call); `choice` must outlive the dialog.
  TImportChoiceDialog(TImportChoice& choice, const std::string& source,
                      std::function<void(const std::string& path)> play, QWidget* parent = nullptr);

  QTreeWidget& Table() { return *table_; }
  QPushButton* Button(const char* name) const;
  // What the dialog says under the table: a refusal, the keys that collide.
  std::string Note() const;
  // Lists, below the table, the source's files that no instrument takes ("readme.txt: not an
  // audio file"), so that the user sees them before OK; nothing is shown for none.
  void ShowNotTaken(const std::vector<std::string>& files);
  QListWidget& NotTaken() { return *notTaken_; }

 private:
  void Fill();
  // Every column as wide as its texts, the dialog as wide as them within the screen.
  void FitToContent();
  void Changed(QTreeWidgetItem* item, int column);
  void MoveChosen(int by);
  int CurrentRow() const;
  void ShowNote(const std::string& refusal);

  TImportChoice& choice_;
  std::function<void(const std::string&)> play_;
  QTreeWidget* table_ = nullptr;
  QLabel* note_ = nullptr;
  QLabel* notTakenTitle_ = nullptr;
  QListWidget* notTaken_ = nullptr;
  bool filling_ = false;
};

// Shows the dialog and returns whether the user pressed OK; tests replace it to press the
// dialog's buttons themselves. An empty presenter brings back the standard one.
using TImportChoicePresenter = std::function<bool(TImportChoiceDialog& dialog)>;
TImportChoicePresenter SetImportChoicePresenter(TImportChoicePresenter presenter);
bool ShowImportChoice(TImportChoiceDialog& dialog);

}  // namespace zb6
