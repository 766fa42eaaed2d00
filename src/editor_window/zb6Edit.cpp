#include "editor_window/zb6Edit.h"

#include <QLabel>
#include <QStatusBar>
#include <algorithm>
#include <filesystem>

#include "hemisphere_button/Hemibtn.h"
#include "kit/KitFileSave.h"
#include "kit/KitSaveError.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"
#include "platform/toolkit/Edit.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/FilterComboBox.h"
#include "platform/toolkit/Label.h"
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

// The part of a path after its last directory separator.
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TZb6EditorForm::TZb6EditorForm(TComponent* AOwner)
    : TForm(AOwner), FDocument(std::make_unique<TKitDocument>(Kit)) {
  CreateDesign();
  BindHandlers();
  FDocument->AddListener([this](const TKitChange& change) { ShowKitChange(change); });
  FKitFileLabel = new QLabel(StatusBar());
  StatusBar()->addPermanentWidget(FKitFileLabel);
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
  FDocument->EndMerging();
  Kit.CurrentPad = pad;
  PadDisplay->SetValue(pad);
  VelocityTab->SetTabIndex(0);
  Kit.CurrentSound = VelocityTab->TabIndex() + Kit.Pads[pad].FirstSound;
  VelocityEdit->SetValue(Kit.Pads[pad].Zones);
  // The zone's own sample, wherever the browser is now; an empty zone plays nothing but still
  // cuts the sound that plays, as any new play does.
  const TSound& zone1 = Kit.Sounds[Kit.CurrentSound];
  PlaySample(zone1.Path, zone1.Path.empty() && !zone1.FileName.empty()
                             ? "pad " + std::to_string(pad) + ": " + zone1.FileName + " is missing"
                             : zone1.FileName);
  PadNameEdit->SetText(Kit.Pads[pad].Name);
  SoundFileLabel->SetCaption(Kit.Sounds[Kit.CurrentSound].FileName);
  RootKeyEdit->SetValue(Kit.Pads[pad].RootKey);
  GroupIndexEdit->SetValue(Kit.Pads[pad].Group);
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
  SoundFileLabel->SetCaption(Kit.Sounds[Kit.CurrentSound].FileName);
}

// The key and the group are stored clamped to the controls' ranges: a number typed beyond them
// must not reach the kit file, and the control clamps its text to the same value when left.
void TZb6EditorForm::RootKeyEditChange(TObject*) {
  if (FShowingChange) return;
  const int pad = Kit.CurrentPad;
  const int key =
      std::clamp(RootKeyEdit->Value(), RootKeyEdit->MinValue(), RootKeyEdit->MaxValue());
  FDocument->EditPad(
      pad, "root key of pad " + std::to_string(pad),
      [&](TPadState& state) { state.Pad.RootKey = key; }, TMergeKind::RootKey);
}

void TZb6EditorForm::GroupIndexEditChange(TObject*) {
  if (FShowingChange) return;
  const int pad = Kit.CurrentPad;
  const int group =
      std::clamp(GroupIndexEdit->Value(), GroupIndexEdit->MinValue(), GroupIndexEdit->MaxValue());
  FDocument->EditPad(
      pad, "group of pad " + std::to_string(pad),
      [&](TPadState& state) { state.Pad.Group = group; }, TMergeKind::Group);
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

void TZb6EditorForm::PlaySample(const std::string& path, const std::string& what) {
  PlayerWave1->SetWaveName(path);
  if (PlayerWave1->Play() || path.empty()) return;
  ShowStatus("Cannot play " + what + ".");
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
  Kit.CurrentSound = page + Kit.Pads[pad].FirstSound;
  FDocument->EditPad(pad,
                     "transfer to pad " + std::to_string(pad) + ", zone " + std::to_string(zone),
                     [&](TPadState& state) {
                       TSound& slot = state.Zone(zone);
                       slot.Pad = pad;
                       slot.Zone = zone;
                       slot.FileName = SelectedSample;
                       slot.Path = FileList1->FileName();
                     });
  SoundFileLabel->SetCaption(Kit.Sounds[Kit.CurrentSound].FileName);
}

void TZb6EditorForm::SaveButtonClick(TObject*) {
  // A cancelled dialog writes nothing; a failed save shows why and the window carries on with
  // the kit as it was, so the user may pick another name.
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
      for (int pad = 1; pad <= PadCount; ++pad) PadButton(pad)->SetCaption(Kit.Pads[pad].Name);
      EditDirectory->SetText(FDocument->Texts().SampleDirectory);
      CopyrightEdit->SetText(FDocument->Texts().Copyright);
    } else {
      PadButton(change.Pad)->SetCaption(Kit.Pads[change.Pad].Name);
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
  show(VelocityEdit, pad.Zones);
  show(RootKeyEdit, pad.RootKey);
  show(GroupIndexEdit, pad.Group);
  Kit.CurrentSound = VelocityTab->TabIndex() + pad.FirstSound;
  SoundFileLabel->SetCaption(Kit.Sounds[Kit.CurrentSound].FileName);
}

void TZb6EditorForm::TextsEditChange() {
  if (FShowingChange) return;
  FDocument->SetTexts({EditDirectory->Text(), CopyrightEdit->Text()});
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
