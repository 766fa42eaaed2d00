#include "document/KitDocument.h"

#include <QString>
#include <QUndoCommand>
#include <algorithm>
#include <optional>

namespace zb6 {

namespace {

// Which steps of one merge kind may become one: any two of the texts, but only two of the same
// single pad.
template <typename TValue>
bool SameTarget(const TValue&, const TValue&) {
  return true;
}

bool SameTarget(const std::map<int, TPadState>& pads, const std::map<int, TPadState>& next) {
  return pads.size() == 1 && next.size() == 1 && pads.begin()->first == next.begin()->first;
}

}  // namespace

// One undo step: a part of the document (some pads, the texts, the kit or the whole document)
// from `before` to `after`, put in place by `apply`. Consecutive steps of one merge kind on one
// target merge until EndMerging, and a step merged back to where it started is obsolete, so the
// undo stack drops it.
template <typename TValue>
class TKitDocument::TChange : public QUndoCommand {
 public:
  using TApply = void (TKitDocument::*)(const TValue&);

  TChange(TKitDocument& document, const std::string& text, TApply apply, TValue before,
          TValue after, TMergeKind merge = TMergeKind::None)
      : QUndoCommand(QString::fromStdString(text)),
        document_(document),
        apply_(apply),
        before_(std::move(before)),
        after_(std::move(after)),
        merge_(merge),
        epoch_(document.mergeEpoch_) {}

  void redo() override { (document_.*apply_)(after_); }
  void undo() override { (document_.*apply_)(before_); }

  // Qt takes -1 as "does not merge". With another id it offers a new step to the one on top of the
  // stack when their ids are equal.
  int id() const override { return merge_ == TMergeKind::None ? -1 : static_cast<int>(merge_); }

  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = dynamic_cast<const TChange*>(other);
    if (next == nullptr || next->epoch_ != epoch_ || next->merge_ != merge_ ||
        !SameTarget(after_, next->after_))
      return false;
    after_ = next->after_;
    // Typed back to where it started: the step has nothing left to undo.
    setObsolete(after_ == before_);
    return true;
  }

 private:
  TKitDocument& document_;
  TApply apply_;
  TValue before_;
  TValue after_;
  TMergeKind merge_;
  int epoch_;
};

// The members kit_ and texts_ are declared before saved_, so they are ready when CurrentContent
// reads them. The document starts out unmodified.
TKitDocument::TKitDocument(TKit& kit) : kit_(kit), saved_(CurrentContent()) {}

TKitDocument::~TKitDocument() {
  // The steps refer back to the document; they go first, and tell no listener.
  listeners_.Clear();
  undoStack_.clear();
}

int TKitDocument::AddListener(TListener listener) {
  return listeners_.Add(std::move(listener));
}

void TKitDocument::RemoveListener(int id) {
  listeners_.Remove(id);
}

void TKitDocument::Notify(const TKitChange& change) {
  listeners_.Call(change);
}

void TKitDocument::EditPad(int pad, const std::string& text,
                           const std::function<void(TPadState&)>& edit, TMergeKind merge) {
  const TPadState before = PadStateOf(kit_, pad);
  TPadState after = before;
  edit(after);
  if (after == before) return;
  undoStack_.push(new TChange<std::map<int, TPadState>>(*this, text, &TKitDocument::ApplyPads,
                                                        {{pad, before}}, {{pad, after}}, merge));
}

void TKitDocument::EditPads(const std::string& text, const std::function<void(TKit&)>& edit) {
  TKit edited = kit_;
  edit(edited);
  std::map<int, TPadState> before;
  std::map<int, TPadState> after;
  for (int pad = 1; pad <= PadCount; ++pad) {
    TPadState was = PadStateOf(kit_, pad);
    TPadState now = PadStateOf(edited, pad);
    if (was == now) continue;
    before.emplace(pad, std::move(was));
    after.emplace(pad, std::move(now));
  }
  if (after.empty()) return;
  EndMerging();
  undoStack_.push(new TChange<std::map<int, TPadState>>(*this, text, &TKitDocument::ApplyPads,
                                                        std::move(before), std::move(after)));
}

void TKitDocument::ReplaceKit(const std::string& text, const TKit& kit, const TKitTexts& texts) {
  TDocumentState before = State();
  TDocumentState after = before;
  after.Pads = kit.Pads;
  after.Sounds = kit.Sounds;
  after.VelocitySensitivity = kit.VelocitySensitivity;
  after.Texts = texts;
  if (after.Pads == before.Pads && after.Sounds == before.Sounds &&
      after.VelocitySensitivity == before.VelocitySensitivity && after.Texts == before.Texts)
    return;
  EndMerging();
  undoStack_.push(new TChange<TDocumentState>(*this, text, &TKitDocument::ApplyKitAndTexts,
                                              std::move(before), std::move(after)));
}

void TKitDocument::ReplaceDocument(const std::string& text, const TKit& kit, const TKitTexts& texts,
                                   const std::string& fileName, bool onDisk) {
  TDocumentState before = State();
  TDocumentState after{kit.Pads, kit.Sounds, kit.VelocitySensitivity, texts, fileName, {}};
  // What was opened is what is on disk; an empty content matches no kit, so a kit never saved
  // has changes to lose.
  if (onDisk) after.Saved = ContentOf(kit, texts);
  EndMerging();
  undoStack_.push(new TChange<TDocumentState>(*this, text, &TKitDocument::ApplyDocument,
                                              std::move(before), std::move(after)));
}

void TKitDocument::EndMerging() {
  ++mergeEpoch_;
}

void TKitDocument::EditTexts(const std::string& text, const TKitTexts& texts, TMergeKind merge) {
  if (texts == texts_) return;
  undoStack_.push(
      new TChange<TKitTexts>(*this, text, &TKitDocument::ApplyTexts, texts_, texts, merge));
}

void TKitDocument::SetTexts(const TKitTexts& texts) {
  texts_ = texts;
}

// Not an undo step: undoing an edit made before the save keeps this file name and saved content,
// so the document then counts as modified.
void TKitDocument::MarkSaved(const std::string& fileName) {
  fileName_ = fileName;
  saved_ = CurrentContent();
  Notify({});
}

bool TKitDocument::KitModified() const {
  const TSavedContent now = CurrentContent();
  return !(now.Pads == saved_.Pads && now.FileNames == saved_.FileNames);
}

bool TKitDocument::Modified() const {
  return !(CurrentContent() == saved_);
}

TKitDocument::TSavedContent TKitDocument::ContentOf(const TKit& kit, const TKitTexts& texts) {
  TSavedContent content{kit.Pads, {}, {}, kit.VelocitySensitivity, texts};
  content.FileNames.reserve(SoundCount);
  for (const TSound& sound : kit.Sounds) {
    content.FileNames.push_back(sound.FileName);
    content.Levels.push_back(sound.LevelDb);
  }
  return content;
}

TKitDocument::TSavedContent TKitDocument::CurrentContent() const {
  return ContentOf(kit_, texts_);
}

TKitDocument::TDocumentState TKitDocument::State() const {
  return {kit_.Pads, kit_.Sounds, kit_.VelocitySensitivity, texts_, fileName_, saved_};
}

void TKitDocument::ApplyPads(const std::map<int, TPadState>& pads) {
  for (const auto& [pad, state] : pads) SetPadState(kit_, pad, state);
  // A second loop, so that listeners hear nothing until every pad is written. When a sample moves
  // from pad 3 to pad 7, the listener told of pad 3 already finds pad 7 up to date.
  for (const auto& [pad, state] : pads) Notify({pad});
}

void TKitDocument::ApplyKitAndTexts(const TDocumentState& state) {
  kit_.Pads = state.Pads;
  kit_.Sounds = state.Sounds;
  kit_.VelocitySensitivity = state.VelocitySensitivity;
  texts_ = state.Texts;
  Notify({});
}

void TKitDocument::ApplyDocument(const TDocumentState& state) {
  fileName_ = state.FileName;
  saved_ = state.Saved;
  ApplyKitAndTexts(state);
}

void TKitDocument::ApplyTexts(const TKitTexts& texts) {
  texts_ = texts;
  // Pad 0 with TextsOnly set makes WholeKit false, so listeners can skip redrawing the pads.
  Notify({0, true});
}

}  // namespace zb6
