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

#include "analysis/SampleAnalysisCache.h"
#include "document/KitDocument.h"
#include "kit/Kit.h"
#include "kit/KitCheck.h"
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
class TTabControl;

// Process-wide state of the editor: the kit with its selection, and the sample browser's state.
// It lives as long as the process; the window's handlers read and change it directly.
extern TKit Kit;
// The directory the directory list shows, as a full path.
extern std::string SampleDirectory;
// The name, without directory, of the file selected in the file list; empty when none is.
extern std::string SelectedSample;
// The full path of the file last played from the browser.
extern std::string PreviewFile;

// Questions the window asks before work would be lost.
inline constexpr const char* kResetQuestion =
    "The kit has changes that are not saved. Reset it to the default kit anyway?";
inline constexpr const char* kCloseQuestion =
    "The kit has changes that are not saved. Close ZB6edit anyway?";
inline constexpr const char* kIncreaseZonesMessage = "increase velocity zones first!!!";
inline constexpr const char* kNoSampleSelectedMessage =
    "No sample is selected: click a file in the list first.";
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

  // Writes the kit to the save dialog's file name (".txt" added when missing). Throws
  // EKitSaveError when the kit cannot be written; nothing in the kit changes either way.
  void SaveAll();
  // The reset: the default kit, pad 1 shown, every zone emptied. The velocity page stays.
  void initialisieren();

  // The kit as a document: every change to the kit goes through it, as an undo step, and the
  // window follows every change it announces.
  TKitDocument& Document() { return *FDocument; }

  // Whether the kit differs from the one at start, at the last save or at the last reset.
  bool KitChanged() const;
  // KitChanged, or the sample directory or copyright text differs from the start or last save.
  bool WorkChanged() const;

  // The window may close: asks first when work would be lost.
  bool CloseQuery();

  // Save kit: to the kit's own file without a dialog once it has one; the first time, as
  // "save kit" does. Save kit as: always asks for a name. True when the kit was written.
  bool SaveKit();
  bool SaveKitAs();

  // Stops the sound that plays (a preview, a pad).
  void StopSound();
  // Plays zone `zone` (1..4) of pad `pad` without waiting for it to end; a missing sample or a
  // failed play is told in the status line. False when nothing plays.
  bool PlayZone(int pad, int zone);

  // Called after every pad selection with the pad now shown. The id removes it again (a
  // window that closes before this one).
  int AddSelectionListener(std::function<void(int pad)> listener);
  void RemoveSelectionListener(int id);

  // What is known of the sample files the kit uses: the check, the transfer and the overview
  // share it, so a file is read once for all of them.
  TSampleAnalysisCache& SampleCache() { return *FSampleCache; }

  // The status line under the designed area: the last action, play errors, the kit's file.
  void ShowStatus(const std::string& text);

  // Audio files dropped on pad `pad` (from the file list or a file manager): one file goes into
  // the zone of the page shown, several fill zones 1, 2, ... in the order of their names, the
  // zone count rising to fit (4 at most). With `firstZone` (1..4) they fill the zones from that
  // one on instead, which the pad must play already. A drop is refused as a transfer would be,
  // and then changes nothing. True when the files went in, as one undo step.
  bool DropSamplesOnPad(int pad, std::vector<std::string> paths, int firstZone = 0);
  // A kit file dropped on the window; the shell opens it.
  std::function<void(const std::string& path)> OnKitFileDropped;

  // Why a sample file may not go into zone `zone` of pad `pad` ("pad 3, zone 2: the sample file
  // name contains a comma", "bd01.wav is truncated"), or empty when it may.
  std::string SampleRefusal(int pad, int zone, const std::string& path) const;

  // Shows pad `pad` in the pad editor as a click on its button does, playing its first zone only
  // when `play`.
  void SelectPad(int pad, bool play);

  // The whole-kit check, as Kit > Check kit shows it and every save runs it: the findings' lines,
  // empty for a kit with nothing to report.
  std::vector<std::string> CheckKitLines() const;
  // Before a save: a kit the check refuses is refused with the save's message; one with warnings
  // is saved only when the user says "Save anyway". True when the save may go on. Every command
  // that writes a kit file runs it first.
  bool CheckBeforeSave();

 private:
  // Creates every control with its stored properties (zb6EditDesign.cpp).
  void CreateDesign();
  // A panel of the design, loading; framed: a lowered bevel inside a single border.
  TPanel* MakePanel(const char* name, TWinControl* parent, int left, int top, int width, int height,
                    bool framed);
  void BindHandlers();
  // The steps FormCreate and the reset share: the file type mask, the default kit and pad 1.
  void ShowDefaultKit();

  // Shows what the document changed: the pad buttons' captions, the pad editor for the selected
  // pad, the two texts. Handlers that the control updates fire meanwhile store nothing.
  void ShowKitChange(const TKitChange& change);
  // The pad editor's controls for the selected pad and the page shown, as a pad selection shows
  // them, without playing.
  void ShowSelectedPad();
  void TextsEditChange();
  // Stores what a spin edit shows, clamped to its range, in a field of the selected pad.
  void StoreSpinValue(TSpinEdit* edit, std::int32_t TPad::*field, const char* what,
                      TMergeKind merge);
  // Plays a sample without waiting for it to end; a failure goes to the status line.
  bool PlaySample(const std::string& path, const std::string& what);
  TSampleFactsLookup FactsLookup() const;
  void ShowKitFileName();
  // A pad button's tooltip: its name, key, group and each zone's sample, missing ones marked.
  void ShowPadHint(int pad);
  // The sound label: the zone's file name, elided in the middle when too long, its full path as
  // tooltip.
  void ShowZoneSample(const TSound& sound);
  void InstallDropTargets();
  // The pad name edit shows a name the kit file cannot hold, with the reason as its tooltip.
  void FlagPadName();

  std::array<THemisphereButton*, PadCount> FPadButtons{};
  std::unique_ptr<TKitDocument> FDocument;
  std::unique_ptr<TSampleAnalysisCache> FSampleCache;
  std::vector<std::pair<int, std::function<void(int pad)>>> FSelectionListeners;
  int FNextSelectionListener = 1;
  // Set while the window shows a change of the document.
  bool FShowingChange = false;
  QLabel* FKitFileLabel = nullptr;           // the status line's kit file
  std::unique_ptr<TDropFilter> FDropFilter;  // drags over the pads and the window
  QColor FPadNameTextColor;                  // the pad name's colour while the kit file can hold it
};

}  // namespace zb6
