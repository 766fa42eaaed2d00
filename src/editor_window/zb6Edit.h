#pragma once
// The editor window: the sample browser on the left, the pad editor on the right, the 18 pad
// buttons below, and the handlers that tie them to the kit.
//
// The window is built from its design (zb6EditDesign.cpp): every control is created and given
// its stored properties while it is loading, so nothing renders or reacts yet; then each round
// button renders its images once, the handlers are bound, and FormCreate fills the default kit.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editing/Editing.h"
#include "editing/EditorState.h"
#include "platform/toolkit/Form.h"

#include <QColor>

class QLabel;

namespace zb6 {

class TDirectoryListBox;
class TDropFilter;
class TDriveComboBox;
class TEdit;
class TFileListBox;
class TFilterComboBox;
class THemisphereButton;
class TLabel;
class TLcdDisplay;
class TOpenDialog;
class TPanel;
class TPlayerWave;
class TSaveDialog;
class TSpinEdit;
class TStatusMessage;
class TTabControl;

// Questions the window asks before work would be lost, answered Save / Don't save / Cancel.
inline constexpr const char* kResetQuestion =
    "The kit has changes that are not saved. Save them before resetting to the default kit?";
inline constexpr const char* kCloseQuestion =
    "The kit has changes that are not saved. Save them before closing ZB6edit?";
// The buttons of the kit check's list before a save.
inline constexpr const char* kSaveAnyway = "Save anyway";
inline constexpr const char* kCancel = "Cancel";

class TZb6EditorForm : public TForm {
 public:
  // Applies the design and binds the handlers; FormCreate runs from DoCreate, as the
  // application's CreateForm calls it.
  explicit TZb6EditorForm(TComponent* AOwner);
  ~TZb6EditorForm() override;

  // The design's controls, as the design names them. The window owns them.
  THemisphereButton* SaveButton = nullptr;
  THemisphereButton* initialisierButton = nullptr;
  TDirectoryListBox* DirList1 = nullptr;
  TDriveComboBox* DriveCombo1 = nullptr;
  TFilterComboBox* Filter1 = nullptr;
  TFileListBox* FileList1 = nullptr;
  THemisphereButton* LoadButton = nullptr;
  THemisphereButton* previewButton = nullptr;
  TLabel* Label3 = nullptr;
  THemisphereButton* AddToKitButton = nullptr;
  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TLabel* Label2 = nullptr;
  TEdit* EditDirectory = nullptr;
  TLabel* Label8 = nullptr;
  TEdit* CopyrightEdit = nullptr;
  TLabel* Control = nullptr;
  TPanel* Panel3 = nullptr;
  TLabel* Label5 = nullptr;
  TEdit* PadNameEdit = nullptr;
  TLabel* Label4 = nullptr;
  TPanel* Panel4 = nullptr;
  TLcdDisplay* PadDisplay = nullptr;
  TLabel* Label10 = nullptr;
  TSpinEdit* GroupIndexEdit = nullptr;
  TLabel* Label1 = nullptr;
  TSpinEdit* VelocityEdit = nullptr;
  TTabControl* VelocityTab = nullptr;
  TPanel* Panel5 = nullptr;
  TLabel* Label7 = nullptr;
  TLabel* SoundFileLabel = nullptr;
  TLabel* Label6 = nullptr;
  TSpinEdit* RootKeyEdit = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TPlayerWave* PlayerWave1 = nullptr;

  // The button of pad `pad` (1..18): p1 .. p18.
  THemisphereButton* PadButton(int pad) const;

  // Handlers, in the order the user meets them. Each ignores Sender.
  void FormCreate(TObject* Sender);
  // p1Click .. p18Click: one handler, bound to each pad button with its number.
  void PadClick(int pad);
  void PadNameEditChange(TObject* Sender);
  void VelocityEditChange(TObject* Sender);
  void VelocityTabChange(TObject* Sender);
  void RootKeyEditChange(TObject* Sender);
  void GroupIndexEditChange(TObject* Sender);
  void DriveCombo1Change(TObject* Sender);
  void Filter1Change(TObject* Sender);
  void FileList1Change(TObject* Sender);
  void previewButtonClick(TObject* Sender);
  void AddToKitButtonClick(TObject* Sender);
  void SaveButtonClick(TObject* Sender);
  void LoadButtonClick(TObject* Sender);
  void initialisierButtonClick(TObject* Sender);

  // Writes the kit to the save dialog's file name (".txt" added when missing), as SaveTo does. A
  // kit that cannot be written is told why and nothing in it changes; true when it was written.
  bool SaveAll();
  // Writes the kit to `fileName` after the save's one question, when it has something new to
  // say: the file changed on disk since it was opened or saved here, and the warnings of the kit
  // check and of where the instrument will not find the samples, grouped (Save anyway or
  // Overwrite / Save as… / Save with samples into one folder / Cancel). Warnings the user went on
  // past are not asked about again until their words change.
  bool SaveTo(const std::string& fileName);
  // Set by the shell: Save kit with samples… to the kit file `kitFile` (the name the user chose),
  // the warnings already answered. True when the kit was written.
  std::function<bool(const std::string& kitFile)> OnSaveWithSamples;
  // The reset: the default kit, pad 1 shown, every zone emptied. The velocity page stays.
  void initialisieren();

  // The editing layer the window shows and calls: the kit document, the selection, the sample
  // facts, the status messages and the sound all live there. The window owns it.
  TEditing& Editing() { return *FEditing; }
  TKitDocument& Document() { return FEditing->Document(); }

  // The window may close: asks first when work would be lost.
  bool CloseQuery();

  // Save kit: to the kit's own file without a dialog once it has one; the first time, as
  // "save kit" does. Save kit as: always asks for a name. True when the kit was written.
  bool SaveKit();
  bool SaveKitAs();
  // Before a save: a kit the check refuses is refused with the save's message; one with warnings
  // is saved only when the user says "Save anyway". True when the save may go on. The commands
  // that write a kit file with its samples or for another sampler run it first.
  bool CheckBeforeSave();
  // The refusal alone, shown; true when the save must not go on. A plain save asks about the
  // warnings in its one question after the name.
  bool RefusedBeforeSave();

  // The status line under the designed area: the last action, play errors, the kit's file. It
  // shows every status message of the editing layer.
  void ShowStatus(const std::string& text);

  // Files dropped on pad `pad`, as the editing layer's DropSamples takes them; a refusal is
  // shown in a message. True when the files went in.
  bool DropSamplesOnPad(int pad, std::vector<std::string> paths, int firstZone = 0);
  // A kit file dropped on the window; the shell opens it.
  std::function<void(const std::string& path)> OnKitFileDropped;

  // Shows pad `pad` in the pad editor as a click on its button does, playing its first zone only
  // when `play`.
  void SelectPad(int pad, bool play);

  // Shows pad `pad` pressed for a moment, as a hit from the keyboard or a MIDI note strikes it;
  // the selection stays.
  void FlashPad(int pad);

 private:
  // Creates every control with its stored properties (zb6EditDesign.cpp).
  void CreateDesign();
  // A panel of the design, loading; framed: a lowered bevel inside a single border.
  TPanel* MakePanel(const char* name, TWinControl* parent, int left, int top, int width, int height,
                    bool framed);
  void BindHandlers();
  // The steps FormCreate and the reset share: the file type mask, the default kit and pad 1.
  // The browser where the last run closed, when that folder can still be entered.
  void ShowRememberedBrowserFolder();
  void ShowDefaultKit();

  // Shows what the document changed: the pad buttons' captions, the pad editor for the selected
  // pad, the two texts. Handlers that the control updates fire meanwhile store nothing.
  void ShowKitChange(const TKitChange& change);
  // Shows the selection the editing layer moved to: the pad's number, the zone's page, the pad
  // editor; plays the pad's first zone when `play`.
  void ShowSelection(int pad, bool play);
  // The pad editor's controls for the selected pad and the page shown, as a pad selection shows
  // them, without playing.
  void ShowSelectedPad();
  void ShowKitFileName();
  // The two texts as typed go to the kit, each keystroke an undo step merged with the next.
  void EditDirectoryChange(TObject* Sender);
  void CopyrightEditChange(TObject* Sender);
  // A pad button's tooltip: its name, key, group and each zone's sample, missing ones marked.
  void ShowPadHint(int pad);
  // The sound label: the zone's file name, elided in the middle when too long, its full path as
  // tooltip.
  void ShowZoneSample(const TSound& sound);
  void InstallDropTargets();
  // The pad name edit shows a name the kit file cannot hold, with the reason as its tooltip.
  void FlagPadName();

  std::array<THemisphereButton*, PadCount> FPadButtons{};
  std::unique_ptr<TEditing> FEditing;
  // Set while the window shows a change of the document.
  bool FShowingChange = false;
  // Set while a handler of the window moves the selection and shows it itself.
  bool FSelecting = false;
  // The save dialog, then SaveTo.
  bool SaveUnderNewName();

  QLabel* FKitFileLabel = nullptr;           // the status line's kit file
  TStatusMessage* FStatusMessage = nullptr;  // the status line's message
  std::unique_ptr<TDropFilter> FDropFilter;  // drags over the pads and the window
  QColor FPadNameTextColor;                  // the pad name's colour while the kit file can hold it
};

}  // namespace zb6
