#pragma once
// The kit being edited, as one document: the kit (the editor's process-wide Kit), the sample
// directory and copyright texts, the file the kit was opened from or last saved to, the state at
// that moment, and the undo stack.
//
// Every change a user makes to the kit goes through Edit* or Replace*, which push one undo step;
// the step applies the change at once. Listeners hear what changed, whether from an edit, an undo
// or a redo, so every window that shows the kit follows it without keeping a copy.
//
// The selection (CurrentPad, CurrentSound) is the editing layer's, not the document's: the undo
// steps hold the pads and zones only, so undo never moves it.

#include <QUndoStack>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/PadState.h"
#include "kit/Kit.h"
#include "kit/Listeners.h"

namespace zb6 {

// The two texts the kit file carries besides the kit.
struct TKitTexts {
  std::string SampleDirectory;
  std::string Copyright;
  friend bool operator==(const TKitTexts&, const TKitTexts&) = default;
};

// What a change touched: one pad, or (Pad 0) the whole kit, its texts and its file; or only the
// two texts.
struct TKitChange {
  int Pad = 0;
  bool TextsOnly = false;
  bool WholeKit() const { return Pad == 0 && !TextsOnly; }
};

// Kinds of edit whose consecutive steps on one pad merge into one undo step, as the keystrokes of
// one name edit do; EndMerging closes the step. The two texts merge the same way, for the kit.
enum class TMergeKind { None, PadName, ZoneCount, RootKey, Group, SampleDirectoryText,
                        CopyrightText, ZoneLevel };

class TKitDocument {
 public:
  using TListener = TListeners<const TKitChange&>::TListener;

  explicit TKitDocument(TKit& kit);
  ~TKitDocument();
  TKitDocument(const TKitDocument&) = delete;
  TKitDocument& operator=(const TKitDocument&) = delete;

  TKit& Kit() { return kit_; }
  const TKit& Kit() const { return kit_; }
  const TKitTexts& Texts() const { return texts_; }
  // The file the kit was opened from or saved to; empty for a kit never saved.
  const std::string& FileName() const { return fileName_; }

  // Listeners are called after each change, in the order they were added.
  int AddListener(TListener listener);
  void RemoveListener(int id);

  // One undo step named `text` ("transfer to pad 3, zone 2") that applies `edit` to pad `pad`;
  // nothing is pushed when the edit changes nothing.
  void EditPad(int pad, const std::string& text, const std::function<void(TPadState&)>& edit,
               TMergeKind merge = TMergeKind::None);
  // One undo step for an edit of several pads (moving a sample from one pad to another); only
  // the pads that changed are kept.
  void EditPads(const std::string& text, const std::function<void(TKit&)>& edit);
  // One undo step that replaces the whole kit and its texts: a reset, locating samples, or a
  // setting of the whole kit (its velocity sensitivity).
  void ReplaceKit(const std::string& text, const TKit& kit, const TKitTexts& texts);
  // One undo step that makes another kit the document: undoing it brings back the previous kit,
  // its texts, its file and its saved state. `onDisk`: the kit is what `fileName` holds (opening
  // a kit file); otherwise it is a new kit with unsaved changes (an imported one).
  void ReplaceDocument(const std::string& text, const TKit& kit, const TKitTexts& texts,
                       const std::string& fileName, bool onDisk = true);
  // Ends the merging of consecutive edits: the next edit starts a new undo step.
  void EndMerging();

  // One undo step that sets the texts; consecutive ones of the same kind merge, as the letters
  // of one pad name do. Nothing is pushed when the texts stay as they are.
  void EditTexts(const std::string& text, const TKitTexts& texts, TMergeKind merge);
  // The texts a document starts with (the window's design): not an undo step.
  void SetTexts(const TKitTexts& texts);

  // The kit, its texts and `fileName` are what is on disk now.
  void MarkSaved(const std::string& fileName);
  // The kit differs from the one last opened, saved or started with.
  bool KitModified() const;
  // KitModified, or the texts differ too.
  bool Modified() const;

  QUndoStack& UndoStack() { return undoStack_; }

 private:
  template <typename TValue>
  class TChange;

  // What the unsaved-changes question compares: the pads and the file names, not where the
  // samples were found, nor the traces of earlier transfers.
  struct TSavedContent {
    TOneBasedArray<TPad, PadCount> Pads;
    std::vector<std::string> FileNames;
    std::vector<double> Levels;
    int VelocitySensitivity = kDefaultVelocitySensitivity;
    TKitTexts Texts;
    bool operator==(const TSavedContent&) const = default;
  };
  // The document state a whole-document step saves and restores: no selection.
  struct TDocumentState {
    TOneBasedArray<TPad, PadCount> Pads;
    TOneBasedArray<TSound, SoundCount> Sounds;
    int VelocitySensitivity = kDefaultVelocitySensitivity;
    TKitTexts Texts;
    std::string FileName;
    TSavedContent Saved;
    bool operator==(const TDocumentState&) const = default;
  };

  static TSavedContent ContentOf(const TKit& kit, const TKitTexts& texts);
  TSavedContent CurrentContent() const;
  void Notify(const TKitChange& change);
  void ApplyPads(const std::map<int, TPadState>& pads);
  // The kit and its texts of `state`; ApplyDocument also its file and saved state.
  void ApplyKitAndTexts(const TDocumentState& state);
  void ApplyDocument(const TDocumentState& state);
  void ApplyTexts(const TKitTexts& texts);
  TDocumentState State() const;

  TKit& kit_;
  TKitTexts texts_;
  std::string fileName_;
  TSavedContent saved_;
  int mergeEpoch_ = 0;
  QUndoStack undoStack_;
  TListeners<const TKitChange&> listeners_;
};

}  // namespace zb6
