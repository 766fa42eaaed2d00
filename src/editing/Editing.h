#pragma once
// The editing layer's pieces for one kit, made together: the kit document, the facts known of the
// sample files (which the rules, the files' check and the overview share), the status line, the
// selection, the sound call, the editing rules and the file work. Each window and command takes
// the piece it needs. No widgets: it runs and is tested without a window.

#include <memory>

#include "analysis/SampleAnalysisCache.h"
#include "document/KitDocument.h"
#include "editing/KitEditing.h"
#include "editing/KitFiles.h"
#include "editing/Selection.h"
#include "editing/SoundCall.h"
#include "editing/StatusLine.h"
#include "kit/Kit.h"

namespace zb6 {

class TEditing {
 public:
  // Edits `kit` (the process-wide Kit in the program).
  explicit TEditing(TKit& kit);
  ~TEditing();
  TEditing(const TEditing&) = delete;
  TEditing& operator=(const TEditing&) = delete;

  TKitDocument& Document() { return *document_; }
  const TKitDocument& Document() const { return *document_; }
  const TKit& Kit() const { return kit_; }
  TSampleAnalysisCache& SampleCache() { return cache_; }
  TStatusLine& StatusLine() { return status_; }
  TSelection& Selection() { return selection_; }
  const TSelection& Selection() const { return selection_; }
  TSoundCall& Sound() { return sound_; }
  TKitEditing& Rules() { return rules_; }
  TKitFiles& Files() { return files_; }
  const TKitFiles& Files() const { return files_; }

 private:
  TKit& kit_;
  // Made first and gone last: every other piece refers to it.
  std::unique_ptr<TKitDocument> document_;
  TSampleAnalysisCache cache_;
  // Before any window listens to the document, so that a change clears the message first.
  TStatusLine status_;
  TSelection selection_;
  TSoundCall sound_;
  TKitEditing rules_;
  TKitFiles files_;
};

}  // namespace zb6
