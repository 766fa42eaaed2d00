#include "editor_window/zb6Edit.h"

#include <QTimer>
#include <algorithm>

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

TZb6EditorForm::TZb6EditorForm(TComponent* AOwner) : TForm(AOwner) {
  CreateDesign();
  BindHandlers();
}

TZb6EditorForm::~TZb6EditorForm() = default;

THemisphereButton* TZb6EditorForm::PadButton(int pad) const {
  return FPadButtons.at(static_cast<std::size_t>(pad - 1));
}

void TZb6EditorForm::FormCreate(TObject*) {
  ShowDefaultKit();
  TakeKitSnapshot();
  TakeTextSnapshot();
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
  Kit.CurrentPad = pad;
  PadDisplay->SetValue(pad);
  VelocityTab->SetTabIndex(0);
  Kit.CurrentSound = VelocityTab->TabIndex() + Kit.Pads[pad].FirstSound;
  VelocityEdit->SetValue(Kit.Pads[pad].Zones);
  // The sample is looked up in the directory the browser shows now, not the one it came from.
  PlayerWave1->SetWaveName(SampleDirectory + "/" + Kit.Sounds[Kit.CurrentSound].FileName);
  PlayerWave1->Play();
  PadNameEdit->SetText(Kit.Pads[pad].Name);
  SoundFileLabel->SetCaption(Kit.Sounds[Kit.CurrentSound].FileName);
  RootKeyEdit->SetValue(Kit.Pads[pad].RootKey);
  GroupIndexEdit->SetValue(Kit.Pads[pad].Group);
}

void TZb6EditorForm::PadNameEditChange(TObject*) {
  Kit.Pads[Kit.CurrentPad].Name = PadNameEdit->Text();
  PadButton(Kit.CurrentPad)->SetCaption(Kit.Pads[Kit.CurrentPad].Name);
}

void TZb6EditorForm::VelocityEditChange(TObject*) {
  // Unclamped while the user types: the writer skips a pad whose count lies outside 1..4.
  Kit.Pads[Kit.CurrentPad].Zones = VelocityEdit->Value();
}

void TZb6EditorForm::VelocityTabChange(TObject*) {
  Kit.CurrentSound = VelocityTab->TabIndex() + Kit.Pads[Kit.CurrentPad].FirstSound;
  SoundFileLabel->SetCaption(Kit.Sounds[Kit.CurrentSound].FileName);
}

// The key and the group are stored clamped to the controls' ranges: a number typed beyond them
// must not reach the kit file, and the control clamps its text to the same value when left.
void TZb6EditorForm::RootKeyEditChange(TObject*) {
  Kit.Pads[Kit.CurrentPad].RootKey =
      std::clamp(RootKeyEdit->Value(), RootKeyEdit->MinValue(), RootKeyEdit->MaxValue());
}

void TZb6EditorForm::GroupIndexEditChange(TObject*) {
  Kit.Pads[Kit.CurrentPad].Group =
      std::clamp(GroupIndexEdit->Value(), GroupIndexEdit->MinValue(), GroupIndexEdit->MaxValue());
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
  PlayerWave1->SetWaveName(PreviewFile);
  PlayerWave1->Play();
}

void TZb6EditorForm::AddToKitButtonClick(TObject*) {
  const int page = VelocityTab->TabIndex();
  if (VelocityEdit->Value() < page + 1) {
    ShowMessage(kIncreaseZonesMessage);
    return;
  }
  Kit.CurrentSound = page + Kit.Pads[Kit.CurrentPad].FirstSound;
  TSound& slot = Kit.Sounds[Kit.CurrentSound];
  slot.Pad = Kit.CurrentPad;
  slot.Zone = page + 1;
  slot.FileName = SelectedSample;
  SoundFileLabel->SetCaption(slot.FileName);
}

void TZb6EditorForm::SaveButtonClick(TObject*) {
  if (!SaveDialog1->Execute()) return;  // a cancelled dialog writes nothing
  try {
    SaveAll();
  } catch (const EKitSaveError& error) {
    // The window carries on with the kit as it was; the user may pick another name.
    ShowErrorMessage(error.what());
  }
}

void TZb6EditorForm::SaveAll() {
  SaveKitFile(Kit, SaveDialog1->FileName(), EditDirectory->Text(), CopyrightEdit->Text());
  TakeKitSnapshot();
  TakeTextSnapshot();
}

void TZb6EditorForm::LoadButtonClick(TObject*) {
  OpenDialog1->Execute();
}

void TZb6EditorForm::initialisierButtonClick(TObject*) {
  if (KitChanged() && !ConfirmYesNo(kResetQuestion)) return;
  initialisieren();
}

void TZb6EditorForm::initialisieren() {
  ShowDefaultKit();
  Kit.EmptyFileNames();
  SoundFileLabel->SetCaption("");
  GroupIndexEdit->SetValue(0);
  VelocityEdit->SetValue(1);
  PadDisplay->SetValue(1);
  TakeKitSnapshot();
}

TZb6EditorForm::TKitContent TZb6EditorForm::CurrentKitContent() {
  TKitContent content{Kit.Pads, {}};
  for (int slot = 1; slot <= SoundCount; ++slot) {
    content.FileNames[static_cast<std::size_t>(slot - 1)] = Kit.Sounds[slot].FileName;
  }
  return content;
}

void TZb6EditorForm::TakeKitSnapshot() {
  FSavedKit = CurrentKitContent();
}

void TZb6EditorForm::TakeTextSnapshot() {
  FSavedDirectoryText = EditDirectory->Text();
  FSavedCopyrightText = CopyrightEdit->Text();
}

bool TZb6EditorForm::KitChanged() const {
  return !(CurrentKitContent() == FSavedKit);
}

bool TZb6EditorForm::WorkChanged() const {
  return KitChanged() || EditDirectory->Text() != FSavedDirectoryText ||
         CopyrightEdit->Text() != FSavedCopyrightText;
}

bool TZb6EditorForm::CloseQuery() {
  return !WorkChanged() || ConfirmYesNo(kCloseQuestion);
}

}  // namespace zb6
