#include "editor_window/zb6Edit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "editing/DialogStart.h"
#include "editor_window/DropFilter.h"
#include "editor_window/StatusMessage.h"
#include "hemisphere_button/Hemibtn.h"
#include "kit/KitFileFields.h"
#include "kit/KitFileName.h"
#include "kit/Names.h"
#include "platform/settings/SettingsStore.h"
#include "platform/sound/SoundSource.h"
#include "player/PlaySound.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/ChoiceDialog.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"
#include "platform/toolkit/Edit.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/FilterComboBox.h"
#include "platform/toolkit/InOutError.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/ListDialog.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/SaveQuestion.h"
#include "platform/toolkit/SpinEdit.h"
#include "platform/toolkit/TabControl.h"
#include "segment_display/LcdDisplay.h"
#include "wave_player/WavePlay.h"

namespace zb6 {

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

// A list with the focus keeps the letters typed for its type-to-find, as a text field keeps them:
// the window's single-key shortcuts (the computer-keyboard pads, the velocity digits) give way.
class TTypeToFind : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool modified =
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    if (!modified && !key->text().isEmpty() && key->text().at(0).isPrint() && key->text() != " ")
      event->accept();
    return false;
  }
};

// The file type box's third entry: every file libsndfile reads, which the editor previews and
// transfers (the kit check says which the instrument cannot play).
constexpr int kAllSoundFilesEntry = 2;
const char* const kBrowserFolderSetting = "browser/folder";

std::string AllSoundFilesMask() {
  std::string mask;
  for (const std::string& ending : ReadableSoundEndings())
    mask += (mask.empty() ? "*." : ";*.") + ending;
  return mask;
}

}  // namespace

TZb6EditorForm::TZb6EditorForm(TComponent* AOwner)
    : TForm(AOwner), FEditing(std::make_unique<TEditing>(Kit)) {
  CreateDesign();
  BindHandlers();
  FEditing->Document().AddListener([this](const TKitChange& change) { ShowKitChange(change); });
  FEditing->Selection().AddListener([this](int pad, int) {
    // Moved by another window or a command (an opened kit shows pad 1): shown as a click shows
    // it, without playing.
    if (!FSelecting) ShowSelection(pad, false);
  });
  FEditing->StatusLine().AddListener([this](const std::string& text) { ShowStatus(text); });
  // Every sound of the kit and the browser plays through the designed player component.
  FEditing->Sound().SetOutput({[this](const std::string& path) {
                                 PlayerWave1->SetWaveName(path);
                                 return PlayerWave1->Play();
                               },
                               [this] { PlayerWave1->Stop(); }, [] { return PlaySoundFailure(); }});
  FEditing->Files().SetSampleMemoryFolder(SampleMemoryFolder());
  // The message and the kit file's name each have their own part of the line.
  FStatusMessage = new TStatusMessage(StatusBar());
  FStatusMessage->setObjectName("statusMessage");
  StatusBar()->addPermanentWidget(FStatusMessage, 1);
  FKitFileLabel = new QLabel(StatusBar());
  FKitFileLabel->setObjectName("kitFileName");
  FKitFileLabel->setContentsMargins(12, 0, 0, 0);
  StatusBar()->addPermanentWidget(FKitFileLabel);
  FPadNameTextColor = PadNameEdit->LineEdit()->palette().color(QPalette::Text);
  InstallDropTargets();
  for (QWidget* list : {DirList1->ListWidget(), FileList1->ListWidget()}) {
    auto* typeToFind = new TTypeToFind;
    typeToFind->setParent(list);
    list->installEventFilter(typeToFind);
  }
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
  ShowRememberedBrowserFolder();
  ShowDefaultKit();
  // Previews and pad sounds play while the window goes on: a sound never holds the user's input
  // back until it has ended. A new play cuts the one before, as before.
  PlayerWave1->SetAsync(true);
  // The browser could not show the folder the program was started in: say why once the window
  // is up.
  if (!DirList1->StartNote().empty()) {
    QTimer::singleShot(0, Widget(), [note = DirList1->StartNote()] { ShowMessage(note); });
  }
}

void TZb6EditorForm::ShowRememberedBrowserFolder() {
  const std::string folder = ReadSetting(kBrowserFolderSetting).toString().toStdString();
  // A folder gone or locked since then leaves the browser where it started, with its own note.
  if (folder.empty()) return;
  try {
    DirList1->SetDirectory(folder);
  } catch (const EInOutError&) {
  }
}

void TZb6EditorForm::ShowDefaultKit() {
  FileList1->SetMask(Filter1->Mask());
  Filter1Change(this);
  // The default kit is where the document starts: nothing to undo, nothing unsaved.
  FEditing->Rules().StartWithDefaultKit({EditDirectory->Text(), CopyrightEdit->Text()});
  for (int pad = 1; pad <= PadCount; ++pad) PadButton(pad)->SetCaption(Kit.Pads[pad].Name);
  PadNameEdit->SetText(Kit.Pads[1].Name);
  RootKeyEdit->SetValue(Kit.Pads[1].RootKey);
}

void TZb6EditorForm::PadClick(int pad) {
  SelectPad(pad, true);
}

void TZb6EditorForm::SelectPad(int pad, bool play) {
  {
    const QScopedValueRollback selecting(FSelecting, true);
    FEditing->Selection().SelectPad(pad);
  }
  ShowSelection(pad, play);
}

void TZb6EditorForm::ShowSelection(int pad, bool play) {
  PadDisplay->SetValue(pad);
  VelocityTab->SetTabIndex(FEditing->Selection().SelectedZone() - 1);
  VelocityEdit->SetValue(Kit.Pads[pad].Zones);
  // The zone's own sample, wherever the browser is now; an empty zone plays nothing but still
  // cuts the sound that plays, as any new play does.
  if (play) FEditing->Sound().PlayZone(pad, 1);
  PadNameEdit->SetText(Kit.Pads[pad].Name);
  FlagPadName();
  ShowZoneSample(Kit.Sounds[Kit.CurrentSound]);
  RootKeyEdit->SetValue(Kit.Pads[pad].RootKey);
  GroupIndexEdit->SetValue(Kit.Pads[pad].Group);
}

void TZb6EditorForm::FlashPad(int pad) {
  THemisphereButton* button = PadButton(pad);
  if (button->Down()) return;  // already showing a hit
  button->SetDown(true);
  QTimer::singleShot(120, Widget(), [button] { button->SetDown(false); });
}

void TZb6EditorForm::PadNameEditChange(TObject*) {
  if (FShowingChange) return;
  const int pad = Kit.CurrentPad;
  FEditing->Rules().SetPadName(pad, PadNameEdit->Text());
  // The button follows every keystroke, also one that changes nothing in the kit.
  PadButton(pad)->SetCaption(Kit.Pads[pad].Name);
  FlagPadName();
}

void TZb6EditorForm::VelocityEditChange(TObject*) {
  if (FShowingChange) return;
  FEditing->Rules().SetZoneCount(Kit.CurrentPad, VelocityEdit->Value());
}

void TZb6EditorForm::VelocityTabChange(TObject*) {
  {
    const QScopedValueRollback selecting(FSelecting, true);
    FEditing->Selection().SelectZone(VelocityTab->TabIndex() + 1);
  }
  ShowZoneSample(Kit.Sounds[Kit.CurrentSound]);
}

void TZb6EditorForm::RootKeyEditChange(TObject*) {
  if (FShowingChange) return;
  FEditing->Rules().SetRootKey(Kit.CurrentPad, RootKeyEdit->Value());
}

void TZb6EditorForm::GroupIndexEditChange(TObject*) {
  if (FShowingChange) return;
  FEditing->Rules().SetGroup(Kit.CurrentPad, GroupIndexEdit->Value());
}

void TZb6EditorForm::DriveCombo1Change(TObject*) {
  FEditing->Selection().BrowserShows(DirList1->Directory());
}

void TZb6EditorForm::Filter1Change(TObject*) {
  if (Filter1->ItemIndex() == kAllSoundFilesEntry) FileList1->SetMask(AllSoundFilesMask());
  FEditing->Selection().BrowserShows(DirList1->Directory());
}

void TZb6EditorForm::FileList1Change(TObject*) {
  FEditing->Selection().BrowserSelects(DirList1->Directory(), FileList1->FileName());
}

void TZb6EditorForm::previewButtonClick(TObject*) {
  FEditing->Sound().PlayPreview(FileList1->FileName());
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

void TZb6EditorForm::ShowStatus(const std::string& text) {
  // The status bar keeps it too (its current message), though the label is what shows it.
  StatusBar()->showMessage(QString::fromStdString(text));
  FStatusMessage->SetMessage(QString::fromStdString(text));
}

void TZb6EditorForm::ShowKitFileName() {
  const std::string& file = Document().FileName();
  const std::string name = file.empty() ? "new kit" : FileNameOf(file);
  FKitFileLabel->setText(QString::fromStdString(name + (Document().Modified() ? " *" : "")));
  FKitFileLabel->setToolTip(QString::fromStdString(file));
}

void TZb6EditorForm::AddToKitButtonClick(TObject*) {
  if (const std::vector<std::string> selected = FileList1->FileNames(); selected.size() > 1) {
    // Several files fill the zones from the page shown on, as a drop on the pad does, with the
    // drop's checks and its reason when refused.
    DropSamplesOnPad(Kit.CurrentPad, selected, VelocityTab->TabIndex() + 1);
    return;
  }
  TEditResult result;
  {
    const QScopedValueRollback selecting(FSelecting, true);
    result = FEditing->Rules().Transfer(Kit.CurrentPad, VelocityTab->TabIndex() + 1,
                                        FileList1->FileName());
  }
  if (!result.Done) {
    ShowMessage(result.Text);
    return;
  }
  ShowZoneSample(Kit.Sounds[Kit.CurrentSound]);
}

void TZb6EditorForm::SaveButtonClick(TObject*) {
  // A cancelled dialog writes nothing; a failed save shows why and the window carries on with
  // the kit as it was, so the user may pick another name. A kit the check refuses asks for no
  // name; what it only warns about is asked after the name, in the save's one question.
  if (!RefusedBeforeSave()) SaveUnderNewName();
}

bool TZb6EditorForm::SaveAll() {
  return SaveTo(SaveDialog1->FileName());
}

bool TZb6EditorForm::SaveUnderNewName() {
  // A name without a folder ("drumkit") opens where the user was, not in the program's folder.
  SaveDialog1->SetFileName(DialogStart(Document(), SaveDialog1->FileName()));
  if (!SaveDialog1->Execute()) return false;
  return SaveTo(SaveDialog1->FileName());
}

bool TZb6EditorForm::SaveTo(const std::string& fileName) {
  const TSaveAsk ask = FEditing->Files().SaveQuestion(fileName);
  if (ask.Ask) {
    const TChoiceAnswer answer =
        AskChoice({"Save kit", ask.Text, ask.Choices, ask.DefaultChoice, ""});
    if (answer.Choice == ask.SaveAs) {
      SaveDialog1->SetFileName(fileName);
      return SaveUnderNewName();
    }
    // The name just chosen is the kit file's, in the folder that takes the samples.
    if (answer.Choice == ask.WithSamples)
      return OnSaveWithSamples && OnSaveWithSamples(KitOutputPath(fileName));
    if (answer.Choice != 0) return false;
    FEditing->Files().AcceptWarnings(fileName, ask.Accepting);
  }
  const TEditResult result = FEditing->Files().Save(fileName);
  if (!result.Done) ShowErrorMessage(result.Text);
  return result.Done;
}

bool TZb6EditorForm::SaveKit() {
  if (Document().FileName().empty()) return SaveKitAs();
  if (RefusedBeforeSave()) return false;
  SaveDialog1->SetFileName(Document().FileName());
  return SaveAll();
}

bool TZb6EditorForm::SaveKitAs() {
  if (RefusedBeforeSave()) return false;
  if (!Document().FileName().empty()) SaveDialog1->SetFileName(Document().FileName());
  return SaveUnderNewName();
}

void TZb6EditorForm::LoadButtonClick(TObject*) {
  OpenDialog1->Execute();
}

void TZb6EditorForm::initialisierButtonClick(TObject*) {
  // The reset keeps the texts: only the kit's own changes would be lost.
  if (FEditing->Files().KitChanged() &&
      !SaveChangesFirst(kResetQuestion, [this] { return SaveKit(); }))
    return;
  initialisieren();
}

void TZb6EditorForm::initialisieren() {
  FileList1->SetMask(Filter1->Mask());
  Filter1Change(this);
  // Pad 1 is shown through the selection's listener.
  FEditing->Rules().Reset();
}

void TZb6EditorForm::ShowKitChange(const TKitChange& change) {
  FShowingChange = true;
  try {
    if (change.WholeKit()) {
      for (int pad = 1; pad <= PadCount; ++pad) {
        PadButton(pad)->SetCaption(Kit.Pads[pad].Name);
        ShowPadHint(pad);
      }
    } else if (!change.TextsOnly) {
      PadButton(change.Pad)->SetCaption(Kit.Pads[change.Pad].Name);
      ShowPadHint(change.Pad);
    }
    if (change.WholeKit() || change.TextsOnly) {
      EditDirectory->SetText(Document().Texts().SampleDirectory);
      CopyrightEdit->SetText(Document().Texts().Copyright);
    }
    if (change.WholeKit() || (!change.TextsOnly && change.Pad == Kit.CurrentPad))
      ShowSelectedPad();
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
  ShowZoneSample(Kit.Sounds[Kit.CurrentSound]);
}

void TZb6EditorForm::EditDirectoryChange(TObject*) {
  if (!FShowingChange) FEditing->Rules().SetSampleDirectoryText(EditDirectory->Text());
}

void TZb6EditorForm::CopyrightEditChange(TObject*) {
  if (!FShowingChange) FEditing->Rules().SetCopyrightText(CopyrightEdit->Text());
}

bool TZb6EditorForm::RefusedBeforeSave() {
  const TSaveCheck check = FEditing->Files().CheckBeforeSave();
  if (check.Refusal.empty()) return false;
  ShowErrorMessage(check.Refusal);
  return true;
}

bool TZb6EditorForm::CheckBeforeSave() {
  if (RefusedBeforeSave()) return false;
  const TSaveCheck check = FEditing->Files().CheckBeforeSave();
  if (check.Warnings.empty()) return true;
  return ShowListDialog({"Save kit", "The kit check found this. Save the kit anyway?",
                         check.Warnings, kSaveAnyway, kCancel});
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

bool TZb6EditorForm::CloseQuery() {
  const bool closes = !FEditing->Files().WorkChanged() ||
                      SaveChangesFirst(kCloseQuestion, [this] { return SaveKit(); });
  // The next run's browser starts where this one ends.
  if (closes) WriteSetting(kBrowserFolderSetting, QString::fromStdString(DirList1->Directory()));
  return closes;
}

}  // namespace zb6
