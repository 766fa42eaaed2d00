#include "document/KitDocument.h"

#include <QString>
#include <QUndoCommand>
#include <algorithm>
#include <optional>

namespace zb6 {

// One undo step: either the before and after states of some pads, or of the whole document.
class TKitDocument::TEditCommand : public QUndoCommand {
 public:
  // Pads: before and after of each pad the step changes.
  TEditCommand(TKitDocument& document, const std::string& text, std::map<int, TPadState> before,
               std::map<int, TPadState> after, TMergeKind merge)
      : QUndoCommand(QString::fromStdString(text)),
        document_(document),
        padsBefore_(std::move(before)),
        padsAfter_(std::move(after)),
        merge_(merge),
        epoch_(document.mergeEpoch_) {}

  // The whole document; `wholeDocument` also restores its file and saved state.
  TEditCommand(TKitDocument& document, const std::string& text, TDocumentState before,
               TDocumentState after, bool wholeDocument)
      : QUndoCommand(QString::fromStdString(text)),
        document_(document),
        documentBefore_(std::move(before)),
        documentAfter_(std::move(after)),
        wholeDocument_(wholeDocument),
        epoch_(document.mergeEpoch_) {}

  // The two texts only.
  TEditCommand(TKitDocument& document, const std::string& text, const TKitTexts& before,
               const TKitTexts& after, TMergeKind merge)
      : QUndoCommand(QString::fromStdString(text)),
        document_(document),
        textsBefore_(before),
        textsAfter_(after),
        merge_(merge),
        epoch_(document.mergeEpoch_) {}

  void redo() override {
    if (textsAfter_)
      document_.ApplyTexts(*textsAfter_);
    else if (documentAfter_)
      document_.ApplyDocument(*documentAfter_, wholeDocument_);
    else
      document_.ApplyPads(padsAfter_);
  }

  void undo() override {
    if (textsBefore_)
      document_.ApplyTexts(*textsBefore_);
    else if (documentBefore_)
      document_.ApplyDocument(*documentBefore_, wholeDocument_);
    else
      document_.ApplyPads(padsBefore_);
  }

  int id() const override { return merge_ == TMergeKind::None ? -1 : static_cast<int>(merge_); }

  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = dynamic_cast<const TEditCommand*>(other);
    if (next == nullptr || next->epoch_ != epoch_ || next->merge_ != merge_) return false;
    if (textsAfter_ && next->textsAfter_) {
      textsAfter_ = next->textsAfter_;
      setObsolete(textsAfter_ == textsBefore_);
      return true;
    }
    // Only steps on the same single pad merge.
    if (padsAfter_.size() != 1 || next->padsAfter_.size() != 1 ||
        padsAfter_.begin()->first != next->padsAfter_.begin()->first)
      return false;
    padsAfter_ = next->padsAfter_;
    // Typed back to where it started: the step has nothing left to undo.
    setObsolete(padsAfter_ == padsBefore_);
    return true;
  }

 private:
  TKitDocument& document_;
  std::map<int, TPadState> padsBefore_;
  std::map<int, TPadState> padsAfter_;
  std::optional<TDocumentState> documentBefore_;
  std::optional<TDocumentState> documentAfter_;
  std::optional<TKitTexts> textsBefore_;
  std::optional<TKitTexts> textsAfter_;
  bool wholeDocument_ = false;
  TMergeKind merge_ = TMergeKind::None;
  int epoch_;
};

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
  undoStack_.push(new TEditCommand(*this, text, {{pad, before}}, {{pad, after}}, merge));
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
  undoStack_.push(
      new TEditCommand(*this, text, std::move(before), std::move(after), TMergeKind::None));
}

void TKitDocument::ReplaceKit(const std::string& text, const TKit& kit, const TKitTexts& texts) {
  TDocumentState before = State();
  TDocumentState after = before;
  after.Pads = kit.Pads;
  after.Sounds = kit.Sounds;
  after.Texts = texts;
  if (after.Pads == before.Pads && after.Sounds == before.Sounds && after.Texts == before.Texts)
    return;
  EndMerging();
  undoStack_.push(new TEditCommand(*this, text, std::move(before), std::move(after), false));
}

void TKitDocument::ReplaceDocument(const std::string& text, const TKit& kit, const TKitTexts& texts,
                                   const std::string& fileName, bool onDisk) {
  TDocumentState before = State();
  TDocumentState after{kit.Pads, kit.Sounds, texts, fileName, {}};
  // What was opened is what is on disk; an empty content matches no kit, so a kit never saved
  // has changes to lose.
  if (onDisk) after.Saved = ContentOf(kit, texts);
  EndMerging();
  undoStack_.push(new TEditCommand(*this, text, std::move(before), std::move(after), true));
}

void TKitDocument::EndMerging() {
  ++mergeEpoch_;
}

void TKitDocument::EditTexts(const std::string& text, const TKitTexts& texts, TMergeKind merge) {
  if (texts == texts_) return;
  undoStack_.push(new TEditCommand(*this, text, texts_, texts, merge));
}

void TKitDocument::SetTexts(const TKitTexts& texts) {
  texts_ = texts;
}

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
  TSavedContent content{kit.Pads, {}, {}, texts};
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
  return {kit_.Pads, kit_.Sounds, texts_, fileName_, saved_};
}

void TKitDocument::ApplyPads(const std::map<int, TPadState>& pads) {
  for (const auto& [pad, state] : pads) SetPadState(kit_, pad, state);
  for (const auto& [pad, state] : pads) Notify({pad});
}

void TKitDocument::ApplyDocument(const TDocumentState& state, bool wholeDocument) {
  kit_.Pads = state.Pads;
  kit_.Sounds = state.Sounds;
  texts_ = state.Texts;
  if (wholeDocument) {
    fileName_ = state.FileName;
    saved_ = state.Saved;
  }
  Notify({});
}

void TKitDocument::ApplyTexts(const TKitTexts& texts) {
  texts_ = texts;
  Notify({0, true});
}

}  // namespace zb6
