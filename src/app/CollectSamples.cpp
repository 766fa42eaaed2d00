#include "app/CollectSamples.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "kit/KitSaveError.h"
#include "kit/collect/CollectRun.h"
#include "platform/toolkit/ChoiceDialog.h"
#include "platform/toolkit/ListDialog.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/ProgressDialog.h"

namespace zb6 {
namespace {

// The conflict question's buttons, in this order; Keep both, which loses nothing, is the default.
const std::vector<std::string> kConflictChoices{"Replace", "Keep both", "Cancel"};

std::string Quote(const std::string& text) {
  return "\"" + text + "\"";
}

std::string MissingLine(const TMissingSample& missing) {
  return "pad " + std::to_string(missing.Pad) + ", zone " + std::to_string(missing.Zone) + ": " +
         missing.FileName + (missing.Path.empty() ? "" : " (" + missing.Path + ")") + " is " +
         missing.Problem;
}

// Asks about each file of the folder a sample would replace, in the order of the kit file's
// records. False when the user cancels.
bool AnswerConflicts(const TCollectRequest& request, const TCollectPlan& plan,
                     TConflictAnswers& answers) {
  std::vector<const TCollectFile*> conflicts;
  for (const TCollectFile& file : plan.Files)
    if (file.Step == TCollectStep::Conflict) conflicts.push_back(&file);
  for (std::size_t i = 0; i < conflicts.size(); ++i) {
    const TCollectFile& file = *conflicts[i];
    const std::size_t others = conflicts.size() - i - 1;
    const TChoiceAnswer answer = AskChoice(
        {request.Title,
         "The folder " + plan.Folder + " already holds a file named " + Quote(file.TargetName) +
             " that differs from the kit's sample " + file.Source +
             ".\n\nReplace the folder's file, or keep both and save the kit's sample under a "
             "numbered name?",
         kConflictChoices, 1,
         others == 0 ? std::string()
                     : "Do the same for the other " +
                           (others == 1 ? std::string("conflict")
                                        : std::to_string(others) + " conflicts")});
    TConflictAnswer chosen = TConflictAnswer::Ask;
    if (answer.Choice == 0)
      chosen = TConflictAnswer::Replace;
    else if (answer.Choice == 1)
      chosen = TConflictAnswer::KeepBoth;
    else
      return false;
    if (answer.ForAll) {
      answers.Otherwise = chosen;
      return true;
    }
    answers.BySource[file.Source] = chosen;
  }
  return true;
}

std::string ProgressText(const TCollectPlan& plan) {
  int writes = 0;
  for (const TCollectFile& file : plan.Files)
    if (file.Step == TCollectStep::Copy || file.Step == TCollectStep::Replace) ++writes;
  return "Writing " + std::to_string(writes) + (writes == 1 ? " sample" : " samples") +
         " and the kit file into " + plan.Folder + "\u2026";
}

// Runs one step of the save; a failure is shown to the user and ends the save.
bool RunSaveStep(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const EKitSaveError& error) {
    ShowErrorMessage(error.what());
  } catch (const std::exception& error) {
    ShowErrorMessage(std::string("Cannot save the kit with its samples: ") + error.what());
  }
  return false;
}

// The folder changed while the user answered (another program or window wrote in it): the plan
// may write over what it did not see. True to look at the folder again, false to stop.
bool LookAgain(const TCollectRequest& request, const TCollectPlan& plan) {
  const TChoiceAnswer answer = AskChoice(
      {request.Title,
       "The folder " + plan.Folder +
           " changed since ZB6edit looked into it: another program or window wrote in it. Look "
           "at it again before saving, so that nothing in it is written over unasked?",
       {"Look again", "Cancel"},
       0,
       ""});
  return answer.Choice == 0;
}

}  // namespace

TCollectedKit CollectSamples(const TCollectRequest& request) {
  TCollectedKit result;
  TCollectPlan& plan = result.Plan;
  TConflictAnswers answers;
  // Every round answers at least one more source, so this ends; a numbered name can meet another
  // file of the folder and so ask again. A folder that changes while the user answers is looked
  // at again, as often as the user wants.
  for (;;) {
    if (!RunSaveStep([&] {
          plan = MakeCollectPlan(request.Kit, request.Folder, request.KitFileName, answers);
        }))
      return result;
    if (!plan.Missing.empty()) {
      std::vector<std::string> lines;
      for (const TMissingSample& missing : plan.Missing) lines.push_back(MissingLine(missing));
      ShowListDialog({request.Title,
                      "The kit cannot be saved with its samples: these samples cannot be copied.",
                      lines, "Close", ""});
      return result;
    }
    if (plan.HasConflicts()) {
      if (!AnswerConflicts(request, plan, answers)) return result;
      continue;
    }
    if (request.AskBeforeReplacingKitFile && plan.KitFileExists &&
        !ConfirmYesNo(plan.KitPath + " already exists. Do you want to replace it?"))
      return result;
    std::vector<std::string> notes = plan.Notes;
    if (request.LeftOutNamedElsewhere && plan.LeftOutSamples > 0) notes.pop_back();
    if ((!request.Findings.empty() || !notes.empty()) &&
        !ShowListDialog({request.Title,
                         (request.Findings.empty() ? std::string() : request.Findings + "\n\n") +
                             (notes.empty()
                                  ? "Save the kit with its samples into " + plan.Folder + "?"
                                  : "Saving the kit with its samples into " + plan.Folder + ":"),
                         notes, "Save", "Cancel"}))
      return result;
    if (!CollectFolderChanged(plan)) break;
    if (!LookAgain(request, plan)) return result;
  }

  TCollectOutcome outcome = TCollectOutcome::Cancelled;
  if (!RunSaveStep([&] {
        RunWithProgress({request.Title, ProgressText(plan)}, [&](const TProgressReport& report) {
          outcome =
              RunCollectPlan(plan, request.Texts.SampleDirectory, request.Texts.Copyright, report);
        });
      }))
    return result;
  result.Cancelled = outcome == TCollectOutcome::Cancelled;
  result.Saved = !result.Cancelled;
  return result;
}

}  // namespace zb6
