#include "editor_window/zb6Edit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "editor_window/DropFilter.h"
#include "hemisphere_button/Hemibtn.h"
#include "kit/KitCheck.h"
#include "kit/KitFileFields.h"
#include "kit/KitFileSave.h"
#include "kit/KitSaveError.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"
#include "platform/toolkit/Edit.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/FilterComboBox.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/ListDialog.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/SpinEdit.h"
#include "platform/toolkit/TabControl.h"
#include "segment_display/LcdDisplay.h"
#include "wave_player/WavePlay.h"

namespace zb6 {

TKit Kit;
std::string SampleDirectory;
std::string SelectedSample;
std::string PreviewFile;

namespace {

// Space and Return on the file list play the selected file again.
class TReplayKeys : public QObject {
 public:
  explicit TReplayKeys(std::function<void()> replay) : replay_(std::move(replay)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    replay_();
    return true;
  }

 private:
  std::function<void()> replay_;
};

// The part of a path after its last directory separator.
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TZb6EditorForm::TZb6EditorForm(TComponent* AOwner)
    : TForm(AOwner),
      FDocument(std::make_unique<TKitDocument>(Kit)),
      FSampleCache(std::make_unique<TSampleAnalysisCache>()) {
  CreateDesign();
  BindHandlers();
  FDocument->AddListener([this](const TKitChange& change) { ShowKitChange(change); });
  FKitFileLabel = new QLabel(StatusBar());
  // A message too long for the line is cut where the file name starts: keep a gap before the
  // name, and the whole message as the line's tooltip.
  FKitFileLabel->setContentsMargins(12, 0, 0, 0);
  StatusBar()->addPermanentWidget(FKitFileLabel);
  QObject::connect(StatusBar(), &QStatusBar::messageChanged, StatusBar(),
                   [bar = StatusBar()](const QString& message) { bar->setToolTip(message); });
  FPadNameTextColor = PadNameEdit->LineEdit()->palette().color(QPalette::Text);
  InstallDropTargets();
  auto* replay = new TReplayKeys([this] {
    if (!FileList1->FileName().empty())
      RunEventHandler(FileList1, [this] { previewButtonClick(FileList1); });
  });
  replay->setParent(FileList1->ListWidget());
  FileList1->ListWidget()->installEventFilter(replay);
}

TZb6EditorForm::~TZb6EditorForm() = default;

THemisphereButton* TZb6EditorForm::PadButton(int pad) const {
  return FPadButtons.at(static_cast<std::size_t>(pad - 1));
}

void TZb6EditorForm::FormCreate(TObject*) {
  ShowDefaultKit();
  // The default kit is where the document starts: nothing to undo, nothing unsaved.
  FDocument->SetTexts({EditDirectory->Text(), CopyrightEdit->Text()});
  FDocument->MarkSaved("");
  // Previews and pad sounds play while the window goes on: a sound never holds the user's input
  // back until it has ended. A new play cuts the one before, as before.
  PlayerWave1->SetAsync(true);
  // The browser could not show the folder the program was started in: say why once the window
  // is up.
  if (!DirList1->StartNote().empty()) {
    QTimer::singleShot(0, Widget(), [note = DirList1->StartNote()] { ShowMessage(note); });
  }
}

void TZb6EditorForm::ShowDefaultKit() {
  FileList1->SetMask(Filter1->Mask());
  Filter1Change(this);
  Kit.DefaultFillNamesAndKeys();
  for (int pad = 1; pad <= PadCount; ++pad) PadButton(pad)->SetCaption(Kit.Pads[pad].Name);
  Kit.DefaultFillGroupsAndZones();
  PadNameEdit->SetText(Kit.Pads[1].Name);
  RootKeyEdit->SetValue(Kit.Pads[1].RootKey);
}

void TZb6EditorForm::PadClick(int pad) {
  SelectPad(pad, true);
}

void TZb6EditorForm::SelectPad(int pad, bool play) {
  FDocument->EndMerging();
  Kit.CurrentPad = pad;
  PadDisplay->SetValue(pad);
  VelocityTab->SetTabIndex(0);
  Kit.CurrentSound = VelocityTab->TabIndex() + Kit.Pads[pad].FirstSound;
  VelocityEdit->SetValue(Kit.Pads[pad].Zones);
  // The zone's own sample, wherever the browser is now; an empty zone plays nothing but still
  // cuts the sound that plays, as any new play does.
  if (play) PlayZone(pad, 1);
  PadNameEdit->SetText(Kit.Pads[pad].Name);
  FlagPadName();
  ShowZoneSample(Kit.Sounds[Kit.CurrentSound]);
  RootKeyEdit->SetValue(Kit.Pads[pad].RootKey);
  GroupIndexEdit->SetValue(Kit.Pads[pad].Group);
  // A copy: a listener may remove itself.
  const auto listeners = FSelectionListeners;
  for (const auto& [id, listener] : listeners) listener(pad);
}

int TZb6EditorForm::AddSelectionListener(std::function<void(int pad)> listener) {
  FSelectionListeners.emplace_back(FNextSelectionListener, std::move(listener));
  return FNextSelectionListener++;
}

void TZb6EditorForm::RemoveSelectionListener(int id) {
  std::erase_if(FSelectionListeners, [id](const auto& entry) { return entry.first == id; });
}

bool TZb6EditorForm::PlayZone(int pad, int zone) {
  const TSound& sound = Kit.Sounds[Kit.SoundSlot(pad, zone)];
  if (sound.Path.empty() && !sound.FileName.empty()) {
    StopSound();
    ShowStatus("Pad " + std::to_string(pad) + ", zone " + std::to_string(zone) + ": the sample " +
               sound.FileName + " is missing; File > Locate samples\u2026 can look for it.");
    return false;
  }
  return PlaySample(sound.Path, sound.FileName);
}

void TZb6EditorForm::PadNameEditChange(TObject*) {
  if (FShowingChange) return;
  const int pad = Kit.CurrentPad;
  const std::string name = PadNameEdit->Text();
  FDocument->EditPad(
      pad, "rename pad " + std::to_string(pad), [&](TPadState& state) { state.Pad.Name = name; },
      TMergeKind::PadName);
  // The button follows every keystroke, also one that changes nothing in the kit.
  PadButton(pad)->SetCaption(Kit.Pads[pad].Name);
  FlagPadName();
}

void TZb6EditorForm::VelocityEditChange(TObject*) {
  if (FShowingChange) return;
  const int pad = Kit.CurrentPad;
  // Unclamped while the user types: the writer skips a pad whose count lies outside 1..4.
  const int zones = VelocityEdit->Value();
  FDocument->EditPad(
      pad, "zone count of pad " + std::to_string(pad),
      [&](TPadState& state) { state.Pad.Zones = zones; }, TMergeKind::ZoneCount);
}

void TZb6EditorForm::VelocityTabChange(TObject*) {
  Kit.CurrentSound = VelocityTab->TabIndex() + Kit.Pads[Kit.CurrentPad].FirstSound;
  ShowZoneSample(Kit.Sounds[Kit.CurrentSound]);
}

// The key and the group are stored clamped to the controls' ranges: a number typed beyond them
// must not reach the kit file, and the control clamps its text to the same value when left.
void TZb6EditorForm::RootKeyEditChange(TObject*) {
  StoreSpinValue(RootKeyEdit, &TPad::RootKey, "root key", TMergeKind::RootKey);
}

void TZb6EditorForm::GroupIndexEditChange(TObject*) {
  StoreSpinValue(GroupIndexEdit, &TPad::Group, "group", TMergeKind::Group);
}

void TZb6EditorForm::StoreSpinValue(TSpinEdit* edit, std::int32_t TPad::*field, const char* what,
                                    TMergeKind merge) {
  if (FShowingChange) return;
  const int pad = Kit.CurrentPad;
  const int value = std::clamp(edit->Value(), edit->MinValue(), edit->MaxValue());
  FDocument->EditPad(
      pad, std::string(what) + " of pad " + std::to_string(pad),
      [&](TPadState& state) { state.Pad.*field = value; }, merge);
}

void TZb6EditorForm::DriveCombo1Change(TObject*) {
  SampleDirectory = DirList1->Directory();
}

void TZb6EditorForm::Filter1Change(TObject*) {
  SampleDirectory = DirList1->Directory();
}

void TZb6EditorForm::FileList1Change(TObject*) {
  SampleDirectory = DirList1->Directory();
  SelectedSample = FileNameOf(FileList1->FileName());
}

void TZb6EditorForm::previewButtonClick(TObject*) {
  PreviewFile = FileList1->FileName();
  PlaySample(PreviewFile, FileNameOf(PreviewFile));
}

bool TZb6EditorForm::PlaySample(const std::string& path, const std::string& what) {
  PlayerWave1->SetWaveName(path);
  if (PlayerWave1->Play()) return true;
  if (path.empty()) return false;
  // Only after a failure: the probe tells why, without decoding anything.
  const TSampleFacts facts = FSampleCache->Facts(path);
  ShowStatus("Cannot play " + what + (facts.Ok() ? "." : ": the file is " + facts.Problem + "."));
  return false;
}

void TZb6EditorForm::ShowZoneSample(const TSound& sound) {
  // The designed label holds about 40 characters; a longer name keeps its start and its end.
  const QFontMetrics metrics(SoundFileLabel->Widget()->font());
  const QString name = QString::fromStdString(sound.FileName);
  SoundFileLabel->SetCaption(
      metrics.elidedText(name, Qt::ElideMiddle, SoundFileLabel->Width()).toStdString());
  SoundFileLabel->Widget()->setToolTip(QString::fromStdString(sound.FileName.empty() ? std::string()
                                                              : sound.Path.empty()
                                                                  ? sound.FileName + " (missing)"
                                                                  : sound.Path));
}

void TZb6EditorForm::ShowPadHint(int pad) {
  const TPad& record = Kit.Pads[pad];
  std::string hint = record.Name + "\nkey " + std::to_string(record.RootKey) + ", group " +
                     std::to_string(record.Group);
  for (int zone = 1; zone <= std::clamp(record.Zones, 1, ZonesPerPad); ++zone) {
    const TSound& sound = Kit.Sounds[Kit.SoundSlot(pad, zone)];
    hint += "\nzone " + std::to_string(zone) + ": ";
    if (sound.FileName.empty())
      hint += "(empty)";
    else
      hint += sound.FileName + (sound.Path.empty() ? " (missing)" : "");
  }
  PadButton(pad)->SetHint(hint);
  PadButton(pad)->SetShowHint(true);
}

void TZb6EditorForm::StopSound() {
  PlayerWave1->Stop();
}

void TZb6EditorForm::ShowStatus(const std::string& text) {
  StatusBar()->showMessage(QString::fromStdString(text));
}

void TZb6EditorForm::ShowKitFileName() {
  const std::string& file = FDocument->FileName();
  const std::string name = file.empty() ? "new kit" : FileNameOf(file);
  FKitFileLabel->setText(QString::fromStdString(name + (FDocument->Modified() ? " *" : "")));
  FKitFileLabel->setToolTip(QString::fromStdString(file));
}

void TZb6EditorForm::AddToKitButtonClick(TObject*) {
  const int page = VelocityTab->TabIndex();
  if (VelocityEdit->Value() < page + 1) {
    ShowMessage(kIncreaseZonesMessage);
    return;
  }
  const int pad = Kit.CurrentPad;
  const int zone = page + 1;
  // Nothing selected (right after a folder change): the zone keeps what it holds.
  const std::string path = FileList1->FileName();
  if (path.empty()) {
    ShowMessage(kNoSampleSelectedMessage);
    return;
  }
  // A file that would not play, or whose name the kit file cannot hold, never enters the kit.
  const std::string refusal = SampleRefusal(pad, zone, path);
  if (!refusal.empty()) {
    ShowMessage("Cannot transfer the sample: " + refusal + ".");
    return;
  }
  Kit.CurrentSound = page + Kit.Pads[pad].FirstSound;
  FDocument->EditPad(pad,
                     "transfer to pad " + std::to_string(pad) + ", zone " + std::to_string(zone),
                     [&](TPadState& state) {
                       TSound& slot = state.Zone(zone);
                       slot.Pad = pad;
                       slot.Zone = zone;
                       slot.FileName = SelectedSample;
                       slot.Path = path;
                     });
  ShowZoneSample(Kit.Sounds[Kit.CurrentSound]);
}

void TZb6EditorForm::SaveButtonClick(TObject*) {
  // A cancelled dialog writes nothing; a failed save shows why and the window carries on with
  // the kit as it was, so the user may pick another name. The check comes first: a kit it
  // refuses asks for no name.
  if (!CheckBeforeSave()) return;
  if (!SaveDialog1->Execute()) return;
  try {
    SaveAll();
  } catch (const EKitSaveError& error) {
    ShowErrorMessage(error.what());
  }
}

void TZb6EditorForm::SaveAll() {
  const std::string path =
      SaveKitFile(Kit, SaveDialog1->FileName(), EditDirectory->Text(), CopyrightEdit->Text());
  FDocument->MarkSaved(path);
  ShowStatus("Saved " + path + ".");
}

bool TZb6EditorForm::SaveKit() {
  if (FDocument->FileName().empty()) return SaveKitAs();
  if (!CheckBeforeSave()) return false;
  SaveDialog1->SetFileName(FDocument->FileName());
  try {
    SaveAll();
    return true;
  } catch (const EKitSaveError& error) {
    ShowErrorMessage(error.what());
    return false;
  }
}

bool TZb6EditorForm::SaveKitAs() {
  if (!CheckBeforeSave()) return false;
  if (!FDocument->FileName().empty()) SaveDialog1->SetFileName(FDocument->FileName());
  if (!SaveDialog1->Execute()) return false;
  try {
    SaveAll();
    return true;
  } catch (const EKitSaveError& error) {
    ShowErrorMessage(error.what());
    return false;
  }
}

void TZb6EditorForm::LoadButtonClick(TObject*) {
  OpenDialog1->Execute();
}

void TZb6EditorForm::initialisierButtonClick(TObject*) {
  if (KitChanged() && !ConfirmYesNo(kResetQuestion)) return;
  initialisieren();
}

void TZb6EditorForm::initialisieren() {
  FileList1->SetMask(Filter1->Mask());
  Filter1Change(this);
  TKit reset = Kit;
  reset.DefaultFill();
  reset.EmptyFileNames();
  Kit.CurrentPad = 1;
  // A new, empty kit: undoing it brings back the kit before, with its file and saved state.
  FDocument->ReplaceDocument("reset kit", reset, FDocument->Texts(), "");
  PadDisplay->SetValue(1);
}

void TZb6EditorForm::ShowKitChange(const TKitChange& change) {
  FShowingChange = true;
  try {
    if (change.WholeKit()) {
      for (int pad = 1; pad <= PadCount; ++pad) {
        PadButton(pad)->SetCaption(Kit.Pads[pad].Name);
        ShowPadHint(pad);
      }
      EditDirectory->SetText(FDocument->Texts().SampleDirectory);
      CopyrightEdit->SetText(FDocument->Texts().Copyright);
    } else {
      PadButton(change.Pad)->SetCaption(Kit.Pads[change.Pad].Name);
      ShowPadHint(change.Pad);
    }
    if (change.WholeKit() || change.Pad == Kit.CurrentPad) ShowSelectedPad();
    ShowKitFileName();
  } catch (...) {
    FShowingChange = false;
    throw;
  }
  FShowingChange = false;
}

void TZb6EditorForm::ShowSelectedPad() {
  const TPad& pad = Kit.Pads[Kit.CurrentPad];
  // A control that already means the stored value keeps its text: the user may be typing there
  // (a zone count of 7 stays 7 until the pad is selected again).
  const auto show = [](TSpinEdit* edit, int value) {
    if (std::clamp(edit->Value(), edit->MinValue(), edit->MaxValue()) != value &&
        edit->Value() != value)
      edit->SetValue(value);
  };
  PadNameEdit->SetText(pad.Name);
  FlagPadName();
  show(VelocityEdit, pad.Zones);
  show(RootKeyEdit, pad.RootKey);
  show(GroupIndexEdit, pad.Group);
  Kit.CurrentSound = VelocityTab->TabIndex() + pad.FirstSound;
  ShowZoneSample(Kit.Sounds[Kit.CurrentSound]);
}

void TZb6EditorForm::TextsEditChange() {
  if (FShowingChange) return;
  FDocument->SetTexts({EditDirectory->Text(), CopyrightEdit->Text()});
  ShowKitFileName();
}

std::string TZb6EditorForm::SampleRefusal(int pad, int zone, const std::string& path) const {
  const std::string name = FileNameOf(path);
  std::string problem = SampleFileNameProblem(pad, zone, name);
  if (!problem.empty()) return problem;
  const TSampleFacts facts = FSampleCache->Facts(path);
  if (!facts.Ok()) return name + " is " + facts.Problem;
  return {};
}

TSampleFactsLookup TZb6EditorForm::FactsLookup() const {
  return [cache = FSampleCache.get()](const std::string& path) { return cache->Facts(path); };
}

std::vector<std::string> TZb6EditorForm::CheckKitLines() const {
  return KitCheckLines(CheckKit(Kit, EditDirectory->Text(), CopyrightEdit->Text(), FactsLookup()));
}

bool TZb6EditorForm::CheckBeforeSave() {
  const std::vector<TKitFinding> findings =
      CheckKit(Kit, EditDirectory->Text(), CopyrightEdit->Text(), FactsLookup());
  if (findings.empty()) return true;
  const std::vector<std::string> lines = KitCheckLines(findings);
  if (RefusesSave(findings)) {
    // The first refusing finding is the save's own message for this kit.
    for (std::size_t i = 0; i < findings.size(); ++i) {
      if (findings[i].Refuses) {
        ShowErrorMessage(lines[i]);
        break;
      }
    }
    return false;
  }
  return ShowListDialog(
      {"Save kit", "The kit check found this. Save the kit anyway?", lines, kSaveAnyway, kCancel});
}

void TZb6EditorForm::FlagPadName() {
  const std::string problem = PadNameProblem(Kit.CurrentPad, PadNameEdit->Text());
  QLineEdit* edit = PadNameEdit->LineEdit();
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Text, problem.empty() ? FPadNameTextColor : QColor(Qt::red));
  edit->setPalette(palette);
  edit->setToolTip(QString::fromStdString(
      problem.empty() ? std::string() : "The kit file cannot hold this name: " + problem + "."));
}

bool TZb6EditorForm::KitChanged() const {
  return FDocument->KitModified();
}

bool TZb6EditorForm::WorkChanged() const {
  return FDocument->Modified();
}

bool TZb6EditorForm::CloseQuery() {
  return !WorkChanged() || ConfirmYesNo(kCloseQuestion);
}

}  // namespace zb6
