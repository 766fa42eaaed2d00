#pragma once
// "Order by loudness" on a kit: for each pad, its zones as they are with their measured values
// and the order the loudness proposes; and applying one such proposal to the kit.
//
// Zones are compared by their maximum momentary loudness: a one-shot's hit decides how loud it
// plays, while integrated loudness would rank the same hit lower the longer its quiet tail, and
// needs padding below 400 ms anyway.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/LoudnessOrder.h"
#include "analysis/SampleAnalysis.h"
#include "kit/Kit.h"

namespace zb6 {

// The analysis of the file at a path, or null when it has not been measured (yet).
using TAnalysisLookup =
    std::function<std::shared_ptr<const TSampleAnalysis>(const std::string& path)>;

// One zone of the pad as it was when the proposal was made.
struct TZoneSample {
  std::string FileName;
  std::string Path;
  std::shared_ptr<const TSampleAnalysis> Analysis;  // null if not measured
  double LevelDb = 0;  // the zone's level, which moves with its sample
};

struct TPadLoudnessProposal {
  int Pad = 0;
  // Zone 1 first, as the kit holds them.
  std::vector<TZoneSample> Before;
  TLoudnessOrder Order;

  // The sample proposed for zone `zone` (1-based); only when Order is orderable.
  const TZoneSample& After(int zone) const {
    return Before[static_cast<std::size_t>(Order.Order[static_cast<std::size_t>(zone - 1)] - 1)];
  }
};

// The loudness used for ordering, of the sample as recorded.
double OrderingLoudness(const TSampleAnalysis& analysis);
// The same as the zone plays it, at its level: what the order compares, and the list shows. The
// sample must be measured.
double PlayedLoudness(const TZoneSample& sample);

// For pad `pad` (1..18). Unorderable, with the reason, for a zone count outside 1..4, a zone
// without a sample, a sample not found on this machine ("missing"), not measured yet, or refused.
TPadLoudnessProposal ProposePadLoudnessOrder(const TKit& kit, int pad,
                                             const TAnalysisLookup& lookup);
// For every pad that holds at least one sample, pad 1 first.
std::vector<TPadLoudnessProposal> ProposeKitLoudnessOrder(const TKit& kit,
                                                          const TAnalysisLookup& lookup);

// Moves the pad's samples (file name, path and level together) into the proposed order. False, and the
// kit untouched, when there is nothing to do (unorderable, already in order) or when the pad no
// longer holds what the proposal was made from.
bool ApplyLoudnessOrder(TKit& kit, const TPadLoudnessProposal& proposal);

}  // namespace zb6
