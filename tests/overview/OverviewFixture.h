#pragma once
// The designed window (EditorFixture, with its recorders of plays, messages and list dialogs)
// and an overview of it, with samples the test makes: 1 kHz tones at given levels.

#include <QMimeData>
#include <memory>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "overview/OverviewWindow.h"

namespace zb6::test {

class OverviewFixture : public EditorFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The designed window and the overview beside it, both shown.
  void OpenOverview();
  // Until nothing is being measured; fails the test after a generous wait.
  void WaitForAnalysis();

  // A tone file in root_/tones: 1 kHz, peak at `peakDbfs`, 16-bit WAV.
  std::string Tone(const std::string& name, double peakDbfs, double seconds = 0.5, int rate = 44100,
                   int channels = 1);
  // Puts samples into pad `pad`, zone 1 first, through the document (one undo step); a bare
  // name without a folder is a sample that is missing, an empty one an empty zone. The zone
  // count becomes `zones`, or the number of samples given.
  void SetPad(int pad, const std::vector<std::string>& samples, int zones = 0);

  // What the overview shows in a zone cell, line by line.
  std::vector<std::string> CellLines(int pad, int zone) const;
  // The file name zone `zone` of pad `pad` holds in the kit.
  std::string ZoneFile(int pad, int zone) const;
  // What a drag of the cell carries.
  std::unique_ptr<QMimeData> CellDrag(int pad, int zone) const;
  static std::unique_ptr<QMimeData> FileDrag(const std::vector<std::string>& paths);
  // A drag entering the table, moving to the cell and let go there; true when the table took it.
  bool DropOn(int pad, int zone, const QMimeData& dragged,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              Qt::DropActions offered = Qt::MoveAction | Qt::CopyAction);
  // Makes the cell the table's current one (pad and zone 0: the name column).
  void SelectCell(int pad, int zone);

  std::unique_ptr<TOverviewWindow> overview_;
};

}  // namespace zb6::test
