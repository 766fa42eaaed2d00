/*
 * Turns what the checks found into one question with its text, its choices and the warnings to
 * remember. It keeps no state: the caller acts on the returned positions in Choices.
 */
#include "kit/SaveFindings.h"

#include <algorithm>
#include <iterator>

namespace zb6 {

TSaveAsk MakeSaveAsk(const TSaveFindings& findings) {
  TSaveAsk ask;
  std::vector<const TKitFinding*> fresh;
  for (const TKitFinding& finding : findings.Findings) {
    // Takes accepted and new texts alike, and is filled even when no question follows.
    ask.Accepting.insert(finding.Text);
    if (findings.Accepted.count(finding.Text) == 0) fresh.push_back(&finding);
  }
  ask.Ask = findings.ChangedOnDisk || !fresh.empty();
  if (!ask.Ask) return ask;

  if (findings.ChangedOnDisk)
    ask.Text = findings.FileName +
               " changed on disk since ZB6edit opened or saved it: another program or window "
               "wrote or removed it.";
  bool locations = false;
  for (const std::string_view heading : KitFindingGroups) {
    std::string lines;
    for (const TKitFinding* finding : fresh)
      if (KitFindingGroup(*finding) == heading) lines += "\n    " + finding->Text;
    if (lines.empty()) continue;
    // Position decides: whichever heading stands last in KitFindingGroups switches on the samples
    // choice, so the order of that list matters here.
    locations = locations || heading == KitFindingGroups[std::size(KitFindingGroups) - 1];
    ask.Text += (ask.Text.empty() ? "" : "\n\n") + std::string(heading) + ":" + lines;
  }
  if (locations)
    ask.Text += "\n\nSave with samples into one folder puts the kit file and a copy of each of its "
                "samples into the folder of " +
                findings.FileName + ".";
  ask.Text += findings.ChangedOnDisk ? "\n\nOverwrite it with this kit?" : "\n\nSave the kit anyway?";

  ask.Choices.push_back(findings.ChangedOnDisk ? kOverwriteChoice : kSaveAnywayChoice);
  if (findings.ChangedOnDisk) {
    // The size before the push is the position the new choice gets: after a disk change SaveAs is
    // 1 and WithSamples 2, otherwise WithSamples is 1.
    ask.SaveAs = static_cast<int>(ask.Choices.size());
    ask.Choices.push_back(kSaveAsChoice);
  }
  if (locations) {
    ask.WithSamples = static_cast<int>(ask.Choices.size());
    ask.Choices.push_back(kSaveWithSamplesChoice);
  }
  ask.Choices.push_back(kCancelSaveChoice);
  ask.DefaultChoice = findings.ChangedOnDisk ? ask.SaveAs : 0;
  return ask;
}

}  // namespace zb6
