#pragma once
// Writing a kit file and a copy of every sample it uses into one folder, as the window does it:
// the samples that cannot be copied, a question for each file of the folder that has a sample's
// name and other content, the notes (names changed, conversions), the copy on a worker thread
// behind a progress dialog with Cancel, and the errors. Save kit with samples and the exports'
// offer to copy the samples share it.

#include <string>

#include "document/KitDocument.h"
#include "kit/Kit.h"
#include "kit/collect/CollectPlan.h"

namespace zb6 {

struct TCollectRequest {
  TKit Kit;
  TKitTexts Texts;
  std::string Folder;
  // A bare name; ".txt" is added unless it ends so.
  std::string KitFileName;
  // The title of every dialog on the way: the command's name.
  std::string Title;
  // Ask before a kit file of that name in the folder is replaced; false when the save dialog has
  // asked already.
  bool AskBeforeReplacingKitFile = false;
  // What the kit check found that the user has not accepted yet, grouped; asked in the same
  // window as the folder's notes, so that the save asks one question. Empty: nothing to say.
  std::string Findings;
  // The zones the kit file does not hold are named elsewhere (the kit check's pads left out, in
  // Findings or accepted before; an export's report): the notes leave them out.
  bool LeftOutNamedElsewhere = false;
};

struct TCollectedKit {
  // The folder holds the kit file and its samples. False: the user declined or cancelled, or
  // the run failed and a message said why; the folder is as it was.
  bool Saved = false;
  // The user cancelled the copy under way.
  bool Cancelled = false;
  // The plan as it was run: Plan.Kit is the kit as written, its zones pointing at the copies.
  TCollectPlan Plan;
};

TCollectedKit CollectSamples(const TCollectRequest& request);

}  // namespace zb6
