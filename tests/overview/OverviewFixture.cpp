/*
 * Opens an overview on the designed window and gives tests the means to fill pads, read cells and
 * drag things onto the table. Samples go in through the form's document, and results are read back
 * from the kit or the overview's model, so the tests see both ends of an edit. Drags are played as
 * Qt events sent to the table's viewport, without a real mouse. OpenOverview has to run before any
 * helper that uses overview_ or form_.
 */
#include "OverviewFixture.h"

#include <sndfile.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "SampleFiles.h"
#include "overview/OverviewModel.h"
#include "overview/OverviewTable.h"

namespace zb6::test {

void OverviewFixture::SetUp() {
  EditorFixture::SetUp();
  // The overview keeps its size and place in the settings, so those of an earlier test must not
  // carry over.
  QSettings().clear();
  std::filesystem::create_directories(Path("tones"));
}

void OverviewFixture::TearDown() {
  // The overview is a child of the designed window's widget. It goes first, because a Qt parent
  // deletes its children and the unique_ptr would then delete it again.
  overview_.reset();
  EditorFixture::TearDown();
}

void OverviewFixture::OpenOverview() {
  OpenWindow();
  overview_ = std::make_unique<TOverviewWindow>(form_->Editing(), form_->Widget());
  overview_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(overview_.get()));
}

void OverviewFixture::WaitForAnalysis() {
  ASSERT_TRUE(QTest::qWaitFor([this] { return overview_->MeasuringCount() == 0; }, 30000))
      << overview_->MeasuringCount() << " files still being measured";
}

std::string OverviewFixture::Tone(const std::string& name, double peakDbfs, double seconds,
                                  int rate, int channels) {
  const std::string path = Path("tones/" + name);
  const std::string error = WriteToneAt(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, channels,
                                        {.PeakDbfs = peakDbfs, .Seconds = seconds});
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
  EXPECT_EQ(error, "") << path;
  return path;
}

void OverviewFixture::SetPad(int pad, const std::vector<std::string>& samples, int zones) {
  form_->Document().EditPad(pad, "test set-up", [&](TPadState& state) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // Zones counts from 0, so samples[0] goes into zone 1. Zones past the given samples keep
      // what they held.
      TSound& slot = state.Zones[i];
      const std::filesystem::path path(samples[i]);
      slot.FileName = path.filename().string();
      slot.Path = path.has_parent_path() ? samples[i] : std::string();
    }
    state.Pad.Zones = zones > 0 ? zones : static_cast<int>(samples.size());
  });
}

std::vector<std::string> OverviewFixture::CellLines(int pad, int zone) const {
  return ZoneCellLines(overview_->Model().ZoneCell(pad, zone));
}

std::string OverviewFixture::ZoneFile(int pad, int zone) const {
  return Kit.Sounds[Kit.SoundSlot(pad, zone)].FileName;
}

std::unique_ptr<QMimeData> OverviewFixture::CellDrag(int pad, int zone) const {
  TOverviewModel& model = overview_->Model();
  // mimeData returns a new object that the caller owns. Taking it from the model gives the drag
  // the same payload as a real one.
  return std::unique_ptr<QMimeData>(model.mimeData({model.CellIndex(pad, zone)}));
}

std::unique_ptr<QMimeData> OverviewFixture::FileDrag(const std::vector<std::string>& paths) {
  auto dragged = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const std::string& path : paths)
    urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
  dragged->setUrls(urls);
  return dragged;
}

bool OverviewFixture::DropOn(int pad, int zone, const QMimeData& dragged,
                             Qt::KeyboardModifiers modifiers, Qt::DropActions offered) {
  TOverviewTable& table = overview_->Table();
  const QModelIndex cell = overview_->Model().CellIndex(pad, zone);
  table.scrollTo(cell);
  const QPoint where = table.visualRect(cell).center();
  QWidget* viewport = table.viewport();
  QDragEnterEvent enter(where, offered, &dragged, Qt::LeftButton, modifiers);
  QApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(where, offered, &dragged, Qt::LeftButton, modifiers);
  QApplication::sendEvent(viewport, &move);
  // Sent even when the move was refused, so the table's drop handling has to refuse by itself.
  QDropEvent drop(where, offered, &dragged, Qt::LeftButton, modifiers);
  QApplication::sendEvent(viewport, &drop);
  return drop.isAccepted();
}

void OverviewFixture::SelectCell(int pad, int zone) {
  TOverviewModel& model = overview_->Model();
  // Zone 0 picks the name column, in row pad - 1 because rows count from 0.
  overview_->Table().setCurrentIndex(zone == 0 ? model.index(pad - 1, ocName)
                                               : model.CellIndex(pad, zone));
}

}  // namespace zb6::test
