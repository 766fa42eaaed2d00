// The window's stored design: every control with the properties it is stored with.
//
// Each component is created and given its properties while it is loading (csLoading), so the
// round buttons render nothing and no handler runs; loading then ends for all of them at once,
// each round button renders its images once, and only then are the handlers bound.

#include <initializer_list>
#include <string>

#include "editor_window/EditorIcon.h"
#include "editor_window/zb6Edit.h"
#include "hemisphere_button/Hemibtn.h"
#include "kit/KitFileName.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/DriveComboBox.h"
#include "platform/toolkit/Edit.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/FilterComboBox.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Panel.h"
#include "platform/toolkit/SpinEdit.h"
#include "platform/toolkit/TabControl.h"
#include "segment_display/LcdDisplay.h"
#include "wave_player/WavePlay.h"

namespace zb6 {

namespace {

// CreateDesign builds the whole control tree and fills the form's control fields, from two tables
// for the command buttons and labels and from direct factory calls for the rest. The factories
// hand back controls that are still loading, and the loop at the end of CreateDesign is what
// releases them, so a control made in any other way has to fit into that sequence. BindHandlers
// reads the same fields to attach the events and therefore has to run after CreateDesign. Parents
// are made before their children, and siblings that overlap are made in stacking order.
TFont Tahoma(int height, bool bold) {
  TFont font;
  font.Name = "Tahoma";
  font.Height = height;
  font.Style = bold ? fsBold : 0;
  return font;
}

TFont WindowFont() {
  TFont font;
  font.Name = "MS Sans Serif";
  font.Height = -11;
  return font;
}

// Width and Height are sizes, not right and bottom edges, in the order SetBounds takes them. Being
// a plain aggregate, it can stand in the constexpr tables and be written as a braced list in a
// call.
struct TBounds {
  int Left, Top, Width, Height;
};

// The five command buttons; the pad buttons follow their own rule below.
struct TCommandButtonDesign {
  // A pointer to member: the row names the form field that receives the button, which CreateDesign
  // assigns through this->*d.Field.
  THemisphereButton* TZb6EditorForm::*Field;
  const char* Name;
  TBounds Bounds;
  const char* Caption;
  const char* Hint;  // shown when not empty
  bool Visible;
};

// CreateDesign picks these rows by index, 0 to 4, so a row inserted or moved here changes which
// button each of those calls makes.
constexpr TCommandButtonDesign kCommandButtons[] = {
    {&TZb6EditorForm::SaveButton,
     "SaveButton",
     {8, 8, 121, 25},
     "save kit",
     "saves the actual drumkit",
     true},
    {&TZb6EditorForm::initialisierButton,
     "initialisierButton",
     {136, 8, 121, 25},
     "reset kit",
     "resets kit to default values",
     true},
    {&TZb6EditorForm::LoadButton, "LoadButton", {192, 160, 81, 25}, "load", "", false},
    {&TZb6EditorForm::previewButton,
     "previewButton",
     {8, 224, 89, 33},
     " preview",
     "listen to the selected sound",
     true},
    {&TZb6EditorForm::AddToKitButton,
     "AddToKitButton",
     {168, 224, 89, 33},
     " transfer",
     "moves selected sound to actual pad/velocity window",
     true},
};

// The table is constexpr and the panels do not exist until CreateDesign runs, so a row names its
// parent by tag and the caller of makeLabels supplies the real control.
enum class TLabelParent { Form, Panel3, Panel5 };

struct TLabelDesign {
  TLabel* TZb6EditorForm::*Field;
  const char* Name;
  TLabelParent Parent;
  TBounds Bounds;
  const char* Caption;
  int FontHeight;  // Tahoma, bold
};

// Bounds count from the parent's corner, not the window's: Label5 at (8, 8) belongs to Panel3,
// which itself starts at (272, 16). Rows with the same tag are created in the order they stand
// here.
constexpr TLabelDesign kLabels[] = {
    {&TZb6EditorForm::Label3, "Label3", TLabelParent::Form, {104, 232, 53, 19}, " sound", -16},
    {&TZb6EditorForm::Label2,
     "Label2",
     TLabelParent::Form,
     {8, 376, 136, 19},
     "sample directory",
     -16},
    {&TZb6EditorForm::Label8,
     "Label8",
     TLabelParent::Form,
     {320, 376, 112, 19},
     "copyright info",
     -16},
    {&TZb6EditorForm::Label5, "Label5", TLabelParent::Panel3, {8, 8, 80, 19}, "pad name", -16},
    {&TZb6EditorForm::Label4, "Label4", TLabelParent::Panel3, {136, 8, 97, 19}, "pad number", -16},
    {&TZb6EditorForm::Label10,
     "Label10",
     TLabelParent::Panel3,
     {8, 64, 90, 18},
     "group index",
     -15},
    {&TZb6EditorForm::Label1,
     "Label1",
     TLabelParent::Panel3,
     {136, 64, 108, 18},
     "velocity zones",
     -15},
    {&TZb6EditorForm::Label7, "Label7", TLabelParent::Panel5, {8, 16, 48, 19}, "sound", -16},
    {&TZb6EditorForm::Label6, "Label6", TLabelParent::Panel5, {130, 8, 55, 16}, "root key", -13},
};

// Pad n sits in row 1 (top 280) for n = 1..9 and in row 2 (top 320) for n = 10..18; neighbours
// overlap by one pixel.
TBounds PadBounds(int pad) {
  // Pad 12 gives column 3, so left is 8 + 64 * 2 = 136 and top is 320. Pad 9 starts at 520 and
  // ends at 585, level with the right end of Panel1 and Panel2 (8 + 577).
  const int column = pad <= 9 ? pad : pad - 9;
  return {8 + 64 * (column - 1), pad <= 9 ? 280 : 320, 65, 33};
}

// The common start of nearly every visible control. BeginLoading comes before the first property
// so that none of the setters acts on a half-described control. The form goes to the constructor
// as owner, separately from the parent, because CreateDesign later finds the controls through the
// form's Components list to end their loading.
template <typename T>
T* Make(TZb6EditorForm* form, const char* name, TWinControl* parent, TBounds b) {
  T* control = new T(form);
  control->BeginLoading();
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(b.Left, b.Top, b.Width, b.Height);
  return control;
}

// Gives command and pad buttons one shared look; only bounds, caption, font and border differ
// between the two kinds. The parent is the form itself, so the bounds are window coordinates.
THemisphereButton* MakeButton(TZb6EditorForm* form, const char* name, TBounds bounds,
                              const std::string& caption, const TFont& font, TColor borderColor,
                              TBorderStyle borderStyle) {
  auto* button = Make<THemisphereButton>(form, name, form, bounds);
  button->SetAllowAllUp(false);
  button->SetAttenControl(1.0);
  button->SetBevelInner(hbNone);
  button->SetBevelOuter(hbLowered);
  button->SetBevelWidth(2);
  button->SetBorderColor(borderColor);
  button->SetBorderStyle(borderStyle);
  button->SetCaption(caption);
  button->SetDown(false);
  button->SetFaceColor(clOlive);
  button->SetFaceShaded(true);
  button->SetFaceTransparent(false);
  button->SetFont(font);
  button->SetGlyphIndex(1);
  button->SetGlyphShaded(true);
  button->SetGlyphMapped(false);
  button->SetGlyphTransparent(true);
  button->SetGroupIndex(0);
  button->SetNumGlyphs(1);
  return button;
}

// The text is only a starting value: OnChange is still unbound when it is set, so it does not pass
// through a change handler as typed text does.
TEdit* MakeEdit(TZb6EditorForm* form, const char* name, TWinControl* parent, TBounds bounds,
                const char* text, const TFont& font) {
  auto* edit = Make<TEdit>(form, name, parent, bounds);
  edit->SetFont(font);
  edit->SetText(text);
  return edit;
}

// The limits go in before the value, so that the value is set against its own range and not the
// control's initial one. The caller passes a value within minValue to maxValue, as in 1 to 4
// starting at 1 for VelocityEdit.
TSpinEdit* MakeSpinEdit(TZb6EditorForm* form, const char* name, TWinControl* parent, TBounds bounds,
                        const TFont& font, int minValue, int maxValue, int value) {
  auto* spin = Make<TSpinEdit>(form, name, parent, bounds);
  spin->SetFont(font);
  spin->SetMinValue(minValue);
  spin->SetMaxValue(maxValue);
  spin->SetValue(value);
  return spin;
}

}  // namespace

// Follows the same steps as Make, so a panel also stays in the loading state until CreateDesign
// ends it. Without framed, the panel keeps its initial bevel and border, as Panel5 does inside the
// tab control.
TPanel* TZb6EditorForm::MakePanel(const char* name, TWinControl* parent, int left, int top,
                                  int width, int height, bool framed) {
  auto* panel = new TPanel(this);
  panel->BeginLoading();
  panel->SetName(name);
  panel->SetParent(parent);
  panel->SetBounds(left, top, width, height);
  if (framed) {
    panel->SetBevelOuter(bvLowered);
    panel->SetBorderStyle(bsSingle);
  }
  return panel;
}

// Meant to run once per form: a second call would create a second set of controls and point the
// fields at those. The order of the steps matters, since labels need their panel, the file
// controls are linked only when all four exist, and rendering waits until loading has ended.
void TZb6EditorForm::CreateDesign() {
  BeginLoading();
  SetName("Zb6EditorForm");
  SetCaption("ZB6edit by Weldrin");
  SetBounds(115, 95, 597, 403);
  SetColor(clGray);
  SetFont(WindowFont());
  // Drawn at eight sizes up to 256 pixels, the icon takes longer than any control: the window
  // appears without waiting for it, and the title bar gets it a moment later.
  AfterFirstPaint([this] { SetIcon(EditorIcon()); });

  // Each call scans the whole table and makes just the rows with its tag. A new tag therefore
  // needs a call of its own, after its parent is made, or the fields of its rows stay unassigned.
  const auto makeLabels = [this](TLabelParent where, TWinControl* parent) {
    for (const TLabelDesign& d : kLabels) {
      if (d.Parent != where) continue;
      auto* label = Make<TLabel>(this, d.Name, parent, d.Bounds);
      label->SetFont(Tahoma(d.FontHeight, true));
      label->SetCaption(d.Caption);
      this->*d.Field = label;
    }
  };
  const auto makeCommandButton = [this](const TCommandButtonDesign& d) {
    THemisphereButton* button =
        MakeButton(this, d.Name, d.Bounds, d.Caption, Tahoma(-15, true), clBlack, bsSingle);
    button->SetHint(d.Hint);
    // Looks at the first character, so a row without a hint needs an empty string, as LoadButton
    // has, and not a null pointer.
    button->SetShowHint(*d.Hint != '\0');
    button->SetVisible(d.Visible);
    this->*d.Field = button;
  };

  // SaveButton, then initialisierButton.
  makeCommandButton(kCommandButtons[0]);
  makeCommandButton(kCommandButtons[1]);

  DirList1 = Make<TDirectoryListBox>(this, "DirList1", this, {8, 40, 249, 65});
  DirList1->SetFont(Tahoma(-11, false));
  DirList1->SetColor(clSilver);
  DirList1->SetItemHeight(16);

  DriveCombo1 = Make<TDriveComboBox>(this, "DriveCombo1", this, {8, 112, 89, 19});
  DriveCombo1->SetFont(Tahoma(-11, false));
  DriveCombo1->SetColor(clSilver);

  Filter1 = Make<TFilterComboBox>(this, "Filter1", this, {168, 112, 89, 22});
  Filter1->SetFont(Tahoma(-12, false));
  Filter1->SetColor(clSilver);
  // ".aiff" is the usual spelling of the AIF ending on this platform. "all sound files" takes
  // every ending libsndfile reads when chosen (Filter1Change); these are the least of them.
  Filter1->SetFilter(
      "wav files|*.wav|aif files|*.aif;*.aiff|all sound files|"
      "*.wav;*.aif;*.aiff;*.flac;*.ogg");

  FileList1 = Make<TFileListBox>(this, "FileList1", this, {8, 136, 249, 81});
  FileList1->SetFont(Tahoma(-12, false));
  FileList1->SetColor(clSilver);
  FileList1->SetItemHeight(14);
  // The same pattern as the first entry of Filter1.
  FileList1->SetMask("*.wav");
  FileList1->SetHint("click to preview, double-click to transfer");
  FileList1->SetShowHint(true);

  // A chain: the drive box steers the directory list, which steers the file list, while the filter
  // box sets the file list's pattern.
  DriveCombo1->SetDirList(DirList1);
  DirList1->SetFileList(FileList1);
  Filter1->SetFileList(FileList1);

  // Created hidden, since its place overlaps FileList1; BindHandlers still gives it a handler, so
  // the field has to be filled.
  makeCommandButton(kCommandButtons[2]);  // LoadButton
  makeCommandButton(kCommandButtons[3]);  // previewButton
  makeLabels(TLabelParent::Form, this);   // Label3 ... Label8
  makeCommandButton(kCommandButtons[4]);  // AddToKitButton

  // At 9 pixels high this is a dividing line above the pad rows; Panel2, at 360, is its
  // counterpart below them, where the second row ends at 353.
  Panel1 = MakePanel("Panel1", this, 8, 264, 577, 9, true);
  for (int pad = 1; pad <= PadCount; ++pad) {
    const std::string number = std::to_string(pad);
    const std::string name = std::string("p").append(number);
    // Pads count from 1 and the array from 0: pad 1 goes to slot 0, is named "p1" and reads " pad
    // 1".
    FPadButtons[static_cast<std::size_t>(pad - 1)] =
        MakeButton(this, name.c_str(), PadBounds(pad), std::string(" pad ").append(number),
                   Tahoma(-11, true), clGray, bsNone);
  }
  Panel2 = MakePanel("Panel2", this, 8, 360, 577, 9, true);

  EditDirectory = MakeEdit(this, "EditDirectory", this, {152, 376, 145, 22}, "type in directory",
                           Tahoma(-12, true));
  EditDirectory->SetHint("type in the exact directory name");
  EditDirectory->SetShowHint(true);
  CopyrightEdit =
      MakeEdit(this, "CopyrightEdit", this, {440, 376, 145, 22}, "jorin vasko", Tahoma(-12, true));

  Control = Make<TLabel>(this, "Control", this, {40, 384, 33, 13});
  Control->SetFont(WindowFont());
  Control->SetCaption("Control");
  Control->SetVisible(false);

  // The pad editor.
  Panel3 = MakePanel("Panel3", this, 272, 16, 313, 241, true);
  TWinControl* editor = Panel3;
  makeLabels(TLabelParent::Panel3, editor);
  PadNameEdit =
      MakeEdit(this, "PadNameEdit", editor, {8, 32, 97, 24}, "pad name", Tahoma(-13, true));
  Panel4 = MakePanel("Panel4", editor, 248, 12, 43, 37, true);
  PadDisplay = Make<TLcdDisplay>(this, "PadDisplay", Panel4, {0, 0, 41, 33});
  // Two digits are enough for the pad numbers up to 18 that PadBounds lays out.
  PadDisplay->SetNumDigits(2);
  PadDisplay->SetValue(1);
  PadDisplay->SetDigitHeight(25);
  PadDisplay->SetDigitWidth(15);
  GroupIndexEdit =
      MakeSpinEdit(this, "GroupIndexEdit", editor, {8, 88, 49, 23}, Tahoma(-12, true), 0, 127, 0);
  // The upper limit of 4 goes with the four tabs of VelocityTab; a change to one needs the other
  // changed too.
  VelocityEdit =
      MakeSpinEdit(this, "VelocityEdit", editor, {136, 88, 49, 23}, Tahoma(-12, true), 1, 4, 1);
  // One character holds every value from 1 to 4.
  VelocityEdit->SetMaxLength(1);

  // Lies over the lower part of Panel3, so it is made after it.
  VelocityTab = Make<TTabControl>(this, "VelocityTab", this, {288, 136, 281, 113});
  // The parent is the form, so these are window coordinates: 288 to 569 across and 136 to 249
  // down, inside Panel3's 272 to 585 and 16 to 257.
  VelocityTab->SetFont(Tahoma(-13, false));
  VelocityTab->SetTabs({"velocity1", "velocity2", "velocity3", "velocity4"});
  VelocityTab->SetTabIndex(0);

  // One panel shows every page's zone.
  Panel5 = MakePanel("Panel5", VelocityTab, 8, 32, 265, 73, false);
  Panel5->SetFont(Tahoma(-13, false));
  TWinControl* zone = Panel5;
  makeLabels(TLabelParent::Panel5, zone);
  SoundFileLabel = Make<TLabel>(this, "SoundFileLabel", zone, {8, 40, 249, 19});
  // A fixed white box, also while it shows no name.
  SoundFileLabel->SetAutoSize(false);
  // Given again after automatic sizing is off, so that this size holds whatever happened to the
  // one set in Make.
  SoundFileLabel->SetBounds(8, 40, 249, 19);
  SoundFileLabel->SetFont(Tahoma(-11, true));
  SoundFileLabel->SetColor(clWhite);
  RootKeyEdit =
      MakeSpinEdit(this, "RootKeyEdit", zone, {200, 8, 49, 26}, Tahoma(-13, false), 1, 127, 1);

  // The dialogs and the player have no parent or bounds, so they are created directly and not
  // through Make.
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName("SaveDialog1");
  SaveDialog1->SetFileName("drumkit");
  SaveDialog1->SetFilter("standard text files|*.txt");
  // Ask before replacing the file that will really be written: the name with ".txt" added.
  SaveDialog1->SetOptions(ofOverwritePrompt);
  SaveDialog1->TargetFileName = [](const std::string& chosen) { return KitOutputPath(chosen); };

  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName("OpenDialog1");
  OpenDialog1->SetFileName("drumkit");
  OpenDialog1->SetFilter("standard text files|*.txt");

  PlayerWave1 = new TPlayerWave(this);
  PlayerWave1->SetName("PlayerWave1");

  // The keyboard's order; round buttons, labels and the display take no focus.
  int order = 0;
  for (TWinControl* control :
       std::initializer_list<TWinControl*>{DirList1, DriveCombo1, Filter1, FileList1, editor,
                                           VelocityTab, CopyrightEdit, EditDirectory}) {
    control->SetTabOrder(order++);
  }
  // Numbering restarts because tab order counts within one parent. Panel3 is fifth in the form's
  // list, so its three fields come between FileList1 and VelocityTab.
  order = 0;
  for (TWinControl* control :
       std::initializer_list<TWinControl*>{PadNameEdit, GroupIndexEdit, VelocityEdit}) {
    control->SetTabOrder(order++);
  }

  // The components leave the loading state before the form does, and the tab order is applied once
  // all of them have.
  for (int i = 0; i < ComponentCount(); ++i) Components(i)->EndLoading();
  EndLoading();
  ApplyTabOrder();

  // Equivalent to the images stored with the design: each button renders once, for the look
  // it was given.
  for (int i = 0; i < ComponentCount(); ++i) {
    // The cast yields null for everything but the round buttons, so the loop needs no list of them
    // and picks up new ones by itself.
    if (auto* button = dynamic_cast<THemisphereButton*>(Components(i))) button->RenderImages();
  }
}

// Dereferences the fields CreateDesign fills. Binding this late keeps the starting texts and
// values from running handlers as if the user had entered them. The lambdas hold a bare this, so
// they are valid only as long as the form.
void TZb6EditorForm::BindHandlers() {
  for (int pad = 1; pad <= PadCount; ++pad) {
    // pad is captured by value, so each button keeps its own number; a reference would be left
    // pointing at a loop variable that is gone.
    PadButton(pad)->OnClick = [this, pad](TObject*) { PadClick(pad); };
  }
  PadNameEdit->OnChange = [this](TObject* sender) { PadNameEditChange(sender); };
  VelocityEdit->OnChange = [this](TObject* sender) { VelocityEditChange(sender); };
  VelocityTab->OnChange = [this](TObject* sender) { VelocityTabChange(sender); };
  RootKeyEdit->OnChange = [this](TObject* sender) { RootKeyEditChange(sender); };
  GroupIndexEdit->OnChange = [this](TObject* sender) { GroupIndexEditChange(sender); };
  DriveCombo1->OnChange = [this](TObject* sender) { DriveCombo1Change(sender); };
  Filter1->OnChange = [this](TObject* sender) { Filter1Change(sender); };
  FileList1->OnChange = [this](TObject* sender) { FileList1Change(sender); };
  // The list shares its handlers with previewButton and AddToKitButton, so those handlers cannot
  // assume that the sender is a button.
  FileList1->OnClick = [this](TObject* sender) { previewButtonClick(sender); };
  FileList1->OnDblClick = [this](TObject* sender) { AddToKitButtonClick(sender); };
  previewButton->OnClick = [this](TObject* sender) { previewButtonClick(sender); };
  AddToKitButton->OnClick = [this](TObject* sender) { AddToKitButtonClick(sender); };
  SaveButton->OnClick = [this](TObject* sender) { SaveButtonClick(sender); };
  LoadButton->OnClick = [this](TObject* sender) { LoadButtonClick(sender); };
  initialisierButton->OnClick = [this](TObject* sender) { initialisierButtonClick(sender); };
  DirList1->OnDirectoryLost = [this](TObject*, const std::string& lost, const std::string& shown) {
    ShowStatus("The folder " + lost + " is gone; showing " + shown + ".");
  };
  EditDirectory->OnChange = [this](TObject* sender) { EditDirectoryChange(sender); };
  CopyrightEdit->OnChange = [this](TObject* sender) { CopyrightEditChange(sender); };
  // Whatever raises OnCreate has to do so after this point for FormCreate to run.
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  // Unlike the other bindings, this one returns a result, the answer of CloseQuery.
  OnCloseQuery = [this](TObject*) { return CloseQuery(); };
}

}  // namespace zb6
